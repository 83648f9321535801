#pragma once

#include "EditableProcessor.h"
#include "engine/PresetInfo.h"
#include "engine/Engine.h"

#include <array>
#include <atomic>

class DelayReverbProcessor : public EditableProcessor
{
public:
    DelayReverbProcessor();
    ~DelayReverbProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // The rates the engine runs at; at any other the audio passes untouched.
    static bool runsAtSampleRate(double sampleRate)
    {
        return engine::Engine::runsAtSampleRate(sampleRate);
    }

    // Seeds the random draws of the stutter, gate and grains, for renders that
    // must come out the same every time. A plug-in in a host never calls it.
    void setRandomSeed(juce::int64 seed);

    static constexpr const PresetInfo (&presets)[16] = engine::voicings;

private:
    // The adapter to the engine (PluginProcessor.cpp)
    engine::ParameterValues readParameters() const;
    engine::HostReport readHostReport() const;

    // Each parameter's raw value, in its own units, and its default as the
    // parameter holds it (on its 0.001 grid), in the table's order.
    std::array<std::atomic<float>*, std::size(ids::table)> rawValues;
    std::array<float, std::size(ids::table)> defaultValues;

    engine::Engine effectEngine;

    // Tests reach engine state through this one door.
    friend struct EngineProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelayReverbProcessor)
};
