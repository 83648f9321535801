// The echo voice's per-sample members, inline in the sample loop; only the block
// frame and EchoVoice.cpp include this.
#pragma once

#include "PluginProcessor.h"
#include "engine/EngineMath.h"

#include <algorithm>

namespace engine
{
inline constexpr int32_t shifterMask = PitchShifter::size - 1;

// A tap's position: between 256 and 2304 samples behind the write index.
inline float shifterTapPosition(int32_t writePos, float tapPhase)
{
    float position = static_cast<float>(writePos) - (tapPhase * 2048.0f + 256.0f);
    if (position < 0.0f)
        position += static_cast<float>(PitchShifter::size);
    return position;
}

// Where a shifter's two read taps stand for one sample, and the first one's
// window. Both channels' shifters sweep in step, so in stereo one set of taps
// serves both rings.
struct ShifterTaps
{
    int32_t indexA = 0, indexB = 0;
    float fractionA = 0.0f, fractionB = 0.0f, window = 0.0f;
};

inline ShifterTaps shifterTaps(const PitchShifter& shifter)
{
    const int32_t w = shifter.writePos;
    const float p = shifter.phase;
    const float p1 = p >= 1.0f ? p - 1.0f : p;
    float p2 = p + 0.5f;
    if (p2 >= 1.0f)
        p2 -= 1.0f;

    ShifterTaps taps;
    const float a = shifterTapPosition(w, p1);
    const float b = shifterTapPosition(w, p2);
    taps.indexA = static_cast<int32_t>(a);
    taps.indexB = static_cast<int32_t>(b);
    taps.fractionA = a - static_cast<float>(taps.indexA);
    taps.fractionB = b - static_cast<float>(taps.indexB);
    taps.window = sinSquaredPiOfPhase(p1);
    return taps;
}

// Linear read of the pitch shifter's ring; a position rounded up onto the
// ring's length wraps to index 0.
inline float readShifter(const float* buffer, int32_t index, float fraction)
{
    return buffer[index & shifterMask] * (1.0f - fraction) +
           buffer[(index + 1) & shifterMask] * fraction;
}
} // namespace engine

inline float DelayReverbProcessor::readDelay(size_t channel, float position) const
{
    return engine::readInterpolated(delayBuffer[channel], delayLength, position);
}

// The channel's tone filter: the biquad of juce::dsp::IIR::Filter::processSample
// with the coefficients updateToneFilters gave that filter, in the same
// arithmetic order (the same output, bit for bit), written out here so that
// it inlines into the sample loop.
inline float DelayReverbProcessor::toneFilter(size_t channel, float x)
{
    const float* c = toneFilters[channel].coefficients->getRawCoefficients();
    auto& state = toneState[channel];
    const float output = (c[0] * x) + state[0];
    state[0] = (c[1] * x) - (c[3] * output) + state[1];
    state[1] = (c[2] * x) - (c[4] * output);
    return output;
}

// Spread lengthens only the right channel's delay, by up to 30 %.
inline float DelayReverbProcessor::channelDelay(size_t channel, float delaySamples,
                                                float spread) const
{
    const float d = channel == 1 ? delaySamples * (1.0f + 0.3f * spread) : delaySamples;
    return std::min(d, static_cast<float>(delayLength - 2));
}

// The reverse tap's window: half the line at most, never longer than the echo.
inline float DelayReverbProcessor::reverseWindow(float channelDelay) const
{
    return std::max(std::min(static_cast<float>(delayLength) * 0.5f, channelDelay), 1.0f);
}

inline DelayReverbProcessor::EchoTaps
DelayReverbProcessor::processEchoChannel(size_t channel, float delaySamples, float spread,
                                         float pitchMix, float pitchStep, float reverseMix,
                                         const engine::ShifterTaps& shifterTaps)
{
    const float d = channelDelay(channel, delaySamples, spread);

    float readPosition = static_cast<float>(delayWritePos) - d;
    if (readPosition < 0.0f)
        readPosition += static_cast<float>(delayLength);

    const float filtered = toneFilter(channel, readDelay(channel, readPosition));

    EchoTaps taps;
    taps.tap = filtered * gateGain;
    taps.echoOut = pitchShift(pitchShifters[channel], shifterTaps, taps.tap, pitchMix, pitchStep);
    taps.revTap = reverseTap(channel, d, reverseMix);
    return taps;
}

