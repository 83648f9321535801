#include "PluginProcessor.h"
#include "engine/EchoVoice.h"
#include "engine/EngineMath.h"
#include "engine/Glitch.h"
#include "engine/GrainCloud.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace engine;

namespace
{
// Note lengths in beats that "Division" selects: 1/16, 1/8., 1/8, 1/4, 1/2, 1 bar.
constexpr float divisionBeats[6] = {0.25f, 0.75f, 0.5f, 1.0f, 2.0f, 4.0f};

// No music is this fast: a faster host tempo is heard as this one, which keeps
// beat arithmetic finite and the drift LFO's turns countable.
constexpr double fastestTempo = 1.0e6;

// Beat positions this far out are brought back into the rhythm gate's
// four-beat cycle, long before a double loses the sixteenth notes.
constexpr double farthestBeat = 0x1p40;

// Up to this many turns a block, the drift LFO is wrapped by subtraction.
constexpr float driftTurnsBySubtraction = 8.0f;

// No real signal comes near 1e6 (about +120 dBFS). Far beyond it, a sample
// near the largest float overflows the echo line, filters and reverb into
// infinities and then NaN, and a NaN or infinite sample (from a faulty
// plug-in upstream or a corrupt file) would settle there for good. Such input
// is heard as silence, finite excess as the bound; the input inside the bound
// passes untouched.
constexpr float loudestInput = 1.0e6f;

void boundInput(juce::AudioBuffer<float>& buffer, int numChannels)
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        float* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = std::isfinite(samples[i])
                             ? std::clamp(samples[i], -loudestInput, loudestInput)
                             : 0.0f;
    }
}
} // namespace

// A host that sends a NaN or infinite value gets the parameter's default for the block.
float DelayReverbProcessor::load(const std::atomic<float>* raw, juce::StringRef id) const
{
    const float value = raw->load();
    if (std::isfinite(value))
        return value;
    const auto* parameter = parameters.getParameter(id);
    return parameter->convertFrom0to1(parameter->getDefaultValue());
}

void DelayReverbProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    // Nothing to do, or not prepared yet: the audio passes untouched.
    if (numChannels == 0 || numSamples == 0 || delayLength == 0)
        return;

    boundInput(buffer, std::min(numChannels, 2));
    dryBuffer.makeCopyOf(buffer, true);

    const auto controls = mapControls(numChannels, numSamples);

    runSampleLoop(buffer, controls);

    if (numChannels > 1)
        reverb.processStereo(buffer.getWritePointer(0), buffer.getWritePointer(1), numSamples);
    else
        reverb.processMono(buffer.getWritePointer(0), numSamples);

    if (controls.glitch > 0.0f)
        crush(buffer, controls);

    runOutputLoop(buffer, controls);
}

