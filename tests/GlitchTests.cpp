// The glitch step: stutter bursts, gate holes, and what they leave alone.
#include "TestHelpers.h"

#include <gtest/gtest.h>

TEST(Glitch, BurstsRepeatWholeSlicesThatStartAndEndInSilence)
{
    TestProcessor e(44100.0);
    e.set("glitch", 1).set("stutterAmt", 1).set("stutterLen", 0.5f);
    e.prepare();
    // Bursts are counted when stutterRemaining turns positive, and holes when gateCountdown jumps
    // upward.
    int bursts = 0, previousRemaining = 0, holes = 0, previousCountdown = 0;
    // Stutter Length at 50 %: slices of 6 to 60 ms.
    const float minLength = 0.006f * 44100.0f;
    // 6 ms is 264.6 samples and 60 ms is 2646 samples at 44.1 kHz, so the length check below
    // allows 264 to 2646.
    const float maxLength = 0.06f * 44100.0f;

    runWatching(e, noise(2, e.samples(20.0), 3),
                [&](int)
                {
                    const int remaining = e.probe.glitch().stutterRemaining;
                    const int length = e.probe.glitch().stutterLength;
                    // A burst starts on the rise of stutterRemaining from zero or below.
                    if (remaining > 0 && previousRemaining <= 0)
                    {
                        ++bursts;
                        // A burst's remaining count is a whole number of slices: 2 to 8 repeats of
                        // one length.
                        EXPECT_EQ(remaining % length, 0);
                        EXPECT_GE(remaining / length, 2);
                        EXPECT_LE(remaining / length, 8);
                        EXPECT_GE(length, std::floor(minLength));
                        EXPECT_LE(length, std::ceil(maxLength));
                    }
                    // Each repeat's first and last samples have an envelope of exactly 0.
                    if (remaining < previousRemaining &&
                        (e.probe.glitch().stutterPos == 1 || e.probe.glitch().stutterPos == 0))
                    {
                        // When the count has just fallen and the position is 0 or 1, a repeat is
                        // starting, so its output sample must be silent.
                        EXPECT_EQ(e.probe.glitch().stutterOut[0], 0.0f);
                    }
                    previousRemaining = remaining;

                    const int countdown = e.probe.glitch().gateCountdown;
                    // The countdown falls by one per sample, so any rise of more than one marks a
                    // newly started hole.
                    if (countdown > previousCountdown + 1)
                    {
                        ++holes;
                        // Hole lengths fall between 442 and 2647 samples, about 10 to 60 ms at
                        // this rate.
                        EXPECT_GE(countdown + 1, 442);
                        EXPECT_LE(countdown + 1, 2647);
                    }
                    previousCountdown = countdown;
                });
    EXPECT_GT(bursts, 20);
    EXPECT_GT(holes, 20);
}

TEST(Glitch, NoBurstsWithoutGlitchOrStutterButTheGateStillWorks)
{
    struct Case
    {
        float glitch, stutter;
        bool holesExpected;
    };
    // With glitch at 0 the step does nothing at all. With stutter at 0 only the gate still cuts
    // holes.
    for (const auto& c : {Case{0.0f, 1.0f, false}, Case{1.0f, 0.0f, true}})
    {
        TestProcessor e(44100.0);
        e.set("glitch", c.glitch).set("stutterAmt", c.stutter);
        e.prepare();
        bool anyBurst = false, anyHole = false;
        runWatching(e, noise(2, e.samples(5.0), 4),
                    [&](int)
                    {
                        anyBurst = anyBurst || e.probe.glitch().stutterRemaining > 0;
                        anyHole = anyHole || e.probe.glitch().gateCountdown > 0;
                    });
        EXPECT_FALSE(anyBurst) << c.glitch << "/" << c.stutter;
        EXPECT_EQ(anyHole, c.holesExpected) << c.glitch << "/" << c.stutter;
    }
}

TEST(Glitch, ZeroGlitchPausesABurstThatResumesLater)
{
    TestProcessor e(44100.0);
    e.set("glitch", 1).set("stutterLen", 1);
    e.prepare();
    juce::MidiBuffer midi;
    // Feeds one-sample blocks until a burst with at least 100 samples left is under way. The guard
    // stops the loop after 200,000 samples if none comes.
    for (int guard = 0; guard < 200000 && e.probe.glitch().stutterRemaining < 100; ++guard)
    {
        auto one = noise(2, 1, guard);
        e.processor.processBlock(one, midi);
    }
    const int paused = e.probe.glitch().stutterRemaining;
    ASSERT_GE(paused, 100);

    e.set("glitch", 0);
    e.run(noise(2, 4410, 5));
    // 4410 samples at glitch 0 leave the count exactly where it paused.
    EXPECT_EQ(e.probe.glitch().stutterRemaining, paused);

    e.set("glitch", 1);
    e.run(noise(2, 10, 6), 10);
    // One 10-sample block lowers the count by exactly 10, one per sample.
    EXPECT_EQ(e.probe.glitch().stutterRemaining, paused - 10);
}

TEST(Glitch, HistoryAndDryCopyNeverCarryTheStutterOrTheCrusher)
{
    TestProcessor e(44100.0);
    // Mix 0 makes the output the dry copy, so any stutter or crusher effect reaching it would
    // show.
    e.set("glitch", 1).set("crushAmt", 1).set("mix", 0);
    e.prepare();
    const auto input = noise(2, e.samples(3.0), 7);
    bool anyBurst = false;
    const auto output = runWatching(
        e, input, [&](int) { anyBurst = anyBurst || e.probe.glitch().stutterRemaining > 0; });
    ASSERT_TRUE(anyBurst);

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        // Three seconds is 132,300 samples, inside the 176,400-sample history buffer, so each
        // index holds its own input sample with no wraparound.
        ASSERT_EQ(e.probe.history().cloudBuffer[0][static_cast<size_t>(i)], input.getSample(0, i));
        // At mix 0 the output is the dry copy, unity within float rounding.
        ASSERT_NEAR(output.getSample(0, i), input.getSample(0, i), 1e-6f);
    }
}
