#pragma once

#include "presets/ABCompare.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

// One factory voicing: the character of the echo, tone, reverb and cloud.
struct PresetInfo
{
    const char* name;
    bool dark;
    float delayMs;
    float feedback;
    float echoLevel;
    bool bounceEnabled;
    float pitchSemitones;
    float toneHz;
    float roomSize;
    float damping;
    float reverbLevel;
    float cloudDensity;
    int32_t grainIntervals[4];
};

// One voice of the grain cloud.
struct Grain
{
    bool active = false;
    float readPosition = 0.0f;
    float rate = 1.0f;
    float windowPhase = 0.0f;
    float phaseIncrement = 0.0f;
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
};

// The per-channel pitch shifter of the echo's feedback path. The index
// arithmetic of the two read taps relies on the 4096-sample ring.
struct PitchShifter
{
    static constexpr int size = 4096;

    float buffer[size] = {};
    int32_t writePos = 0;
    float phase = 0.0f;
};

namespace engine
{
struct ShifterTaps;
struct InlineRandom;
} // namespace engine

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
    using Smoothed = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    // Values the block frame derives once per block and hands to the stages.
    struct BlockControls
    {
        const PresetInfo* row = nullptr;
        int numChannels = 0;
        float sampleRate = 0.0f; // the rate as float, for the per-sample stages
        float glitch = 0.0f;
        float crushAmount = 0.0f;
        float levels = 0.0f;
        int hold = 1;
        int rhythmPattern = 0;
        float rhythmDepth = 0.0f;
        double ppq = 0.0;
        double beatsPerSample = 0.0;
        float onePole = 0.0f;
        float stutterChance = 0.0f;
        float gateChance = 0.0f;
        float stutterFadeMax = 0.0f;
        float pitchStep = 0.0f;
    };

    // The smoothed controls of the sample loop, for one sample.
    struct LoopControls
    {
        float feedback, echoLevel, cloudLevel, delaySamples, pitchMix, inputGain, spread, bounce,
            reverse;
    };

    // One sample of both channels.
    struct StereoSample
    {
        float left = 0.0f, right = 0.0f;
    };

    // What one sample sends back into the echo lines: each line gets
    // saturate(drive) + input.
    struct LineFeedback
    {
        StereoSample drive, input;
    };

    // The feedback of a stretch of samples, written into the lines together
    // at its end (when nothing in the stretch reads what it writes).
    struct FeedbackStretch
    {
        static constexpr int length = 32;
        float drive[2][length], input[2][length];
        int count = 0;

        void add(const LineFeedback& feedback)
        {
            drive[0][count] = feedback.drive.left;
            drive[1][count] = feedback.drive.right;
            input[0][count] = feedback.input.left;
            input[1][count] = feedback.input.right;
            ++count;
        }
    };

    // Per-channel results of the echo voice for one sample.
    struct EchoTaps
    {
        float tap = 0.0f;
        float echoOut = 0.0f;
        float revTap = 0.0f;
    };

    // State (State.cpp)
    void settleNormalisedValues();

    // Block frame and control mapping (engine/BlockFrame.cpp)
    float load(const std::atomic<float>* raw, juce::StringRef id) const;
    BlockControls mapControls(int numChannels, int numSamples);
    double updateHostPosition(BlockControls& controls, int numSamples);
    void updateDriftAndReverb(const PresetInfo& row, float intensity, float reverbAmt,
                              bool tempoSync, double bpm, int numSamples);
    LoopControls nextLoopControls();
    bool loopControlsRamping() const;
    void runSampleLoop(juce::AudioBuffer<float>& buffer, const BlockControls& controls);
    template <bool ramping>
    [[gnu::flatten]] void runSampleLoop(juce::AudioBuffer<float>& buffer,
                                        const BlockControls& controls);
    void recordHistory(StereoSample in, bool stereo);
    void advanceWritePositions();

    // Echo voice (engine/EchoVoice.h inline, engine/EchoVoice.cpp)
    void updateToneFilters(const PresetInfo& preset);
    float readDelay(size_t channel, float position) const;
    StereoSample echoVoiceStep(const LoopControls& controls, float pitchStep, bool stereo,
                               bool shiftersInStep, StereoSample in, StereoSample cloud,
                               LineFeedback& feedback);
    void writeFeedback(const LineFeedback& feedback, bool stereo);
    void writeFeedback(const FeedbackStretch& stretch, bool stereo);
    bool feedbackMayWaitForStretch(const LoopControls& controls, bool stereo) const;
    float toneFilter(size_t channel, float x);
    float channelDelay(size_t channel, float delaySamples, float spread) const;
    float reverseWindow(float channelDelay) const;
    EchoTaps processEchoChannel(size_t channel, float delaySamples, float spread, float pitchMix,
                                float pitchStep, float reverseMix,
                                const engine::ShifterTaps& shifterTaps);
    float pitchShift(PitchShifter& shifter, const engine::ShifterTaps& taps, float tap,
                     float pitchMix, float pitchStep);
    float reverseTap(size_t channel, float channelDelay, float reverseMix);

    // Grain cloud (engine/GrainCloud.h inline, engine/GrainCloud.cpp)
    float readCloud(size_t channel, float position) const;
    uint32_t activeGrainMask() const;
    void renderGrains(int numChannels, uint32_t& active, float& cloudL, float& cloudR);
    void runSpawnTimer(const PresetInfo& row, float sampleRate, engine::InlineRandom& draws,
                       uint32_t& active);
    void spawnGrain(const PresetInfo& preset, engine::InlineRandom& draws);

    // Glitch step: stutter and gate (engine/Glitch.h inline, engine/Glitch.cpp)
    void glitchStep(const BlockControls& controls, engine::InlineRandom& draws, float& inL,
                    float& inR);
    float gateTarget(engine::InlineRandom& draws, float gateChance, float sampleRate);
    void armStutter(engine::InlineRandom& draws, float sampleRate);
    void readStutter(int numChannels, float fadeMax);

    // Crusher, rhythm gate and output (engine/Output.cpp)
    void crush(juce::AudioBuffer<float>& buffer, const BlockControls& controls);
    void runOutputLoop(juce::AudioBuffer<float>& buffer, const BlockControls& controls);
    template <bool ramping>
    void runOutputLoop(juce::AudioBuffer<float>& buffer, const BlockControls& controls);
    float rhythmTarget(const BlockControls& controls, int sampleIndex) const;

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
    int32_t delayLength = 0;
    int32_t delayWritePos = 0;
    int32_t lastPresetIndex = -1;
    int32_t cloudLength = 0;
    int32_t cloudWritePos = 0;
    int32_t samplesToNextGrain = 0;
    float driftPhase = 0.0f;
    float grainLengthMin = 0.08f;
    float grainLengthMax = 0.35f;
    float stutterLengthMin = 0.006f;
    float stutterLengthMax = 0.06f;
    float driftDepth = 1.0f;
    float autoPanPhase = 0.0f;
    float reversePhase[2] = {0.0f, 0.0f};
    double beatPosition = 0.0;
    float rhythmGain = 1.0f;
    int32_t stutterRemaining = 0;
    int32_t stutterLength = 1;
    int32_t stutterStart = 0;
    int32_t stutterPos = 0;
    int32_t gateCountdown = 0;
    int32_t crushCounter[2] = {0, 0};
    float crushHeld[2] = {0.0f, 0.0f};
    float stutterOut[2] = {0.0f, 0.0f};
    float stutterMix = 0.0f;
    float gateGain = 1.0f;
    std::array<std::vector<float>, 2> delayBuffer;
    std::array<std::vector<float>, 2> cloudBuffer;
    std::array<Grain, 16> grains;
    std::array<PitchShifter, 2> pitchShifters;
    std::array<juce::dsp::IIR::Filter<float>, 2> toneFilters;
    // The tone filters' two state values per channel: the sample loop runs
    // their biquad inline (EchoVoice.h), with the filters' own coefficients.
    std::array<std::array<float, 2>, 2> toneState{};
    juce::Reverb reverb;
    juce::Random random;
    juce::AudioBuffer<float> dryBuffer;
    Smoothed smoothedFeedback;
    Smoothed smoothedEchoLevel;
    Smoothed smoothedCloudLevel;
    Smoothed smoothedPitchMix;
    Smoothed smoothedDelaySamples;
    Smoothed smoothedMix;
    Smoothed smoothedWidth;
    Smoothed smoothedInputGain;
    Smoothed smoothedSpread;
    Smoothed smoothedBounce;
    Smoothed smoothedAutoPan;
    Smoothed smoothedReverse;

    // Tests reach engine state through this one door.
    friend struct EngineProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelayReverbProcessor)
};
