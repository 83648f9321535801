// The crusher: its levels, hold and amount as Glitch and Crush set them, and
// its hold pattern running on across blocks.
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// The crusher alone over the input, in blocks of 512, with the controls that
// "Glitch" and "Crush" give it.
juce::AudioBuffer<float> crushed(const juce::AudioBuffer<float>& input, float glitch, float crush,
                                 int blockSize = 512)
{
    DelayReverbProcessor processor;
    setPlainValue(processor, "glitch", glitch);
    setPlainValue(processor, "crushAmt", crush);
    const auto controls = stageControls(processor, 48000.0, input.getNumChannels()).crusher;

    engine::Crusher crusher;
    crusher.prepare();
    juce::AudioBuffer<float> output(input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block(output.getArrayOfWritePointers(), output.getNumChannels(),
                                       start, std::min(blockSize, output.getNumSamples() - start));
        crusher.process(block, output.getNumChannels(), controls);
    }
    return output;
}

float quantised(float x, float levels)
{
    return std::round(x * levels) / levels;
}
} // namespace

// Noise through the crusher, and the output read back: which resolution and
// which hold length explain every sample, and how much of the crushed signal
// is mixed in. Glitch sets the bits (16 down to 5) and the hold (1 to 11
// samples); Glitch and Crush the amount (at most 80 %).
TEST(Crusher, LevelsHoldAndAmountFollowGlitchAndCrush)
{
    struct Case
    {
        float glitch, crush;
        float levels;
        int hold;
        float amount;
    };
    const Case cases[] = {{0.3f, 1.0f, 8192.0f, 4, 0.24f},
                          {1.0f, 1.0f, 32.0f, 11, 0.8f},
                          {0.5f, 0.5f, 1024.0f, 6, 0.2f},
                          {0.05f, 0.5f, 32768.0f, 1, 0.02f}};
    const auto input = noise(1, 48000, 8);
    const int settled = 0; // the crusher has no glide

    for (const auto& c : cases)
    {
        const auto out = crushed(input, c.glitch, c.crush);
        const auto wetAt = [&input](int i) { return input.getSample(0, i); };
        const auto movedAt = [&](int i) { return out.getSample(0, i) - wetAt(i); };

        // The resolution, hold and hold phase that explain every sample: the
        // output lies on the line from the wet signal towards the value held
        // at the start of its hold.
        struct Explanation
        {
            float levels;
            int hold, phase;
        };
        std::vector<Explanation> explanations;
        for (float levels = 16.0f; levels <= 65536.0f; levels *= 2.0f)
            for (int hold = 1; hold <= 12; ++hold)
                for (int phase = 0; phase < hold; ++phase)
                {
                    bool all = true;
                    for (int i = settled + hold; all && i < input.getNumSamples(); ++i)
                    {
                        const int start = i - ((i - phase) % hold);
                        const float towards = quantised(wetAt(start), levels) - wetAt(i);
                        const float moved = movedAt(i);
                        // moved = amount x towards, for one amount in 0..1
                        all = std::abs(moved) <= std::abs(towards) + 1e-6f &&
                              moved * towards >= -1e-12f &&
                              (std::abs(towards) < 1e-4f ||
                               std::abs(moved / towards - c.amount) < 0.05f);
                    }
                    if (all)
                        explanations.push_back({levels, hold, phase});
                }
        ASSERT_EQ(explanations.size(), 1u) << c.glitch;
        const auto found = explanations[0];
        EXPECT_EQ(found.levels, c.levels) << c.glitch;
        EXPECT_EQ(found.hold, c.hold) << c.glitch;

        double amountSum = 0.0;
        int amountCount = 0;
        for (int i = settled + found.hold; i < input.getNumSamples(); ++i)
        {
            const int start = i - ((i - found.phase) % found.hold);
            const float towards = quantised(wetAt(start), found.levels) - wetAt(i);
            if (std::abs(towards) > 0.1f / found.levels)
            {
                amountSum += movedAt(i) / towards;
                ++amountCount;
            }
        }
        ASSERT_GT(amountCount, 1000) << c.glitch;
        EXPECT_NEAR(amountSum / amountCount, c.amount, 1e-3) << c.glitch;
    }

    // Crush at 0 leaves the wet signal untouched.
    const auto untouched = crushed(input, 1.0f, 0.0f);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ(untouched.getSample(0, i), input.getSample(0, i)) << i;
}

TEST(Crusher, HoldPatternRunsOnAcrossBlocks)
{
    // The result cannot depend on how the host cuts the blocks, unless the
    // crusher restarted its hold at each block.
    const auto input = noise(2, 44100, 8);
    const auto whole = crushed(input, 1.0f, 1.0f, input.getNumSamples());
    for (const int blockSize : {1, 37, 4096})
    {
        const auto cut = crushed(input, 1.0f, 1.0f, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ(cut.getSample(ch, i), whole.getSample(ch, i)) << blockSize << ", " << i;
    }
}
