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
    for (int channel = 0; channel < 2; ++channel)
    {
        lineSilence[channel].samples = delayLength;
        shifterSilence[channel].samples = PitchShifter::size;
    }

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

namespace
{
// Whether the n samples of a circular buffer of the given length that end
// just before index hold only +0.0.
bool wroteOnlyZeros(const float* buffer, int32_t length, int32_t index, int32_t n)
{
    const int32_t start = index - n;
    if (start >= 0)
        return holdsOnlyZeros(buffer + start, n);
    return holdsOnlyZeros(buffer, index) && holdsOnlyZeros(buffer + length + start, -start);
}
} // namespace

void EchoVoice::noteSilentInput(int numSamples, bool stereo)
{
    const int32_t lineWrites = std::min(numSamples, delayLength);
    const int32_t ringWrites = std::min(numSamples, PitchShifter::size);
    for (size_t channel = 0; channel < (stereo ? 2u : 1u); ++channel)
    {
        const auto& shifter = pitchShifters[channel];
        lineSilence[channel].note(
            wroteOnlyZeros(delayBuffer[channel].data(), delayLength, delayWritePos, lineWrites),
            lineWrites, delayLength);
        shifterSilence[channel].note(
            wroteOnlyZeros(shifter.buffer, PitchShifter::size, shifter.writePos, ringWrites),
            ringWrites, PitchShifter::size);
    }
}

void EchoVoice::noteLoud(bool stereo)
{
    for (size_t channel = 0; channel < (stereo ? 2u : 1u); ++channel)
        lineSilence[channel].samples = shifterSilence[channel].samples = 0;
}

// A biquad holding +0.0 that hears +0.0 gives +0.0 out, and its first state
// stays +0.0 (a sum ending in + (+0.0)). Its second state is b2·0 - a2·0,
// which is -0.0 when b2 is negative and a2 not: such a filter changes its
// silence, and does not rest.
bool EchoVoice::toneFilterHoldsSilence(size_t channel) const
{
    const float* c = toneFilters[channel].coefficients->getRawCoefficients();
    const auto& state = toneState[channel];
    return isPositiveZero(state[0]) && isPositiveZero(state[1]) &&
           !(std::signbit(c[2]) && !std::signbit(c[4]));
}

bool EchoVoice::holdsSilence(bool stereo) const
{
    for (size_t channel = 0; channel < (stereo ? 2u : 1u); ++channel)
        if (!lineSilence[channel].covers(delayLength) ||
            !shifterSilence[channel].covers(PitchShifter::size) || !toneFilterHoldsSilence(channel))
            return false;
    return true;
}

// The smoothers at rest are read once, as the sample loop reads them.
EchoVoice::RestingClock EchoVoice::restingClock(float pitchStep, bool stereo)
{
    RestingClock clock{this,
                       ramping(),
                       stereo,
                       stereo && shiftersInStep(),
                       pitchStep,
                       {},
                       {reversePhase[0], reversePhase[1]},
                       {pitchShifters[0].writePos, pitchShifters[1].writePos},
                       {pitchShifters[0].phase, pitchShifters[1].phase}};
    if (!clock.ramping)
    {
        const auto k = nextControls();
        clock.window[0] = reverseWindow(0, k);
        clock.window[1] = reverseWindow(1, k);
    }
    return clock;
}

void EchoVoice::resume(const RestingClock& clock, int numSamples)
{
    const int right = clock.shiftersInStep ? 0 : 1;
    reversePhase[0] = clock.reversePhase[0];
    reversePhase[1] = clock.reversePhase[1];
    pitchShifters[0].writePos = clock.shifterWritePos[0];
    pitchShifters[0].phase = clock.shifterPhase[0];
    pitchShifters[1].writePos = clock.shifterWritePos[right];
    pitchShifters[1].phase = clock.shifterPhase[right];
    delayWritePos =
        static_cast<int32_t>((static_cast<int64_t>(delayWritePos) + numSamples) % delayLength);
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
