#pragma once

#include "PluginProcessor.h"
#include "engine/EngineMath.h"

#include <algorithm>

namespace engine
{
inline constexpr int32_t shifterMask = PitchShifter::size - 1;

// Linear read of the pitch shifter's ring; a position rounded up onto the
// ring's length wraps to index 0.
inline float readShifter(const float* buffer, float position)
{
    const auto index = static_cast<int32_t>(position);
    const float fraction = position - static_cast<float>(index);
    return buffer[index & engine::shifterMask] * (1.0f - fraction) +
           buffer[(index + 1) & engine::shifterMask] * fraction;
}

// A tap's position: between 256 and 2304 samples behind the write index.
inline float shifterTapPosition(int32_t writePos, float tapPhase)
{
    float position = static_cast<float>(writePos) - (tapPhase * 2048.0f + 256.0f);
    if (position < 0.0f)
        position += static_cast<float>(PitchShifter::size);
    return position;
}
} // namespace engine

inline float DelayReverbProcessor::readDelay(size_t channel, float position) const
{
    return engine::readInterpolated(delayBuffer[channel], delayLength, position);
}

inline DelayReverbProcessor::EchoTaps
DelayReverbProcessor::processEchoChannel(size_t channel, float delaySamples, float spread,
                                         float pitchMix, float pitchStep, float reverseMix)
{
    // Spread lengthens only the right channel's delay, by up to 30 %.
    float d = channel == 1 ? delaySamples * (1.0f + 0.3f * spread) : delaySamples;
    d = std::min(d, static_cast<float>(delayLength - 2));

    float readPosition = static_cast<float>(delayWritePos) - d;
    if (readPosition < 0.0f)
        readPosition += static_cast<float>(delayLength);

    const float filtered = toneFilters[channel].processSample(readDelay(channel, readPosition));

    EchoTaps taps;
    taps.tap = filtered * gateGain;
    taps.echoOut = pitchShift(pitchShifters[channel], taps.tap, pitchMix, pitchStep);
    taps.revTap = reverseTap(channel, d, reverseMix);
    return taps;
}

// Two taps half a sweep apart glide through the ring at the pitch ratio; their
// sin² windows sum to 1 and silence each tap where it jumps back.
inline float DelayReverbProcessor::pitchShift(PitchShifter& shifter, float tap, float pitchMix,
                                              float pitchStep)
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
    if (pitchMix == 0.0f)
        return tap;

    const float p1 = p >= 1.0f ? p - 1.0f : p;
    float p2 = p + 0.5f;
    if (p2 >= 1.0f)
        p2 -= 1.0f;

    const float a = engine::readShifter(shifter.buffer, engine::shifterTapPosition(w, p1));
    const float b = engine::readShifter(shifter.buffer, engine::shifterTapPosition(w, p2));

    // The second tap runs half a sweep behind, so its window is the first
    // one's complement: sin²(π(p + ½)) = 1 − sin²(πp).
    const float window = engine::sinSquaredPi(p1);
    const float shifted = window * a + (1.0f - window) * b;
    return tap * (1.0f - pitchMix) + pitchMix * shifted;
}

// Two sin²-windowed holds taken from around the channel's delay, half a
// window apart; each moves on by a window length when its phase wraps.
inline float DelayReverbProcessor::reverseTap(size_t channel, float channelDelay, float reverseMix)
{
    const float window =
        std::max(std::min(static_cast<float>(delayLength) * 0.5f, channelDelay), 1.0f);

    float& phase = reversePhase[channel];
    phase += 1.0f;
    if (phase >= window)
        phase -= window;

    // Unheard, the tap only keeps its phase moving.
    if (reverseMix == 0.0f)
        return 0.0f;

    const float qA = phase;
    float qB = phase + window * 0.5f;
    if (qB >= window)
        qB -= window;

    // The read indices stay above minus one and a half lengths, so at most
    // two wraps bring them into the line.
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
