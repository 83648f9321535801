#pragma once

#include "engine/PresetInfo.h"
#include "engine/Freeverb.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace engine
{
// The reverb on the wet signal, its room wobbling with a slow LFO: once every
// eight beats under tempo sync, otherwise once every 20 seconds.
class DriftingReverb
{
public:
    struct Controls
    {
        const PresetInfo* row = nullptr;
        float intensity = 0.0f, reverbAmt = 0.0f;
        float driftDepth = 0.0f; // the room's wobble, 0 to 2
        bool tempoSync = false;
        double bpm = 120.0;
    };

    void prepare(double sampleRate);

    // Moves the drift on by a block and sets the room for it.
    void update(const Controls& c, int numSamples);

    void process(juce::AudioBuffer<float>& buffer, int numChannels);

    // Silence through a reverb that holds silence, which only moves on.
    bool holdsSilence(bool stereo) const { return reverb.holdsSilence(stereo); }
    Freeverb::RestingClock restingClock(bool stereo) const { return reverb.restingClock(stereo); }
    void resume(const Freeverb::RestingClock& clock, int numSamples)
    {
        reverb.resume(clock, numSamples);
    }

    float driftPhase = 0.0f;

private:
    Freeverb reverb;
    double sampleRate = 44100.0;
};
} // namespace engine
