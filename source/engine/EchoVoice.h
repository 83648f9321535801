// The echo voice: the line, its tone filter, the pitch shifters of the
// feedback path, the reverse tap and the feedback write. Its per-sample
// members are inline, to be inlined into the block frame's sample loop.
#pragma once

#include "engine/PresetInfo.h"
#include "engine/EngineMath.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <vector>

namespace engine
{
// The per-channel pitch shifter of the echo's feedback path. The index
// arithmetic of the two read taps relies on the 4096-sample ring.
struct PitchShifter
{
    static constexpr int size = 4096;

    float buffer[size] = {};
    int32_t writePos = 0;
    float phase = 0.0f;
};

inline constexpr int32_t shifterMask = PitchShifter::size - 1;

// The shifter's taps sweep 2048 samples of its ring, 256 behind the write index.
inline constexpr float shifterSweep = 2048.0f;

// A tap's position: between 256 and 2304 samples behind the write index.
inline float shifterTapPosition(int32_t writePos, float tapPhase)
{
    float position = static_cast<float>(writePos) - (tapPhase * shifterSweep + 256.0f);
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

class EchoVoice
{
public:
    // The voice's smoothed controls: a block's targets, or one sample's values.
    struct Controls
    {
        float feedback, echoLevel, cloudLevel, delaySamples, pitchMix, inputGain, spread, bounce,
            reverse;
    };

    // What one sample sends back into the lines: each line gets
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

    EchoVoice();

    // Allocates the line for the rate; not on the audio thread.
    void prepare(double sampleRate);

    // A new voicing retunes the tone filters, without allocating.
    void setVoicing(int32_t presetIndex, const PresetInfo& preset);

    void setTargets(const Controls& targets);

    // A smoother at rest gives its target and changes nothing when advanced,
    // so a block in which none of the nine ramps reads them once.
    bool ramping() const;
    Controls nextControls();

    // Whether both channels' shifters stand at the same place, so that one
    // set of taps serves both for the whole block.
    bool shiftersInStep() const
    {
        return pitchShifters[0].writePos == pitchShifters[1].writePos &&
               juce::exactlyEqual(pitchShifters[0].phase, pitchShifters[1].phase);
    }

    StereoSample step(const Controls& k, float pitchStep, bool stereo, bool shiftersInStep,
                      StereoSample in, StereoSample cloud, float gateGain, LineFeedback& feedback);
    void writeFeedback(const LineFeedback& feedback, bool stereo);
    void writeFeedback(const FeedbackStretch& stretch, bool stereo);
    bool feedbackMayWaitForStretch(const Controls& k, bool stereo) const;

    void advance()
    {
        if (++delayWritePos == delayLength)
            delayWritePos = 0;
    }

    // After a block on silent input: whether the block wrote only +0.0 into
    // the lines and the shifters' rings. After any other block, noteLoud.
    void noteSilentInput(int numSamples, bool stereo);
    void noteLoud(bool stereo);

    // Whether +0.0 in gives +0.0 out and leaves the lines, rings and tone
    // filters as they are: all of them hold only +0.0 (the lines are written
    // zeroBelowHearing, so that their tails reach it).
    bool holdsSilence(bool stereo) const;

    // Silence through a voice that holds silence: nothing is read or
    // written; the smoothers, the shifters' sweeps, the reverse taps and the
    // write index move on as steps and advances would move them. They move
    // in a copy, which the engine steps sample by sample beside the other
    // stages' and then hands back.
    struct RestingClock
    {
        EchoVoice* voice; // whose smoothers glide, when they do
        bool ramping, stereo, shiftersInStep;
        float pitchStep;
        float window[2]; // the reverse taps'
        float reversePhase[2];
        int32_t shifterWritePos[2];
        float shifterPhase[2];

        void step();
    };
    RestingClock restingClock(float pitchStep, bool stereo);
    void resume(const RestingClock& clock, int numSamples);

    std::array<std::vector<float>, 2> delayBuffer;
    int32_t delayLength = 0;
    int32_t delayWritePos = 0;
    float reversePhase[2] = {0.0f, 0.0f};
    std::array<PitchShifter, 2> pitchShifters;
    int32_t lastPresetIndex = -1;
    SilentRun lineSilence[2], shifterSilence[2]; // of each channel's writes

private:
    using Smoothed = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    // Per-channel results of the voice for one sample.
    struct Taps
    {
        float tap = 0.0f;
        float echoOut = 0.0f;
        float revTap = 0.0f;
    };

    float readDelay(size_t channel, float position) const
    {
        return readInterpolated(delayBuffer[channel], delayLength, position);
    }
    float toneFilter(size_t channel, float x);
    float channelDelay(size_t channel, float delaySamples, float spread) const;
    float reverseWindow(float channelDelay) const;
    Taps processChannel(size_t channel, float delaySamples, float spread, float pitchMix,
                        float pitchStep, float reverseMix, float gateGain,
                        const ShifterTaps& shifterTaps);
    float pitchShift(PitchShifter& shifter, const ShifterTaps& taps, float tap, float pitchMix,
                     float pitchStep);
    float reverseTap(size_t channel, float channelDelay, float reverseMix);
    float reverseWindow(size_t channel, const Controls& k) const
    {
        return reverseWindow(channelDelay(channel, k.delaySamples, k.spread));
    }
    bool toneFilterHoldsSilence(size_t channel) const;

    double sampleRate = 44100.0;
    std::array<juce::dsp::IIR::Filter<float>, 2> toneFilters;
    // The tone filters' two state values per channel: the sample loop runs
    // their biquad inline, with the filters' own coefficients.
    std::array<std::array<float, 2>, 2> toneState{};

    Smoothed smoothedFeedback;
    Smoothed smoothedEchoLevel;
    Smoothed smoothedCloudLevel;
    Smoothed smoothedDelaySamples;
    Smoothed smoothedPitchMix;
    Smoothed smoothedInputGain;
    Smoothed smoothedSpread;
    Smoothed smoothedBounce;
    Smoothed smoothedReverse;
};

// The nine smoothed controls advance in this order.
inline EchoVoice::Controls EchoVoice::nextControls()
{
    Controls k;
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

// The channel's tone filter: the biquad of juce::dsp::IIR::Filter::processSample
// with the coefficients setVoicing gave that filter, in the same arithmetic
// order (the same output, bit for bit), written out here so that it inlines
// into the sample loop.
inline float EchoVoice::toneFilter(size_t channel, float x)
{
    const float* c = toneFilters[channel].coefficients->getRawCoefficients();
    auto& state = toneState[channel];
    const float output = (c[0] * x) + state[0];
    state[0] = (c[1] * x) - (c[3] * output) + state[1];
    state[1] = (c[2] * x) - (c[4] * output);
    return output;
}

// Spread lengthens only the right channel's delay, by up to 30 %.
inline float EchoVoice::channelDelay(size_t channel, float delaySamples, float spread) const
{
    const float d = channel == 1 ? delaySamples * (1.0f + 0.3f * spread) : delaySamples;
    return std::min(d, static_cast<float>(delayLength - 2));
}

// The reverse tap's window: half the line at most, never longer than the echo.
inline float EchoVoice::reverseWindow(float channelDelay) const
{
    return std::max(std::min(static_cast<float>(delayLength) * 0.5f, channelDelay), 1.0f);
}

inline EchoVoice::Taps EchoVoice::processChannel(size_t channel, float delaySamples, float spread,
                                                 float pitchMix, float pitchStep, float reverseMix,
                                                 float gateGain, const ShifterTaps& shifterTaps)
{
    const float d = channelDelay(channel, delaySamples, spread);

    float readPosition = static_cast<float>(delayWritePos) - d;
    if (readPosition < 0.0f)
        readPosition += static_cast<float>(delayLength);

    const float filtered = toneFilter(channel, readDelay(channel, readPosition));

    Taps taps;
    taps.tap = filtered * gateGain;
    taps.echoOut = pitchShift(pitchShifters[channel], shifterTaps, taps.tap, pitchMix, pitchStep);
    taps.revTap = reverseTap(channel, d, reverseMix);
    return taps;
}

// A shifter's ring moves on by a sample and its taps by the pitch step.
inline void sweep(int32_t& writePos, float& phase, float pitchStep)
{
    writePos = (writePos + 1) & shifterMask;
    float next = phase + pitchStep;
    while (next < 0.0f)
        next += 1.0f;
    while (next >= 1.0f)
        next -= 1.0f;
    phase = next;
}

// Two taps half a sweep apart glide through the ring at the pitch ratio; their
// sin² windows sum to 1 and silence each tap where it jumps back.
inline float EchoVoice::pitchShift(PitchShifter& shifter, const ShifterTaps& taps, float tap,
                                   float pitchMix, float pitchStep)
{
    shifter.buffer[shifter.writePos] = tap;
    sweep(shifter.writePos, shifter.phase, pitchStep);

    // Unheard, the shifter only keeps recording and sweeping.
    if (juce::exactlyEqual(pitchMix, 0.0f))
        return tap;

    const float a = readShifter(shifter.buffer, taps.indexA, taps.fractionA);
    const float b = readShifter(shifter.buffer, taps.indexB, taps.fractionB);

    // The second tap runs half a sweep behind, so its window is the first
    // one's complement: sin²(π(p + ½)) = 1 − sin²(πp).
    const float shifted = taps.window * a + (1.0f - taps.window) * b;
    return tap * (1.0f - pitchMix) + pitchMix * shifted;
}

// A reverse tap's phase moves on by a sample within its window.
inline void moveReversePhase(float& phase, float window)
{
    phase += 1.0f;
    if (phase >= window)
        phase -= window;
}

// Two sin²-windowed holds taken from around the channel's delay, half a
// window apart; each moves on by a window length when its phase wraps.
inline float EchoVoice::reverseTap(size_t channel, float channelDelay, float reverseMix)
{
    const float window = reverseWindow(channelDelay);
    float& phase = reversePhase[channel];
    moveReversePhase(phase, window);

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
    const float windowA = sinSquaredPi(qA / window);
    return windowA * heldSample(qA) + (1.0f - windowA) * heldSample(qB);
}

// One sample of the echo voice on both channels: each reads its line, filters,
// gates and pitch-shifts it and takes its reverse tap; the saturated feedback
// (crossed over by the bounce) and the new input are what goes back into the
// lines, and the wet mix of input, echo and cloud comes out.
inline StereoSample EchoVoice::step(const Controls& k, float pitchStep, bool stereo,
                                    bool shiftersInStep, StereoSample in, StereoSample cloud,
                                    float gateGain, LineFeedback& feedback)
{
    ShifterTaps tapsL, tapsR;
    if (!juce::exactlyEqual(k.pitchMix, 0.0f))
    {
        tapsL = shifterTaps(pitchShifters[0]);
        tapsR = shiftersInStep ? tapsL : shifterTaps(pitchShifters[1]);
    }
    const auto echoL = processChannel(0, k.delaySamples, k.spread, k.pitchMix, pitchStep, k.reverse,
                                      gateGain, tapsL);
    const auto echoR = stereo ? processChannel(1, k.delaySamples, k.spread, k.pitchMix, pitchStep,
                                               k.reverse, gateGain, tapsR)
                              : Taps{};

    const auto wetOf = [&k](float input, const Taps& echo)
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

// One sample's feedback into the lines at the write index, a tail's last
// bits set to zero, so that a line left alone falls silent.
inline void EchoVoice::writeFeedback(const LineFeedback& feedback, bool stereo)
{
    const auto at = static_cast<size_t>(delayWritePos);
    delayBuffer[0][at] = zeroBelowHearing(saturate(feedback.drive.left) + feedback.input.left);
    if (stereo)
        delayBuffer[1][at] =
            zeroBelowHearing(saturate(feedback.drive.right) + feedback.input.right);
}

// Whether a stretch's feedback may wait until the stretch ends, giving the
// same output as writing it sample by sample: true when, for a whole block
// with the controls held still, no read comes closer than a stretch behind
// the write index. The echo read stays at least d - 1 behind. The reverse tap
// reads trunc(d) + trunc(q) behind, with q below the larger of the window and
// the phase the block starts from (a phase left over from a longer window
// falls back by a window at each step); once that passes the line's length
// the read wraps round onto the newest samples, the very ones still waiting.
// Tested at these edges by the block-size differential test.
inline bool EchoVoice::feedbackMayWaitForStretch(const Controls& k, bool stereo) const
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
inline void EchoVoice::writeFeedback(const FeedbackStretch& stretch, bool stereo)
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
            saturated[i] = zeroBelowHearing(saturate(drive[i]) + input[i]);

        // The stretch may wrap around the end of the line.
        float* line = delayBuffer[channel].data();
        const int beforeEnd = std::min(count, delayLength - start);
        std::copy(saturated, saturated + beforeEnd, line + start);
        std::copy(saturated + beforeEnd, saturated + count, line);
    }
}
// Mirrors what step and advance move, sample by sample: a window moves only
// while the delay or spread glides, and in step the shifters sweep as one.
inline void EchoVoice::RestingClock::step()
{
    if (ramping)
    {
        const auto k = voice->nextControls();
        window[0] = voice->reverseWindow(0, k);
        window[1] = voice->reverseWindow(1, k);
    }
    engine::moveReversePhase(reversePhase[0], window[0]);
    sweep(shifterWritePos[0], shifterPhase[0], pitchStep);
    if (stereo)
    {
        engine::moveReversePhase(reversePhase[1], window[1]);
        if (!shiftersInStep)
            sweep(shifterWritePos[1], shifterPhase[1], pitchStep);
    }
}
} // namespace engine
