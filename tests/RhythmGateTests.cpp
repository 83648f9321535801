// The rhythm gate: its patterns over the bar, on the beat, and round it.
#include "TestHelpers.h"

#include <gtest/gtest.h>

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
    TestProcessor e(48000.0);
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
        TestProcessor e(48000.0);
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