// Two taps half a sweep apart glide through the ring at the pitch ratio; their
// sin² windows sum to 1 and silence each tap where it jumps back.
inline float DelayReverbProcessor::pitchShift(PitchShifter& shifter,
                                              const engine::ShifterTaps& taps, float tap,
                                              float pitchMix, float pitchStep)
{
    const int32_t w = shifter.writePos;
    shifter.buffer[w] = tap;
    shifter.writePos = (w + 1) & engine::shifterMask;

    const float p = shifter.phase;
    float next = p + pitchStep;
    while (next < 0.0f)
        next += 1.0f;
    while (next >= 1.0f)
        next -= 1.0f;
    shifter.phase = next;

    // Unheard, the shifter only keeps recording and sweeping.
    if (juce::exactlyEqual(pitchMix, 0.0f))
        return tap;

    const float a = engine::readShifter(shifter.buffer, taps.indexA, taps.fractionA);
    const float b = engine::readShifter(shifter.buffer, taps.indexB, taps.fractionB);

    // The second tap runs half a sweep behind, so its window is the first
    // one's complement: sin²(π(p + ½)) = 1 − sin²(πp).
    const float shifted = taps.window * a + (1.0f - taps.window) * b;
    return tap * (1.0f - pitchMix) + pitchMix * shifted;
}

// Two sin²-windowed holds taken from around the channel's delay, half a
// window apart; each moves on by a window length when its phase wraps.
inline float DelayReverbProcessor::reverseTap(size_t channel, float channelDelay, float reverseMix)
{
    const float window = reverseWindow(channelDelay);

    float& phase = reversePhase[channel];
    phase += 1.0f;
    if (phase >= window)
        phase -= window;

    // Unheard, the tap only keeps its phase moving.
    if (juce::exactlyEqual(reverseMix, 0.0f))
        return 0.0f;

    const float qA = phase;
    float qB = phase + window * 0.5f;
    if (qB >= window)
        qB -= window;

    // A read further back than the line is long wraps round onto its newest
    // samples (and, for a phase left over from a longer window, further).
    const auto& line = delayBuffer[channel];
    const int32_t base = delayWritePos - static_cast<int32_t>(channelDelay);
    const auto heldSample = [&](float q)
    {
        int32_t index = base - static_cast<int32_t>(q);
        while (index < 0)
            index += delayLength;
        return line[static_cast<size_t>(index)];
    };

    // Half a window apart, the second window is the first one's complement.
    const float windowA = engine::sinSquaredPi(qA / window);
    return windowA * heldSample(qA) + (1.0f - windowA) * heldSample(qB);
}

