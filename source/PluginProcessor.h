#pragma once

#include "ParameterIds.h"
#include "PresetInfo.h"
#include "engine/ControlMapping.h"
#include "engine/Crusher.h"
#include "engine/DriftingReverb.h"
#include "engine/EchoVoice.h"
#include "engine/GlitchStep.h"
#include "engine/GrainCloud.h"
#include "engine/InputHistory.h"
#include "engine/OutputStage.h"
#include "engine/RhythmGate.h"
#include "presets/ABCompare.h"
#include "presets/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class DelayReverbProcessor : public juce::AudioProcessor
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
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The rates the engine runs at. Below 1 kHz the reverb's shortest lines
    // would vanish; above 1 MHz four seconds of history grow absurd. At any
    // other rate the engine stays unprepared and the audio passes untouched.
    static bool runsAtSampleRate(double sampleRate)
    {
        return sampleRate >= 1000.0 && sampleRate <= 1.0e6;
    }

    // Seeds the random draws of the stutter, gate and grains, for renders that
    // must come out the same every time. A plug-in in a host never calls it.
    void setRandomSeed(juce::int64 seed);

    static const PresetInfo presets[16];

    juce::AudioProcessorValueTreeState parameters;

    // The editor's A/B comparison; it lives as long as the processor and is
    // not part of the saved state.
    ABCompare abCompare;

    // The editor's undo and redo; it lives as long as the processor too, and
    // is not part of the saved state.
    UndoHistory undoHistory;

private:
    // A parameter's raw value, in its own units, together with the ID it was
    // looked up by: a value cannot be read under another parameter's ID.
    struct RawParameter
    {
        RawParameter(juce::AudioProcessorValueTreeState& tree, const char* parameterId)
            : id(parameterId), value(tree.getRawParameterValue(parameterId))
        {
        }
        const char* id;
        std::atomic<float>* value;
    };

    // State (State.cpp)
    void settleNormalisedValues();

    // Block frame (engine/BlockFrame.cpp)
    float load(const RawParameter& raw) const;
    engine::ParameterValues readParameters() const;
    engine::HostPosition readHostPosition() const;
    void runSampleLoop(juce::AudioBuffer<float>& buffer, const engine::BlockControls& controls);
    template <bool ramping>
    [[gnu::flatten]] void runSampleLoop(juce::AudioBuffer<float>& buffer,
                                        const engine::BlockControls& controls);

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

    // Engine state
    double currentSampleRate = 44100.0;
    double beatPosition = 0.0; // the engine's own beat, where the host gives none
    juce::Random random;       // the stutter's, the gate's and the grains' draws

    // The stages, in the order of the signal.
    engine::InputHistory history;
    engine::GlitchStep glitch;
    engine::GrainCloud cloud;
    engine::EchoVoice echo;
    engine::DriftingReverb reverb;
    engine::Crusher crusher;
    engine::RhythmGate rhythm;
    engine::OutputStage output;

    // Tests reach engine state through this one door.
    friend struct EngineProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelayReverbProcessor)
};
