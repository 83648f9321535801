#pragma once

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

private:
    // State (State.cpp)
    void settleNormalisedValues();

    // Block frame (engine/BlockFrame.cpp)
    float load(const std::atomic<float>* raw, juce::StringRef id) const;
    engine::ParameterValues readParameters() const;
    engine::HostPosition readHostPosition() const;
    void runSampleLoop(juce::AudioBuffer<float>& buffer, const engine::BlockControls& controls);
    template <bool ramping>
    [[gnu::flatten]] void runSampleLoop(juce::AudioBuffer<float>& buffer,
                                        const engine::BlockControls& controls);

    // Raw parameter values, in the parameter's own units.
    std::atomic<float>* presetParam = nullptr;
    std::atomic<float>* intensityParam = nullptr;
    std::atomic<float>* glitchParam = nullptr;
    std::atomic<float>* mixParam = nullptr;
    std::atomic<float>* feedbackAmtParam = nullptr;
    std::atomic<float>* echoAmtParam = nullptr;
    std::atomic<float>* pitchAmtParam = nullptr;
    std::atomic<float>* reverbAmtParam = nullptr;
    std::atomic<float>* cloudAmtParam = nullptr;
    std::atomic<float>* driftAmtParam = nullptr;
    std::atomic<float>* grainSizeParam = nullptr;
    std::atomic<float>* widthParam = nullptr;
    std::atomic<float>* revAmtParam = nullptr;
    std::atomic<float>* stutterAmtParam = nullptr;
    std::atomic<float>* gateAmtParam = nullptr;
    std::atomic<float>* crushAmtParam = nullptr;
    std::atomic<float>* stutterLenParam = nullptr;
    std::atomic<float>* rhythmDepthParam = nullptr;
    std::atomic<float>* rhythmPatternParam = nullptr;
    std::atomic<float>* freezeParam = nullptr;
    std::atomic<float>* spreadParam = nullptr;
    std::atomic<float>* bounceParam = nullptr;
    std::atomic<float>* autoPanParam = nullptr;
    std::atomic<float>* stereoParam = nullptr;
    std::atomic<float>* tempoSyncParam = nullptr;
    std::atomic<float>* divisionParam = nullptr;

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
