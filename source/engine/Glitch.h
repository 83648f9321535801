// The glitch step (stutter and gate)'s per-sample members, inline in the sample loop; only the
// block frame and Glitch.cpp include this.
#pragma once

#include "PluginProcessor.h"
#include "engine/EngineMath.h"

#include <algorithm>

// The stutter and gate decide together, drawing from the one random source
// in a fixed order; "Glitch" at 0 pauses both where they stand.
inline void DelayReverbProcessor::glitchStep(const BlockControls& c, engine::InlineRandom& draws,
                                             float& inL, float& inR)
{
    float mixTarget = 0.0f;
    float gateTargetValue = 1.0f;

    if (c.glitch > 0.0f)
    {
        if (stutterRemaining > 0)
        {
            --stutterRemaining;
            gateTargetValue = gateTarget(draws, c.gateChance, c.sampleRate);
            readStutter(c.numChannels, c.stutterFadeMax);
            mixTarget = 1.0f;
        }
        else
        {
            // An armed burst starts repeating on the next sample.
            if (draws.nextFloat() < c.stutterChance)
                armStutter(draws, c.sampleRate);
            gateTargetValue = gateTarget(draws, c.gateChance, c.sampleRate);
        }
    }

    stutterMix += c.onePole * (mixTarget - stutterMix);
    gateGain += c.onePole * (gateTargetValue - gateGain);

    inL = inL * (1.0f - stutterMix) + stutterOut[0] * stutterMix;
    if (c.numChannels >= 2)
        inR = inR * (1.0f - stutterMix) + stutterOut[1] * stutterMix;
}

// Holes of 10 to 60 ms; a new one can open only after the last has closed.
inline float DelayReverbProcessor::gateTarget(engine::InlineRandom& draws, float gateChance,
                                              float sampleRate)
{
    if (gateCountdown > 0)
    {
        --gateCountdown;
        return 0.0f;
    }

    if (draws.nextFloat() < gateChance)
    {
        const float r = draws.nextFloat();
        gateCountdown = engine::roundToEven((0.01f + (0.06f - 0.01f) * r) * sampleRate);
        return 0.0f;
    }

    return 1.0f;
}

// Every repeat rises linearly from 0 and falls back to exactly 0 at its last
// sample. (Dividing by the positive fade keeps order, so the nearer edge is
// found before the one division.)
inline void DelayReverbProcessor::readStutter(int numChannels, float fadeMax)
{
    const float fade = std::min(static_cast<float>(stutterLength) * 0.5f, fadeMax);
    const float edgeDistance = std::min(static_cast<float>(stutterPos),
                                        static_cast<float>(stutterLength - 1 - stutterPos));
    const float envelope = engine::clamp01(edgeDistance / fade);

    // The burst starts inside the history and is shorter than it, so the
    // read wraps at most once.
    int32_t index = stutterStart + stutterPos;
    while (index >= cloudLength)
        index -= cloudLength;
    stutterOut[0] = envelope * cloudBuffer[0][static_cast<size_t>(index)];
    if (numChannels >= 2)
        stutterOut[1] = envelope * cloudBuffer[1][static_cast<size_t>(index)];

    if (++stutterPos == stutterLength)
        stutterPos = 0;
}