DelayReverbProcessor::BlockControls DelayReverbProcessor::mapControls(int numChannels,
                                                                      int numSamples)
{
    BlockControls c;
    c.numChannels = numChannels;
    c.sampleRate = static_cast<float>(currentSampleRate);
    const float sr = c.sampleRate;

    const int32_t index = roundedIndex(load(presetParam, "preset"), 0, 15);
    const PresetInfo& row = presets[index];
    if (index != lastPresetIndex)
    {
        lastPresetIndex = index;
        updateToneFilters(row);
    }
    c.row = &row;

    const float intensity = clamp01(load(intensityParam, "intensity"));
    c.glitch = clamp01(load(glitchParam, "glitch"));
    const bool frozen = load(freezeParam, "freeze") > 0.5f;
    const float mix = load(mixParam, "mix");
    const float feedbackAmt = load(feedbackAmtParam, "feedbackAmt");
    const float echoAmt = load(echoAmtParam, "echoAmt");
    const float pitchAmt = load(pitchAmtParam, "pitchAmt");
    const float reverbAmt = load(reverbAmtParam, "reverbAmt");
    const float cloudAmt = load(cloudAmtParam, "cloudAmt");
    const float driftAmt = load(driftAmtParam, "driftAmt");
    const float grainSize = load(grainSizeParam, "grainSize");
    const float width = load(widthParam, "width");
    const float revAmt = load(revAmtParam, "revAmt");
    const float stutterAmt = load(stutterAmtParam, "stutterAmt");
    const float gateAmt = load(gateAmtParam, "gateAmt");
    const float crushAmt = load(crushAmtParam, "crushAmt");
    const float stutterLen = load(stutterLenParam, "stutterLen");
    const float rhythmDepth = load(rhythmDepthParam, "rhythmDepth");
    const float rhythmPattern = load(rhythmPatternParam, "rhythmPattern");
    const float spread = load(spreadParam, "spread");
    const float bounce = load(bounceParam, "bounce");
    const float autoPan = load(autoPanParam, "autoPan");
    const float stereo = clamp01(load(stereoParam, "stereo"));
    const bool tempoSync = load(tempoSyncParam, "tempoSync") > 0.5f;
    const float division = load(divisionParam, "division");

    // The spans are differences of the bounds in single precision.
    driftDepth = 2.0f * driftAmt;
    grainLengthMin = 0.02f + (0.15f - 0.02f) * grainSize;
    grainLengthMax = 0.1f + (0.6f - 0.1f) * grainSize;
    stutterLengthMin = 0.002f + (0.01f - 0.002f) * stutterLen;
    stutterLengthMax = 0.02f + (0.1f - 0.02f) * stutterLen;

    c.crushAmount = clamp01(c.glitch * 0.8f * crushAmt);
    c.levels = static_cast<float>(1 << roundToEven(16.0f - 11.0f * c.glitch));
    c.hold = roundToEven(10.0f * c.glitch) + 1;

    const float feedbackTarget =
        frozen ? 0.97f : juce::jlimit(0.0f, 0.95f, intensity * row.feedback * feedbackAmt);

    smoothedFeedback.setTargetValue(feedbackTarget);
    smoothedEchoLevel.setTargetValue(intensity * row.echoLevel * echoAmt);
    smoothedCloudLevel.setTargetValue(intensity * 0.8f * cloudAmt);
    smoothedInputGain.setTargetValue(frozen ? 0.0f : 1.0f);
    smoothedReverse.setTargetValue(clamp01(revAmt));
    smoothedSpread.setTargetValue(clamp01(stereo * spread));
    smoothedBounce.setTargetValue(row.bounceEnabled ? clamp01(stereo * bounce) : 0.0f);
    smoothedAutoPan.setTargetValue(clamp01(stereo * autoPan));
    smoothedWidth.setTargetValue(juce::jlimit(0.0f, 2.0f, width));
    smoothedMix.setTargetValue(clamp01(mix));

    const double bpm = updateHostPosition(c, numSamples);

    c.rhythmPattern = roundedIndex(rhythmPattern, 0, 3);
    c.rhythmDepth = clamp01(rhythmDepth);

    const float echoMs =
        tempoSync ? divisionBeats[roundedIndex(division, 0, 5)] * 60000.0f / static_cast<float>(bpm)
                  : row.delayMs;
    const float delaySamples = echoMs * 0.001f * sr;
    smoothedDelaySamples.setTargetValue(
        delaySamples < 1.0f ? 1.0f : std::min(delaySamples, static_cast<float>(delayLength - 2)));

    const float pitch = intensity * row.pitchSemitones * pitchAmt;
    smoothedPitchMix.setTargetValue(std::abs(pitch) > 0.01f ? 1.0f : 0.0f);
    const double pitchRatio = std::pow(2.0, pitch / 12.0);

    updateDriftAndReverb(row, intensity, reverbAmt, tempoSync, bpm, numSamples);

    c.onePole = 1.0f - std::exp(-1.0f / (0.002f * sr));
    c.stutterChance = c.glitch * stutterAmt * 8.0f / sr;
    c.gateChance = c.glitch * gateAmt * 5.0f / sr;
    c.stutterFadeMax = 0.002f * sr;
    c.pitchStep = static_cast<float>((pitchRatio - 1.0) * (-1.0 / 2048.0));
    return c;
}

// Follows the host's tempo and beat; without them the beat runs on by itself
// at 120 BPM. A tempo or beat that is not a finite number counts as none.
// Returns the block's tempo.
double DelayReverbProcessor::updateHostPosition(BlockControls& c, int numSamples)
{
    double bpm = 120.0;
    double ppq = beatPosition;

    if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
            if (const auto hostBpm = position->getBpm();
                hostBpm && *hostBpm > 1.0 && std::isfinite(*hostBpm))
                bpm = std::min(*hostBpm, fastestTempo);

        if (const auto position = host->getPosition())
            if (const auto hostPpq = position->getPpqPosition(); hostPpq && std::isfinite(*hostPpq))
                ppq = *hostPpq;
    }

    if (!(std::abs(ppq) < farthestBeat))
        ppq = std::fmod(ppq, 4.0);

    c.ppq = ppq;
    c.beatsPerSample = bpm / (currentSampleRate * 60.0);
    beatPosition = ppq + numSamples * c.beatsPerSample;
    return bpm;
}

// The reverb's room wobbles with a slow LFO: once every eight beats under
// tempo sync, otherwise once every 20 seconds.
void DelayReverbProcessor::updateDriftAndReverb(const PresetInfo& row, float intensity,
                                                float reverbAmt, bool tempoSync, double bpm,
                                                int numSamples)
{
    const float rate = tempoSync ? static_cast<float>(bpm / 60.0 * 0.125) * twoPi : driftRate;
    const float advance =
        rate * static_cast<float>(numSamples) / static_cast<float>(currentSampleRate);
    if (advance <= driftTurnsBySubtraction * twoPi)
    {
        driftPhase += advance;
        while (driftPhase > twoPi)
            driftPhase -= twoPi;
    }
    else
    {
        // Many turns in one block (a very fast host tempo, a huge block): only
        // the part of a turn matters, and it is found at once.
        const double turnsPerSample = std::fmod(rate / twoPi / currentSampleRate, 1.0);
        const double turns = std::fmod(turnsPerSample * numSamples, 1.0);
        driftPhase += static_cast<float>(turns) * twoPi;
        if (driftPhase > twoPi)
            driftPhase -= twoPi;
    }

    juce::Reverb::Parameters settings;
    settings.roomSize = clamp01(row.roomSize + driftDepth * (0.06f * std::sin(driftPhase) +
                                                             0.03f * std::sin(2.3f * driftPhase)));
    settings.damping = row.damping;
    settings.wetLevel = clamp01(intensity * row.reverbLevel * reverbAmt);
    settings.dryLevel = 1.0f - 0.3f * intensity;
    settings.width = 1.0f;
    settings.freezeMode = 0.0f;
    reverb.setParameters(settings);
}

