/*
 * A thin wrapper over a processor reference that lets tests change engine settings directly and
 * read each engine stage's internal state, without going through the editor or host. Writes go
 * straight into the processor's parameter atomics or engine flags.
 */
#pragma once

#include "ParameterAccess.h"
#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The tests' one door into the processor's engine: its stages and state.
struct EngineProbe
{
    // Held by reference, so the probe must not outlive the processor it was built on.
    DelayReverbProcessor& p;

    void setRaw(const char* id, float value)
    {
        // Stores the plain value into the parameter's atomic, with no range clamping and no host
        // notification. The id must name an existing parameter.
        p.parameters.getRawParameterValue(id)->store(value);
    }
    void seed(juce::int64 seed) { p.effectEngine.setRandomSeed(seed); }
    // With resting off, silence is processed like any other input.
    void restWhenSilent(bool on) { p.effectEngine.restsWhenSilent = on; }
    bool holdsSilence(const engine::BlockControls& c) const
    {
        // The stereo flag comes from the block's own channel count: two or more channels count as
        // stereo.
        return p.effectEngine.holdsSilence(c, c.numChannels >= 2);
    }

    double beatPosition() const { return p.effectEngine.beatPosition; }
    engine::ParameterValues parameterValues() const { return p.readParameters(); }
    const engine::InputHistory& history() const { return p.effectEngine.history; }
    engine::GlitchStep& glitch() { return p.effectEngine.glitch; }
    engine::GrainCloud& cloud() { return p.effectEngine.cloud; }
    const engine::EchoVoice& echo() const { return p.effectEngine.echo; }
    const engine::DriftingReverb& reverb() const { return p.effectEngine.reverb; }
    const engine::RhythmGate& rhythm() const { return p.effectEngine.rhythm; }
    const engine::OutputStage& output() const { return p.effectEngine.output; }
    const engine::Crusher& crusher() const { return p.effectEngine.crusher; }
    juce::int64 randomSeed() const { return p.effectEngine.random.getSeed(); }
};
