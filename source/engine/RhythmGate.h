#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace engine
{
// The 16-step gate on the wet signal, in sixteenth notes of the tempo. Its
// gain glides with the 2 ms one-pole; the output stage steps it per sample.
class RhythmGate
{
public:
    // Sixteenth-note patterns, one four-beat cycle each: PUMP, OFFBEAT,
    // STUTTER, SYNCOP.
    static constexpr int32_t rhythmPatterns[4][16] = {
        {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
        {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0},
        {1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1},
        {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
    };
    static constexpr int numPatterns = static_cast<int>(std::size(rhythmPatterns));

    struct Controls
    {
        int rhythmPattern = 0;
        float rhythmDepth = 0.0f;
        double ppq = 0.0; // the beat at the block's first sample
        double beatsPerSample = 0.0;
        float onePole = 0.0f;
    };

    void prepare() { rhythmGain = 1.0f; }

    // Where the gain glides to at a sample of the block.
    float target(const Controls& c, int sampleIndex) const
    {
        // At depth 0 every step opens fully: no need to find the step.
        if (juce::exactlyEqual(c.rhythmDepth, 0.0f))
            return 1.0f;

        const double beat = c.ppq + sampleIndex * c.beatsPerSample;
        // floor without a library call: truncate, then step down for negatives.
        auto step = static_cast<int64_t>(beat * 4.0);
        if (static_cast<double>(step) > beat * 4.0)
            --step;
        step &= 15;
        return rhythmPatterns[c.rhythmPattern][step] != 0 ? 1.0f : 1.0f - c.rhythmDepth;
    }

    // At depth 0 the gain glides towards 1, but in float its glide stalls a
    // hair short (0.9999971 at 48 kHz) once a step no longer changes it; from
    // then on it holds that gain exactly, sample after sample, as it does at 1.
    bool atRest(const Controls& c) const
    {
        return juce::exactlyEqual(c.rhythmDepth, 0.0f) &&
               juce::exactlyEqual(rhythmGain + c.onePole * (1.0f - rhythmGain), rhythmGain);
    }

    float rhythmGain = 1.0f;
};
} // namespace engine
