#pragma once

#include "ParameterAccess.h"
#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The tests' one door into the processor's private stages and state.
struct EngineProbe
{
    DelayReverbProcessor& p;

    void setRaw(const char* id, float value)
    {
        p.parameters.getRawParameterValue(id)->store(value);
    }
    void seed(juce::int64 seed) { p.random.setSeed(seed); }

    double beatPosition() const { return p.beatPosition; }
    engine::ParameterValues parameterValues() const { return p.readParameters(); }
    const engine::InputHistory& history() const { return p.history; }
    engine::GlitchStep& glitch() { return p.glitch; }
    engine::GrainCloud& cloud() { return p.cloud; }
    const engine::EchoVoice& echo() const { return p.echo; }
    const engine::DriftingReverb& reverb() const { return p.reverb; }
    const engine::RhythmGate& rhythm() const { return p.rhythm; }
    const engine::OutputStage& output() const { return p.output; }
};
