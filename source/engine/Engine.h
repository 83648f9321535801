#pragma once

#include "engine/ControlMapping.h"
#include "engine/Crusher.h"
#include "engine/DriftingReverb.h"
#include "engine/EchoVoice.h"
#include "engine/GlitchStep.h"
#include "engine/GrainCloud.h"
#include "engine/InputHistory.h"
#include "engine/OutputStage.h"
#include "engine/RhythmGate.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

struct EngineProbe;

namespace engine
{
// What a host says of its transport; either may be missing or not a number.
struct HostReport
{
    std::optional<double> bpm, ppq;
};

// The whole effect apart from any plug-in format: the stages in the order of
// the signal and the block frame that runs them. It is given the 26 parameter
// values and what the host says of its transport once per block, and uses
// only JUCE's audio basics and DSP modules: no processor, no timers, no
// listeners.
class Engine
{
public:
    // The rates the engine runs at. Below 1 kHz the reverb's shortest lines
    // would vanish; above 1 MHz four seconds of history grow absurd. At any
    // other rate the engine stays unprepared and the audio passes untouched.
    static bool runsAtSampleRate(double sampleRate)
    {
        return sampleRate >= 1000.0 && sampleRate <= 1.0e6;
    }

    // Longer blocks run in pieces of this many samples.
    static constexpr int largestPiece = 4096;

    // Allocates for the rate and for a piece, whatever block size a host
    // announces; not on the audio thread. The mix and width start at the
    // values given, not gliding.
    void prepare(double sampleRate, const ParameterValues& values);

    // The mix and width start from these values without gliding, as after
    // prepare; for a host that gives the values only with the first block.
    // Allocates nothing.
    void jumpTo(const ParameterValues& values) { output.jumpTo(values.mix, values.width); }

    // Runs the effect over the first two channels of the block, in place.
    void process(juce::AudioBuffer<float>& buffer, const ParameterValues& values,
                 const HostReport& host);

    // Seeds the random draws of the stutter, gate and grains.
    void setRandomSeed(juce::int64 seed) { random.setSeed(seed); }

private:
    void processPiece(juce::AudioBuffer<float>& buffer, const ParameterValues& values,
                      const HostReport& host);
    HostPosition resolve(const HostReport& host) const;
    void runSampleLoop(juce::AudioBuffer<float>& buffer, const BlockControls& controls);
    template <bool ramping>
    [[gnu::flatten]] void runSampleLoop(juce::AudioBuffer<float>& buffer,
                                        const BlockControls& controls);
    bool holdsSilence(const BlockControls& controls, bool stereo) const;
    void noteSilence(bool silentInput, int numSamples, bool stereo);
    [[gnu::flatten]] void rest(int numSamples, const BlockControls& controls);

    double currentSampleRate = 44100.0;
    double beatPosition = 0.0;   // the engine's own beat, where the host gives none
    juce::Random random;         // the stutter's, the gate's and the grains' draws
    bool restsWhenSilent = true; // off only to test resting against processing

    // The stages, in the order of the signal.
    InputHistory history;
    GlitchStep glitch;
    GrainCloud cloud;
    EchoVoice echo;
    DriftingReverb reverb;
    Crusher crusher;
    RhythmGate rhythm;
    OutputStage output;

    friend struct ::EngineProbe;
};
} // namespace engine