// The cloud history always records the plain input, also while frozen.
inline void DelayReverbProcessor::recordHistory(StereoSample in, bool stereo)
{
    cloudBuffer[0][static_cast<size_t>(cloudWritePos)] = in.left;
    if (stereo)
        cloudBuffer[1][static_cast<size_t>(cloudWritePos)] = in.right;
}

// Both lines share one write index per buffer; they move on together.
inline void DelayReverbProcessor::advanceWritePositions()
{
    if (++delayWritePos == delayLength)
        delayWritePos = 0;
    if (++cloudWritePos == cloudLength)
        cloudWritePos = 0;
}

// The nine smoothed controls of the sample loop advance in this order.
DelayReverbProcessor::LoopControls DelayReverbProcessor::nextLoopControls()
{
    LoopControls k;
    k.feedback = smoothedFeedback.getNextValue();
    k.echoLevel = smoothedEchoLevel.getNextValue();
    k.cloudLevel = smoothedCloudLevel.getNextValue();
    k.delaySamples = smoothedDelaySamples.getNextValue();
    k.pitchMix = smoothedPitchMix.getNextValue();
    k.inputGain = smoothedInputGain.getNextValue();
    k.spread = smoothedSpread.getNextValue();
    k.bounce = smoothedBounce.getNextValue();
    k.reverse = smoothedReverse.getNextValue();
    return k;
}

// A smoother at rest gives its target and changes nothing when advanced, so
// a block in which none of the nine ramps reads them once.
bool DelayReverbProcessor::loopControlsRamping() const
{
    return smoothedFeedback.isSmoothing() || smoothedEchoLevel.isSmoothing() ||
           smoothedCloudLevel.isSmoothing() || smoothedDelaySamples.isSmoothing() ||
           smoothedPitchMix.isSmoothing() || smoothedInputGain.isSmoothing() ||
           smoothedSpread.isSmoothing() || smoothedBounce.isSmoothing() ||
           smoothedReverse.isSmoothing();
}

void DelayReverbProcessor::runSampleLoop(juce::AudioBuffer<float>& buffer, const BlockControls& c)
{
    if (loopControlsRamping())
        runSampleLoop<true>(buffer, c);
    else
        runSampleLoop<false>(buffer, c);
}

template <bool ramping>
void DelayReverbProcessor::runSampleLoop(juce::AudioBuffer<float>& buffer, const BlockControls& c)
{
    const bool stereo = c.numChannels >= 2;
    float* left = buffer.getWritePointer(0);
    float* right = stereo ? buffer.getWritePointer(1) : nullptr;
    const PresetInfo& row = *c.row;
    uint32_t activeGrains = activeGrainMask();
    LoopControls k = nextLoopControls();
    InlineRandom draws{random.getSeed()};
    const bool shiftersInStep = pitchShifters[0].writePos == pitchShifters[1].writePos &&
                                juce::exactlyEqual(pitchShifters[0].phase, pitchShifters[1].phase);

    // While the echo holds still and nothing in a stretch is read before the
    // stretch ends, the feedback is written a stretch at a time.
    FeedbackStretch pending;
    const bool deferFeedback = !ramping && feedbackMayWaitForStretch(k, stereo);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        if (ramping && i > 0)
            k = nextLoopControls();

        StereoSample in{left[i], stereo ? right[i] : 0.0f};
        recordHistory(in, stereo);
        glitchStep(c, draws, in.left, in.right);

        StereoSample cloud;
        renderGrains(c.numChannels, activeGrains, cloud.left, cloud.right);
        if (row.cloudDensity > 0.0f)
            runSpawnTimer(row, c.sampleRate, draws, activeGrains);

        LineFeedback feedback;
        const auto wet = echoVoiceStep(k, c.pitchStep, stereo, shiftersInStep, in, cloud, feedback);
        left[i] = wet.left;
        if (stereo)
            right[i] = wet.right;

        if (deferFeedback)
            pending.add(feedback);
        else
            writeFeedback(feedback, stereo);

        advanceWritePositions();

        if (pending.count == FeedbackStretch::length)
        {
            writeFeedback(pending, stereo);
            pending.count = 0;
        }
    }

    if (pending.count > 0)
        writeFeedback(pending, stereo);
    random.setSeed(draws.seed);
}
