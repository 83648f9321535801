#include "TestHelpers.h"

#include <gtest/gtest.h>

TEST(Output, DryMixReturnsTheInputInMonoAndStereo)
{
    for (const int channels : {1, 2})
    {
        Engine e(44100.0, channels);
        e.set("mix", 0).set("width", 1).set("autoPan", 0).set("rhythmDepth", 0);
        e.prepare();
        const auto input = noise(channels, 44100, 4);
        const auto out = e.run(input, 333);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_NEAR(out.getSample(ch, i), input.getSample(ch, i), 1e-6f)
                    << channels << " ch, sample " << i;
    }
}

TEST(Output, ZeroWidthFoldsToMono)
{
    Engine e;
    e.set("width", 0).set("spread", 1);
    e.prepare();
    const auto out = e.run(noise(2, 48000, 5));
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_NEAR(out.getSample(0, i), out.getSample(1, i),
                    1e-5f * (1.0f + std::abs(out.getSample(0, i))));
}

TEST(Output, StereoAtZeroSwitchesSpreadBounceAndAutoPanOff)
{
    // The same voicing and width; one asks for every stereo effect, one for none.
    Engine wide, plain;
    for (auto [e, amount] : {std::pair{&wide, 1.0f}, std::pair{&plain, 0.0f}})
    {
        e->set("preset", 1).set("stereo", 0).set("width", 1.5f);
        e->set("spread", amount).set("bounce", amount).set("autoPan", amount);
        e->prepare();
    }
    const auto input = noise(2, 96000, 6);
    const auto a = wide.run(input);
    const auto b = plain.run(input);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(a.getSample(ch, i), b.getSample(ch, i));
}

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

// Each pattern's sixteenths over a four-beat cycle, also for beats before 0
// and far into a song; the closed steps fall to 1 - depth.
TEST(RhythmGate, PatternsOpenTheirStepsOfTheBar)
{
    const char* patterns[] = {"x...x...x...x...", "..x...x...x...x.", "xx.xx.xxxx.x.xxx",
                              "x..x..x..x..x..x"};
    engine::RhythmGate gate;
    for (int pattern = 0; pattern < engine::RhythmGate::numPatterns; ++pattern)
        for (const double bar : {0.0, -4.0, 4096.0})
            for (int step = 0; step < 16; ++step)
            {
                engine::RhythmGate::Controls c;
                c.rhythmPattern = pattern;
                c.rhythmDepth = 0.75f;
                c.ppq = bar + step * 0.25 + 0.1; // inside the step
                const bool open = patterns[pattern][step] == 'x';
                EXPECT_EQ(gate.target(c, 0), open ? 1.0f : 0.25f)
                    << pattern << ", bar " << bar << ", step " << step;
            }
}

TEST(RhythmGate, PumpOpensTheFirstSixteenthOfEveryBeat)
{
    Engine e(48000.0);
    e.set("rhythmDepth", 1).set("rhythmPattern", 0);
    auto& head = e.head;
    head.bpm = 120.0;
    e.prepare();
    juce::MidiBuffer midi;
    const int block = 48; // 1 ms
    for (int n = 0; n < 48000 * 3; n += block)
    {
        head.ppq = n / 24000.0;
        auto buffer = silence(2, block);
        e.processor.processBlock(buffer, midi);
        const double beatFraction = std::fmod((n + block) / 24000.0, 1.0);
        if (beatFraction > 0.05 && beatFraction < 0.24)
        {
            ASSERT_GT(e.probe.rhythm().rhythmGain, 0.98f) << n;
        }
        if (beatFraction > 0.3 && beatFraction < 0.99)
        {
            ASSERT_LT(e.probe.rhythm().rhythmGain, 0.02f) << n;
        }
    }
}

TEST(RhythmGate, StepsWrapAroundTheBarAndDepthZeroStaysOpen)
{
    struct Case
    {
        double ppq;
        float depth;
        bool open;
    };
    for (const auto& c : {Case{-0.25, 1.0f, false}, Case{4.0, 1.0f, true}, Case{-0.25, 0.0f, true}})
    {
        Engine e(48000.0);
        e.set("rhythmDepth", c.depth).set("rhythmPattern", 0).set("mix", 0.5f);
        auto& head = e.head;
        head.bpm = 120.0;
        head.ppq = c.ppq;
        e.prepare();
        auto input = noise(2, 2000, 9);
        const auto out = e.run(input, 2000);
        EXPECT_NEAR(e.probe.rhythm().rhythmGain, c.open ? 1.0f : 0.0f, 1e-3f) << c.ppq;
        if (!c.open) // the wet half is gated away; the dry half stays
        {
            EXPECT_NEAR(out.getSample(0, 1999), 0.5f * input.getSample(0, 1999), 1e-5f);
        }
    }
}
