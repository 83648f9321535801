#pragma once

#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Sets a parameter in its own units, as a host or the editor would.
inline void setPlainValue(DelayReverbProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
}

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
    float initialDelaySamples() const { return p.smoothedDelaySamples.getCurrentValue(); }
    std::array<Grain, 16>& grains() { return p.grains; }
    int& samplesToNextGrain() { return p.samplesToNextGrain; }
    int cloudWritePos() const { return p.cloudWritePos; }
    int stutterRemaining() const { return p.stutterRemaining; }
    int stutterLength() const { return p.stutterLength; }
    int stutterPos() const { return p.stutterPos; }
    float stutterOut(size_t channel) const { return p.stutterOut[channel]; }
    int gateCountdown() const { return p.gateCountdown; }
    float rhythmGain() const { return p.rhythmGain; }

    // The crusher's per-block settings for the current parameters.
    std::tuple<float, int, float> crusherSettings()
    {
        const auto c = p.mapControls(2, 64);
        return {c.levels, c.hold, c.crushAmount};
    }

    // Number of steps a smoother takes to reach a new target.
    template <typename Member> int rampSteps(Member member)
    {
        auto& smoother = p.*member;
        smoother.setTargetValue(smoother.getTargetValue() + 1.0f);
        int steps = 0;
        while (smoother.isSmoothing())
        {
            smoother.getNextValue();
            ++steps;
        }
        return steps;
    }

    static constexpr auto feedbackSmoother = &DelayReverbProcessor::smoothedFeedback;
    static constexpr auto spreadSmoother = &DelayReverbProcessor::smoothedSpread;
    static constexpr auto delaySmoother = &DelayReverbProcessor::smoothedDelaySamples;
};
