// The glitch step: stutter repeats of the input history and random gate holes
// in the echo. Its per-sample members are inline, to be inlined into the
// sample loop.
#pragma once

#include "engine/EngineMath.h"
#include "engine/InputHistory.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace engine
{
class GlitchStep
{
public:
    struct Controls
    {
        int numChannels = 0;
        float sampleRate = 0.0f;
        float glitch = 0.0f;
        float onePole = 0.0f; // the 2 ms glide of the stutter mix and the gate
        float stutterChance = 0.0f, gateChance = 0.0f;          // per sample
        float stutterFadeMax = 0.0f;                            // samples
        float stutterLengthMin = 0.0f, stutterLengthMax = 0.0f; // seconds
    };

    void prepare()
    {
        stutterRemaining = stutterPos = gateCountdown = 0;
        stutterOut[0] = stutterOut[1] = 0.0f;
        stutterMix = 0.0f;
        gateGain = 1.0f;
    }

    // One sample: the input, stuttered; gateGain is the gain of the echo's
    // gate for this sample.
    void process(const Controls& c, const InputHistory& history, InlineRandom& draws,
                 StereoSample& in);

    // Whether +0.0 in, from a silent history, gives +0.0 out: a repeat reads
    // silence before it is mixed in, and a finished one leaves a zero (of
    // either sign, which added to +0.0 gives +0.0). A slice held by a burst
    // that Glitch at 0 paused stays mixed in: its mix glides towards 0 but
    // stalls just above it (FTZ flushes the last steps), so that engine
    // keeps working.
    bool holdsSilence() const
    {
        return juce::exactlyEqual(stutterOut[0], 0.0f) && juce::exactlyEqual(stutterOut[1], 0.0f);
    }

    int32_t stutterRemaining = 0;
    int32_t stutterLength = 1;
    int32_t stutterStart = 0;
    int32_t stutterPos = 0;
    int32_t gateCountdown = 0;
    float stutterOut[2] = {0.0f, 0.0f};
    float stutterMix = 0.0f;
    float gateGain = 1.0f;

private:
    float gateTarget(InlineRandom& draws, float gateChance, float sampleRate);
    void armStutter(const Controls& c, const InputHistory& history, InlineRandom& draws);
    void readStutter(const InputHistory& history, int numChannels, float fadeMax);
};

// The stutter and gate decide together, drawing from the one random source
// in a fixed order; "Glitch" at 0 pauses both where they stand.
inline void GlitchStep::process(const Controls& c, const InputHistory& history, InlineRandom& draws,
                                StereoSample& in)
{
    float mixTarget = 0.0f;
    float gateTargetValue = 1.0f;

    if (c.glitch > 0.0f)
    {
        if (stutterRemaining > 0)
        {
            --stutterRemaining;
            gateTargetValue = gateTarget(draws, c.gateChance, c.sampleRate);
            readStutter(history, c.numChannels, c.stutterFadeMax);
            mixTarget = 1.0f;
        }
        else
        {
            // An armed burst starts repeating on the next sample.
            if (draws.nextFloat() < c.stutterChance)
                armStutter(c, history, draws);
            gateTargetValue = gateTarget(draws, c.gateChance, c.sampleRate);
        }
    }

    stutterMix += c.onePole * (mixTarget - stutterMix);
    gateGain += c.onePole * (gateTargetValue - gateGain);

    in.left = in.left * (1.0f - stutterMix) + stutterOut[0] * stutterMix;
    if (c.numChannels >= 2)
        in.right = in.right * (1.0f - stutterMix) + stutterOut[1] * stutterMix;
}

// Holes of 10 to 60 ms; a new one can open only after the last has closed.
inline float GlitchStep::gateTarget(InlineRandom& draws, float gateChance, float sampleRate)
{
    if (gateCountdown > 0)
    {
        --gateCountdown;
        return 0.0f;
    }

    if (draws.nextFloat() < gateChance)
    {
        const float r = draws.nextFloat();
        gateCountdown = roundToEven((0.01f + (0.06f - 0.01f) * r) * sampleRate);
        return 0.0f;
    }

    return 1.0f;
}

// Every repeat rises linearly from 0 and falls back to exactly 0 at its last
// sample. (Dividing by the positive fade keeps order, so the nearer edge is
// found before the one division.)
inline void GlitchStep::readStutter(const InputHistory& history, int numChannels, float fadeMax)
{
    const float fade = std::min(static_cast<float>(stutterLength) * 0.5f, fadeMax);
    const float edgeDistance = std::min(static_cast<float>(stutterPos),
                                        static_cast<float>(stutterLength - 1 - stutterPos));
    const float envelope = clamp01(edgeDistance / fade);

    // The burst starts inside the history and is shorter than it, so the
    // read wraps at most once.
    int32_t index = stutterStart + stutterPos;
    while (index >= history.cloudLength)
        index -= history.cloudLength;
    stutterOut[0] = envelope * history.cloudBuffer[0][static_cast<size_t>(index)];
    if (numChannels >= 2)
        stutterOut[1] = envelope * history.cloudBuffer[1][static_cast<size_t>(index)];

    if (++stutterPos == stutterLength)
        stutterPos = 0;
}
} // namespace engine
