#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;
} // namespace

void DelayReverbProcessor::prepareToPlay(double sampleRate, int)
{
    currentSampleRate = sampleRate;
    delayLength = cloudLength = static_cast<int32_t>(std::lrint(4.0 * sampleRate));

    for (auto& channel : delayBuffer)
        channel.assign(static_cast<size_t>(delayLength), 0.0f);
    for (auto& channel : cloudBuffer)
        channel.assign(static_cast<size_t>(cloudLength), 0.0f);

    delayWritePos = cloudWritePos = samplesToNextGrain = 0;
    driftPhase = autoPanPhase = 0.0f;
    reversePhase[0] = reversePhase[1] = 0.0f;
    beatPosition = 0.0;
    stutterRemaining = stutterPos = gateCountdown = 0;
    crushCounter[0] = crushCounter[1] = 0;
    crushHeld[0] = crushHeld[1] = 0.0f;
    stutterOut[0] = stutterOut[1] = 0.0f;
    stutterMix = 0.0f;
    rhythmGain = gateGain = 1.0f;

    grains.fill(Grain{});

    for (auto& shifter : pitchShifters)
    {
        std::fill(std::begin(shifter.buffer), std::end(shifter.buffer), 0.0f);
        shifter.writePos = 0;
        shifter.phase = 0.0f;
    }

    for (auto& filter : toneFilters)
        filter.reset();

    const auto prepareSmoother = [sampleRate](Smoothed& smoother, double seconds, float initial)
    {
        smoother.reset(sampleRate, seconds);
        smoother.setCurrentAndTargetValue(initial);
    };
    prepareSmoother(smoothedFeedback, 0.03, 0.0f);
    prepareSmoother(smoothedEchoLevel, 0.03, 0.0f);
    prepareSmoother(smoothedCloudLevel, 0.03, 0.0f);
    prepareSmoother(smoothedPitchMix, 0.03, 0.0f);
    prepareSmoother(smoothedDelaySamples, 0.1, static_cast<float>(0.35 * sampleRate));
    prepareSmoother(smoothedMix, 0.03, mixParam->load());
    prepareSmoother(smoothedWidth, 0.03, widthParam->load());
    prepareSmoother(smoothedInputGain, 0.03, 1.0f);
    prepareSmoother(smoothedSpread, 0.05, 0.0f);
    prepareSmoother(smoothedBounce, 0.03, 0.0f);
    prepareSmoother(smoothedAutoPan, 0.05, 0.0f);
    prepareSmoother(smoothedReverse, 0.03, 0.0f);

    lastPresetIndex = -1;

    reverb.setSampleRate(sampleRate);
    reverb.reset();
}

// Runs on the audio thread, so the new coefficients are written into the
// coefficient object each filter already owns instead of allocating new ones.
void DelayReverbProcessor::updateToneFilters(const PresetInfo& preset)
{
    const auto rate = static_cast<float>(currentSampleRate);
    const auto coefficients =
        preset.dark ? ArrayCoefficients::makeLowPass(rate, preset.toneHz, 0.707f)
                    : ArrayCoefficients::makeHighShelf(rate, preset.toneHz, 0.707f, 2.0f);

    for (auto& filter : toneFilters)
        *filter.coefficients = coefficients;
}
