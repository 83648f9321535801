#pragma once

#include "engine/EngineMath.h"
#include "engine/RhythmGate.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace engine
{
// The end of the chain: the dry/wet blend under the rhythm gate, then
// mid/side width and an equal-power auto-pan centred at unity.
class OutputStage
{
    using Smoothed = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

public:
    struct Controls
    {
        float mix = 0.0f, width = 1.0f, autoPan = 0.0f; // the smoothers' targets
        float sampleRate = 0.0f;
    };

    // Sizes the dry copy for the block size the host announced; it still
    // grows, off the real-time path's promise, if a host sends more.
    void prepare(double sampleRate, int maximumBlockSize, float mix, float width);

    // The mix and width from here on, without a glide; allocates nothing.
    void jumpTo(float mix, float width)
    {
        smoothedMix.setCurrentAndTargetValue(mix);
        smoothedWidth.setCurrentAndTargetValue(width);
    }

    // The block's input, before anything changes it.
    void keepDry(const juce::AudioBuffer<float>& buffer) { dryBuffer.makeCopyOf(buffer, true); }

    void setTargets(const Controls& c);

    // Blends the dry copy with the wet signal in buffer, in place.
    void process(juce::AudioBuffer<float>& buffer, int numChannels, const Controls& c,
                 RhythmGate& rhythm, const RhythmGate::Controls& rhythmControls);

    // Silence dry and wet gives silence out (every gain is at least +0.0):
    // only the smoothers, the gate's glide and the pan LFO move on, as
    // process would move them, in a copy stepped sample by sample beside the
    // other stages' and then handed back.
    struct RestingClock
    {
        Smoothed mix, width, autoPan;
        const RhythmGate* rhythm;
        RhythmGate::Controls r;
        bool ramping, atRest, stereo;
        float panStep, gate, panPhase;

        void step(int sampleIndex)
        {
            if (ramping && sampleIndex > 0)
            {
                mix.getNextValue();
                width.getNextValue();
                autoPan.getNextValue();
            }
            if (!atRest)
                gate += r.onePole * (rhythm->target(r, sampleIndex) - gate);
            if (stereo)
                advancePan(panPhase, panStep);
        }
    };
    RestingClock restingClock(int numChannels, const Controls& c, const RhythmGate& rhythm,
                              const RhythmGate::Controls& rhythmControls);
    void resume(const RestingClock& clock, RhythmGate& rhythm);

    float autoPanPhase = 0.0f;

private:
    static void advancePan(float& phase, float step)
    {
        phase += step;
        if (phase > twoPi)
            phase -= twoPi;
    }
    bool ramping() const;

    template <bool ramping>
    void process(juce::AudioBuffer<float>& buffer, int numChannels, const Controls& c,
                 RhythmGate& rhythm, const RhythmGate::Controls& rhythmControls);

    juce::AudioBuffer<float> dryBuffer;
    Smoothed smoothedMix;
    Smoothed smoothedWidth;
    Smoothed smoothedAutoPan;
};
} // namespace engine