// One sample of the echo voice on both channels: each reads its line, filters,
// gates and pitch-shifts it and takes its reverse tap; the saturated feedback
// (crossed over by the bounce) and the new input are what goes back into the
// lines, and the wet mix of input, echo and cloud comes out.
inline DelayReverbProcessor::StereoSample
DelayReverbProcessor::echoVoiceStep(const LoopControls& k, float pitchStep, bool stereo,
                                    bool shiftersInStep, StereoSample in, StereoSample cloud,
                                    LineFeedback& feedback)
{
    engine::ShifterTaps tapsL, tapsR;
    if (!juce::exactlyEqual(k.pitchMix, 0.0f))
    {
        tapsL = engine::shifterTaps(pitchShifters[0]);
        tapsR = shiftersInStep ? tapsL : engine::shifterTaps(pitchShifters[1]);
    }
    const auto echoL =
        processEchoChannel(0, k.delaySamples, k.spread, k.pitchMix, pitchStep, k.reverse, tapsL);
    const auto echoR = stereo ? processEchoChannel(1, k.delaySamples, k.spread, k.pitchMix,
                                                   pitchStep, k.reverse, tapsR)
                              : EchoTaps{};

    const auto wetOf = [&k](float input, const EchoTaps& echo)
    {
        return input * (1.0f - k.echoLevel) +
               k.echoLevel * ((1.0f - k.reverse) * echo.tap + k.reverse * echo.revTap);
    };

    StereoSample wet;
    feedback.input = {in.left * k.inputGain, in.right * k.inputGain};
    if (!stereo)
    {
        feedback.drive.left = k.feedback * echoL.echoOut;
        wet.left = wetOf(in.left, echoL) + k.cloudLevel * cloud.left;
        return wet;
    }

    // The bounce crosses each channel's echo over into the other's line.
    const float fbL = (1.0f - k.bounce) * echoL.echoOut + k.bounce * echoR.echoOut;
    const float fbR = (1.0f - k.bounce) * echoR.echoOut + k.bounce * echoL.echoOut;
    feedback.drive = {k.feedback * fbL, k.feedback * fbR};
    wet.left = wetOf(in.left, echoL) + k.cloudLevel * cloud.left;
    wet.right = wetOf(in.right, echoR) + k.cloudLevel * cloud.right;
    return wet;
}

// One sample's feedback into the lines at the write index.
inline void DelayReverbProcessor::writeFeedback(const LineFeedback& feedback, bool stereo)
{
    const auto at = static_cast<size_t>(delayWritePos);
    delayBuffer[0][at] = engine::saturate(feedback.drive.left) + feedback.input.left;
    if (stereo)
        delayBuffer[1][at] = engine::saturate(feedback.drive.right) + feedback.input.right;
}

// Whether a stretch's feedback may wait until the stretch ends, giving the
// same output as writing it sample by sample: true when, for a whole block
// with the loop controls held still, no read comes closer than a stretch
// behind the write index. The echo read stays at least d - 1 behind. The
// reverse tap reads trunc(d) + trunc(q) behind, with q below the larger of
// the window and the phase the block starts from (a phase left over from a
// longer window falls back by a window at each step); once that passes the
// line's length the read wraps round onto the newest samples, the very ones
// still waiting. Tested at these edges by the block-size differential test.
inline bool DelayReverbProcessor::feedbackMayWaitForStretch(const LoopControls& k,
                                                            bool stereo) const
{
    if (k.delaySamples < static_cast<float>(FeedbackStretch::length + 2))
        return false;
    // Unheard, the reverse tap reads nothing.
    if (juce::exactlyEqual(k.reverse, 0.0f))
        return true;

    for (size_t channel = 0; channel < (stereo ? 2u : 1u); ++channel)
    {
        const float d = channelDelay(channel, k.delaySamples, k.spread);
        const float farthestPhase = std::max(reversePhase[channel] + 1.0f, reverseWindow(d));
        const auto farthestRead = static_cast<int64_t>(d) + static_cast<int64_t>(farthestPhase);
        if (farthestRead >= delayLength)
            return false;
    }
    return true;
}

// A stretch's feedback into the lines, ending at the write index: the
// saturation runs over the stretch as a vectorised loop, away from the
// per-sample chain of reads and filters.
inline void DelayReverbProcessor::writeFeedback(const FeedbackStretch& stretch, bool stereo)
{
    const int count = stretch.count;
    int32_t start = delayWritePos - count;
    if (start < 0)
        start += delayLength;

    for (size_t channel = 0; channel < (stereo ? 2u : 1u); ++channel)
    {
        float saturated[FeedbackStretch::length];
        const float* drive = stretch.drive[channel];
        const float* input = stretch.input[channel];
        for (int i = 0; i < count; ++i)
            saturated[i] = engine::saturate(drive[i]) + input[i];

        // The stretch may wrap around the end of the line.
        float* line = delayBuffer[channel].data();
        const int beforeEnd = std::min(count, delayLength - start);
        std::copy(saturated, saturated + beforeEnd, line + start);
        std::copy(saturated + beforeEnd, saturated + count, line);
    }
}
