#include "PluginProcessor.h"
#include "engine/EchoVoice.h"
#include "engine/EngineMath.h"
#include "engine/Glitch.h"
#include "engine/GrainCloud.h"

#include <algorithm>

using namespace engine;

namespace
{
// Note lengths in beats that "Division" selects: 1/16, 1/8., 1/8, 1/4, 1/2, 1 bar.
constexpr float divisionBeats[6] = {0.25f, 0.75f, 0.5f, 1.0f, 2.0f, 4.0f};
} // namespace

void DelayReverbProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    // Nothing to do, or not prepared yet: the audio passes untouched.
    if (numChannels == 0 || numSamples == 0 || delayLength == 0)
        return;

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

    const int32_t index = roundedIndex(presetParam->load(), 0, 15);
    const PresetInfo& row = presets[index];
    if (index != lastPresetIndex)
    {
        lastPresetIndex = index;
        updateToneFilters(row);
    }
    c.row = &row;

    const float intensity = clamp01(intensityParam->load());
    c.glitch = clamp01(glitchParam->load());
    const bool frozen = freezeParam->load() > 0.5f;
    const float mix = mixParam->load();
    const float feedbackAmt = feedbackAmtParam->load();
    const float echoAmt = echoAmtParam->load();
    const float pitchAmt = pitchAmtParam->load();
    const float reverbAmt = reverbAmtParam->load();
    const float cloudAmt = cloudAmtParam->load();
    const float driftAmt = driftAmtParam->load();
    const float grainSize = grainSizeParam->load();
    const float width = widthParam->load();
    const float revAmt = revAmtParam->load();
    const float stutterAmt = stutterAmtParam->load();
    const float gateAmt = gateAmtParam->load();
    const float crushAmt = crushAmtParam->load();
    const float stutterLen = stutterLenParam->load();
    const float rhythmDepth = rhythmDepthParam->load();
    const float rhythmPattern = rhythmPatternParam->load();
    const float spread = spreadParam->load();
    const float bounce = bounceParam->load();
    const float autoPan = autoPanParam->load();
    const float stereo = clamp01(stereoParam->load());
    const bool tempoSync = tempoSyncParam->load() > 0.5f;
    const float division = divisionParam->load();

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
// at 120 BPM. Returns the block's tempo.
double DelayReverbProcessor::updateHostPosition(BlockControls& c, int numSamples)
{
    double bpm = 120.0;
    double ppq = beatPosition;

    if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
            if (const auto hostBpm = position->getBpm(); hostBpm && *hostBpm > 1.0)
                bpm = *hostBpm;

        if (const auto position = host->getPosition())
            if (const auto hostPpq = position->getPpqPosition())
                ppq = *hostPpq;
    }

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
    const float rate = tempoSync ? static_cast<float>(bpm / 60.0 * 0.125) * twoPi : 0.31415927f;
    driftPhase += rate * static_cast<float>(numSamples) / static_cast<float>(currentSampleRate);
    while (driftPhase > twoPi)
        driftPhase -= twoPi;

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

void DelayReverbProcessor::runSampleLoop(juce::AudioBuffer<float>& buffer, const BlockControls& c)
{
    float* left = buffer.getWritePointer(0);
    float* right = c.numChannels >= 2 ? buffer.getWritePointer(1) : nullptr;
    const PresetInfo& row = *c.row;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float fb = smoothedFeedback.getNextValue();
        const float echoLevel = smoothedEchoLevel.getNextValue();
        const float cloudLevel = smoothedCloudLevel.getNextValue();
        const float delaySamples = smoothedDelaySamples.getNextValue();
        const float pitchMix = smoothedPitchMix.getNextValue();
        const float inGain = smoothedInputGain.getNextValue();
        const float spread = smoothedSpread.getNextValue();
        const float bounce = smoothedBounce.getNextValue();
        const float reverse = smoothedReverse.getNextValue();

        // The cloud history always records the plain input.
        float inL = left[i];
        float inR = right != nullptr ? right[i] : 0.0f;
        cloudBuffer[0][static_cast<size_t>(cloudWritePos)] = inL;
        if (right != nullptr)
            cloudBuffer[1][static_cast<size_t>(cloudWritePos)] = inR;

        glitchStep(c, inL, inR);

        float cloudL = 0.0f, cloudR = 0.0f;
        renderGrains(c.numChannels, cloudL, cloudR);
        if (row.cloudDensity > 0.0f)
            runSpawnTimer(row, c.sampleRate);

        const auto echoL =
            processEchoChannel(0, delaySamples, spread, pitchMix, c.pitchStep, reverse);
        const auto echoR = right != nullptr ? processEchoChannel(1, delaySamples, spread, pitchMix,
                                                                 c.pitchStep, reverse)
                                            : EchoTaps{};

        const auto wetOf = [echoLevel, reverse](float in, const EchoTaps& echo)
        {
            return in * (1.0f - echoLevel) +
                   echoLevel * ((1.0f - reverse) * echo.tap + reverse * echo.revTap);
        };

        const float fbL = right != nullptr
                              ? (1.0f - bounce) * echoL.echoOut + bounce * echoR.echoOut
                              : echoL.echoOut;
        delayBuffer[0][static_cast<size_t>(delayWritePos)] = saturate(fb * fbL) + inL * inGain;
        left[i] = wetOf(inL, echoL) + cloudLevel * cloudL;

        if (right != nullptr)
        {
            const float fbR = (1.0f - bounce) * echoR.echoOut + bounce * echoL.echoOut;
            delayBuffer[1][static_cast<size_t>(delayWritePos)] = saturate(fb * fbR) + inR * inGain;
            right[i] = wetOf(inR, echoR) + cloudLevel * cloudR;
        }

        if (++delayWritePos == delayLength)
            delayWritePos = 0;
        if (++cloudWritePos == cloudLength)
            cloudWritePos = 0;
    }
}
