#pragma once

#include "ParameterAccess.h"
#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The tests' one door into the engine's private state.
struct EngineProbe
{
    DelayReverbProcessor& p;

    void setRaw(const char* id, float value)
    {
        p.parameters.getRawParameterValue(id)->store(value);
    }
    void seed(juce::int64 seed) { p.random.setSeed(seed); }

    double beatPosition() const { return p.beatPosition; }
    int lastPresetIndex() const { return p.lastPresetIndex; }
    int delayLength() const { return p.delayLength; }
    int cloudLength() const { return p.cloudLength; }
    float driftPhase() const { return p.driftPhase; }
    float autoPanPhase() const { return p.autoPanPhase; }
    const std::vector<float>& delayLine(size_t channel) const { return p.delayBuffer[channel]; }
    const std::vector<float>& cloudHistory(size_t channel) const { return p.cloudBuffer[channel]; }
    const PitchShifter& pitchShifter(size_t channel) const { return p.pitchShifters[channel]; }
    std::array<Grain, 16>& grains() { return p.grains; }
    int& samplesToNextGrain() { return p.samplesToNextGrain; }
    int cloudWritePos() const { return p.cloudWritePos; }
    int stutterRemaining() const { return p.stutterRemaining; }
    int stutterLength() const { return p.stutterLength; }
    int stutterPos() const { return p.stutterPos; }
    float stutterOut(size_t channel) const { return p.stutterOut[channel]; }
    int gateCountdown() const { return p.gateCountdown; }
    float rhythmGain() const { return p.rhythmGain; }
};
