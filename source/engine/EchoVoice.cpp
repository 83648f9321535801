#include "engine/EchoVoice.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;
using Smoothed = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

void prepareSmoother(Smoothed& smoother, double sampleRate, double seconds, float initial)
{
    smoother.reset(sampleRate, seconds);
    smoother.setCurrentAndTargetValue(initial);
}
} // namespace

// The tone filters start out second-order, so that setVoicing on the audio
// thread only overwrites their coefficients. Their state is toneState: the
// sample loop runs the biquad inline.
EchoVoice::EchoVoice()
{
    for (auto& filter : toneFilters)
        filter.coefficients =
            new juce::dsp::IIR::Coefficients<float>(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}

void EchoVoice::prepare(double rate)
{
    sampleRate = rate;
    delayLength = static_cast<int32_t>(std::lrint(historySeconds * rate));
    for (auto& channel : delayBuffer)
        channel.assign(static_cast<size_t>(delayLength), 0.0f);
    delayWritePos = 0;
    reversePhase[0] = reversePhase[1] = 0.0f;

    for (auto& shifter : pitchShifters)
    {
        std::fill(std::begin(shifter.buffer), std::end(shifter.buffer), 0.0f);
        shifter.writePos = 0;
        shifter.phase = 0.0f;
    }
    toneState = {};
    lastPresetIndex = -1;

    prepareSmoother(smoothedFeedback, rate, 0.03, 0.0f);
    prepareSmoother(smoothedEchoLevel, rate, 0.03, 0.0f);
    prepareSmoother(smoothedCloudLevel, rate, 0.03, 0.0f);
    prepareSmoother(smoothedPitchMix, rate, 0.03, 0.0f);
    prepareSmoother(smoothedDelaySamples, rate, 0.1, static_cast<float>(0.35 * rate));
    prepareSmoother(smoothedInputGain, rate, 0.03, 1.0f);
    prepareSmoother(smoothedSpread, rate, 0.05, 0.0f);
    prepareSmoother(smoothedBounce, rate, 0.03, 0.0f);
    prepareSmoother(smoothedReverse, rate, 0.03, 0.0f);
}

// Runs on the audio thread, so the new coefficients are written into the
// coefficient object each filter already owns instead of allocating new ones.
// At low sample rates a bright voicing's corner can lie above Nyquist, where
// the filter designs are unstable; such a corner is heard at 45 % of the rate.
void EchoVoice::setVoicing(int32_t presetIndex, const PresetInfo& preset)
{
    if (presetIndex == lastPresetIndex)
        return;
    lastPresetIndex = presetIndex;

    const auto rate = static_cast<float>(sampleRate);
    const float corner = std::min(preset.toneHz, 0.45f * rate);
    const auto coefficients = preset.dark
                                  ? ArrayCoefficients::makeLowPass(rate, corner, 0.707f)
                                  : ArrayCoefficients::makeHighShelf(rate, corner, 0.707f, 2.0f);

    for (auto& filter : toneFilters)
        *filter.coefficients = coefficients;
}

void EchoVoice::setTargets(const Controls& targets)
{
    smoothedFeedback.setTargetValue(targets.feedback);
    smoothedEchoLevel.setTargetValue(targets.echoLevel);
    smoothedCloudLevel.setTargetValue(targets.cloudLevel);
    smoothedInputGain.setTargetValue(targets.inputGain);
    smoothedReverse.setTargetValue(targets.reverse);
    smoothedSpread.setTargetValue(targets.spread);
    smoothedBounce.setTargetValue(targets.bounce);
    smoothedDelaySamples.setTargetValue(targets.delaySamples);
    smoothedPitchMix.setTargetValue(targets.pitchMix);
}

bool EchoVoice::ramping() const
{
    return smoothedFeedback.isSmoothing() || smoothedEchoLevel.isSmoothing() ||
           smoothedCloudLevel.isSmoothing() || smoothedDelaySamples.isSmoothing() ||
           smoothedPitchMix.isSmoothing() || smoothedInputGain.isSmoothing() ||
           smoothedSpread.isSmoothing() || smoothedBounce.isSmoothing() ||
           smoothedReverse.isSmoothing();
}
} // namespace engine
