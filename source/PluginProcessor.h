#pragma once

#include "EditableProcessor.h"
#include "PresetInfo.h"
#include "engine/Engine.h"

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
    // A parameter's raw value, in its own units, together with the table
    // place of the ID it was looked up by: a value cannot be read under
    // another parameter's range or default.
    struct RawParameter
    {
        RawParameter(juce::AudioProcessorValueTreeState& tree, const char* parameterId)
            : index(ids::indexOf(parameterId)), value(tree.getRawParameterValue(parameterId))
        {
        }
        size_t index;
        std::atomic<float>* value;
    };

    // The adapter to the engine (PluginProcessor.cpp)
    float load(const RawParameter& raw) const;
    engine::ParameterValues readParameters() const;
    engine::HostReport readHostReport() const;

    RawParameter presetParam{parameters, ids::preset};
    RawParameter intensityParam{parameters, ids::intensity};
    RawParameter glitchParam{parameters, ids::glitch};
    RawParameter mixParam{parameters, ids::mix};
    RawParameter feedbackAmtParam{parameters, ids::feedbackAmt};
    RawParameter echoAmtParam{parameters, ids::echoAmt};
    RawParameter pitchAmtParam{parameters, ids::pitchAmt};
    RawParameter reverbAmtParam{parameters, ids::reverbAmt};
    RawParameter cloudAmtParam{parameters, ids::cloudAmt};
    RawParameter driftAmtParam{parameters, ids::driftAmt};
    RawParameter grainSizeParam{parameters, ids::grainSize};
    RawParameter widthParam{parameters, ids::width};
    RawParameter revAmtParam{parameters, ids::revAmt};
    RawParameter stutterAmtParam{parameters, ids::stutterAmt};
    RawParameter gateAmtParam{parameters, ids::gateAmt};
    RawParameter crushAmtParam{parameters, ids::crushAmt};
    RawParameter stutterLenParam{parameters, ids::stutterLen};
    RawParameter rhythmDepthParam{parameters, ids::rhythmDepth};
    RawParameter rhythmPatternParam{parameters, ids::rhythmPattern};
    RawParameter freezeParam{parameters, ids::freeze};
    RawParameter spreadParam{parameters, ids::spread};
    RawParameter bounceParam{parameters, ids::bounce};
    RawParameter autoPanParam{parameters, ids::autoPan};
    RawParameter stereoParam{parameters, ids::stereo};
    RawParameter tempoSyncParam{parameters, ids::tempoSync};
    RawParameter divisionParam{parameters, ids::division};

    engine::Engine effectEngine;

    // Tests reach engine state through this one door.
    friend struct EngineProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelayReverbProcessor)
};
