#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Runs one sample at a time, calling watch after each; returns the output.
template <typename Watch>
juce::AudioBuffer<float> runWatching(Engine& e, const juce::AudioBuffer<float>& input,
                                     Watch&& watch)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> output(input);
    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        juce::AudioBuffer<float> one(output.getArrayOfWritePointers(), output.getNumChannels(), i,
                                     1);
        e.processor.processBlock(one, midi);
        watch(i);
    }
    return output;
}
} // namespace

TEST(GrainCloud, SpawnsAtTheDensitysGapsWithBoundedEqualPowerGrains)
{
    struct Case
    {
        int preset;
        float grainSize;
        int shortestGap, longestGap;       // samples at 44100 Hz
        float shortestGrain, longestGrain; // seconds, before the history limit
    };
    const Case cases[] = {
        {3, 0.0f, 1764, 11025, 0.02f, 0.1f},  // Prism Flood: density 1, intervals 0 to +11
        {13, 1.0f, 1960, 12250, 0.15f, 0.6f}, // Solar Flare: density 0.9, intervals up to +36
    };
    const float sr = 44100.0f;

    for (const auto& c : cases)
    {
        Engine e(44100.0);
        e.set("preset", static_cast<float>(c.preset)).set("grainSize", c.grainSize);
        e.prepare();
        int previous = 0, spawns = 0, limitedGrains = 0;
        std::array<bool, 16> wasActive{};

        runWatching(e, noise(2, e.samples(20.0), 1),
                    [&](int)
                    {
                        const int countdown = e.probe.samplesToNextGrain();
                        if (countdown > previous)
                        {
                            ++spawns;
                            EXPECT_GE(countdown, c.shortestGap) << c.preset;
                            EXPECT_LE(countdown, c.longestGap) << c.preset;
                        }
                        previous = countdown;

                        for (size_t slot = 0; slot < 16; ++slot)
                        {
                            const auto& grain = e.probe.grains()[slot];
                            if (grain.active && !wasActive[slot])
                            {
                                // Spawned during the sample just run, before the
                                // write index moved on: how far back it starts.
                                const auto historyLength =
                                    static_cast<float>(e.probe.cloudLength());
                                float back = static_cast<float>(e.probe.cloudWritePos() - 1) -
                                             grain.readPosition;
                                if (back < 0.0f)
                                    back += historyLength;
                                EXPECT_GE(back, 0.5f * sr - 1.0f);
                                EXPECT_LE(back, 1.5f * sr + 1.0f);

                                const float length = 1.0f / grain.phaseIncrement;
                                const float limit = back * 0.9f / grain.rate;
                                EXPECT_NEAR(grain.gainLeft * grain.gainLeft +
                                                grain.gainRight * grain.gainRight,
                                            1.0f, 1e-6f);
                                EXPECT_LE(length, c.longestGrain * sr + 1.0f);
                                EXPECT_LE(length, limit + 1.0f); // never reads past its start
                                if (limit >= c.shortestGrain * sr)
                                    EXPECT_GE(length, c.shortestGrain * sr - 1.0f);
                                else
                                    ++limitedGrains;
                            }
                            wasActive[slot] = grain.active;
                        }
                    });
        EXPECT_GT(spawns, 50) << c.preset;
        if (c.preset == 13) // the +36 grains are cut short by the history limit
            EXPECT_GT(limitedGrains, 0);
    }
}

TEST(GrainCloud, VoicingsWithoutDensityNeverSpawn)
{
    Engine e(44100.0);
    e.set("preset", 1).set("cloudAmt", 1); // Glass Ping
    e.prepare();
    e.run(noise(2, e.samples(3.0), 2));
    for (const auto& grain : e.probe.grains())
        EXPECT_FALSE(grain.active);
}

TEST(GrainCloud, FullPoolDropsTheSpawnAndGrainsWrapAtTheHistoryEnd)
{
    Engine e(44100.0);
    e.set("preset", 3);
    e.prepare();
    for (auto& grain : e.probe.grains())
        grain = Grain{true, 100.0f, 1.0f, 0.0f, 1e-6f, 0.5f, 0.5f};
    e.probe.grains()[5].readPosition = static_cast<float>(e.probe.cloudLength()) - 0.5f;
    e.probe.samplesToNextGrain() = 1;

    e.run(silence(2, 1), 1);
    for (size_t slot = 0; slot < 16; ++slot)
        EXPECT_FLOAT_EQ(e.probe.grains()[slot].readPosition, slot == 5 ? 0.5f : 101.0f) << slot;
    EXPECT_GT(e.probe.samplesToNextGrain(), 0); // the next gap was drawn all the same
}

// One grain at the top of its window over a constant history: mono hears it
// at the fixed gain of 0.7, stereo at its own pan gains.
TEST(GrainCloud, MonoUsesTheFixedGainAndStereoThePanGains)
{
    struct Case
    {
        int channels;
        float expectedGrain; // the grain's share of channel 0 before the output stage
    };
    for (const auto& c : {Case{1, 0.7f * 0.5f}, Case{2, 0.6f * 0.5f}})
    {
        Engine e(44100.0, c.channels);
        // Glass Ping never spawns; no echo, reverb, glitch or rhythm in the way.
        e.set("preset", 1)
            .set("intensity", 1)
            .set("cloudAmt", 1)
            .set("echoAmt", 0)
            .set("reverbAmt", 0);
        e.set("glitch", 0).set("width", 1).set("stereo", 0);
        e.prepare();
        juce::AudioBuffer<float> dc(c.channels, e.samples(2.0));
        for (int ch = 0; ch < c.channels; ++ch)
            juce::FloatVectorOperations::fill(dc.getWritePointer(ch), 0.5f, dc.getNumSamples());
        e.run(dc);

        auto& grain = e.probe.grains()[0];
        grain = Grain{
            true, static_cast<float>(e.probe.cloudWritePos() - 20000), 1.0f, 0.5f, 1e-6f, 0.6f,
            0.8f};
        const auto out = e.run(silence(c.channels, 1), 1);

        // The reverb passes its input at twice its dry level, 1 - 0.3 x intensity.
        const float reverbDry = 2.0f * 0.7f;
        const float cloudLevel = 0.8f;
        EXPECT_NEAR(out.getSample(0, 0), reverbDry * cloudLevel * c.expectedGrain, 1e-4f)
            << c.channels;
        if (c.channels == 2)
            EXPECT_NEAR(out.getSample(1, 0), reverbDry * cloudLevel * 0.8f * 0.5f, 1e-4f);
        else
            for (float x : e.probe.cloudHistory(1))
                ASSERT_EQ(x, 0.0f);
    }
}

TEST(Glitch, BurstsRepeatWholeSlicesThatStartAndEndInSilence)
{
    Engine e(44100.0);
    e.set("glitch", 1).set("stutterAmt", 1).set("stutterLen", 0.5f);
    e.prepare();
    int bursts = 0, previousRemaining = 0, holes = 0, previousCountdown = 0;
    const float minLength = (0.002f + (0.01f - 0.002f) * 0.5f) * 44100.0f;
    const float maxLength = (0.02f + (0.1f - 0.02f) * 0.5f) * 44100.0f;

    runWatching(e, noise(2, e.samples(20.0), 3),
                [&](int)
                {
                    const int remaining = e.probe.stutterRemaining();
                    const int length = e.probe.stutterLength();
                    if (remaining > 0 && previousRemaining <= 0)
                    {
                        ++bursts;
                        EXPECT_EQ(remaining % length, 0);
                        EXPECT_GE(remaining / length, 2);
                        EXPECT_LE(remaining / length, 8);
                        EXPECT_GE(length, std::floor(minLength));
                        EXPECT_LE(length, std::ceil(maxLength));
                    }
                    // Each repeat's first and last samples have an envelope of exactly 0.
                    if (remaining < previousRemaining &&
                        (e.probe.stutterPos() == 1 || e.probe.stutterPos() == 0))
                        EXPECT_EQ(e.probe.stutterOut(0), 0.0f);
                    previousRemaining = remaining;

                    const int countdown = e.probe.gateCountdown();
                    if (countdown > previousCountdown + 1)
                    {
                        ++holes;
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
    for (const auto& c : {Case{0.0f, 1.0f, false}, Case{1.0f, 0.0f, true}})
    {
        Engine e(44100.0);
        e.set("glitch", c.glitch).set("stutterAmt", c.stutter);
        e.prepare();
        bool anyBurst = false, anyHole = false;
        runWatching(e, noise(2, e.samples(5.0), 4),
                    [&](int)
                    {
                        anyBurst = anyBurst || e.probe.stutterRemaining() > 0;
                        anyHole = anyHole || e.probe.gateCountdown() > 0;
                    });
        EXPECT_FALSE(anyBurst) << c.glitch << "/" << c.stutter;
        EXPECT_EQ(anyHole, c.holesExpected) << c.glitch << "/" << c.stutter;
    }
}

TEST(Glitch, ZeroGlitchPausesABurstThatResumesLater)
{
    Engine e(44100.0);
    e.set("glitch", 1).set("stutterLen", 1);
    e.prepare();
    juce::MidiBuffer midi;
    for (int guard = 0; guard < 200000 && e.probe.stutterRemaining() < 100; ++guard)
    {
        auto one = noise(2, 1, guard);
        e.processor.processBlock(one, midi);
    }
    const int paused = e.probe.stutterRemaining();
    ASSERT_GE(paused, 100);

    e.set("glitch", 0);
    e.run(noise(2, 4410, 5));
    EXPECT_EQ(e.probe.stutterRemaining(), paused);

    e.set("glitch", 1);
    e.run(noise(2, 10, 6), 10);
    EXPECT_EQ(e.probe.stutterRemaining(), paused - 10);
}

TEST(Glitch, HistoryAndDryCopyNeverCarryTheStutterOrTheCrusher)
{
    Engine e(44100.0);
    e.set("glitch", 1).set("crushAmt", 1).set("mix", 0);
    e.prepare();
    const auto input = noise(2, e.samples(3.0), 7);
    bool anyBurst = false;
    const auto output =
        runWatching(e, input, [&](int) { anyBurst = anyBurst || e.probe.stutterRemaining() > 0; });
    ASSERT_TRUE(anyBurst);

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        ASSERT_EQ(e.probe.cloudHistory(0)[static_cast<size_t>(i)], input.getSample(0, i));
        // At mix 0 the output is the dry copy, unity within float rounding.
        ASSERT_NEAR(output.getSample(0, i), input.getSample(0, i), 1e-6f);
    }
}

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
                          {0.05f, 0.5f, 32768.0f, 1, 0.02f}};
    for (const auto& c : cases)
    {
        Engine e;
        e.set("glitch", c.glitch).set("crushAmt", c.crush);
        e.prepare();
        const auto [levels, hold, amount] = e.probe.crusherSettings();
        EXPECT_EQ(levels, c.levels) << c.glitch;
        EXPECT_EQ(hold, c.hold) << c.glitch;
        EXPECT_NEAR(amount, c.amount, 1e-6f) << c.glitch;
    }
}

TEST(Crusher, HoldPatternRunsOnAcrossBlocks)
{
    // Without drift the result cannot depend on how the host cuts the blocks,
    // unless the crusher restarted its hold at each block.
    const auto input = noise(2, 44100, 8);
    juce::AudioBuffer<float> outputs[2];
    const int blockSizes[] = {37, 4096};
    for (int k = 0; k < 2; ++k)
    {
        Engine e(44100.0);
        e.set("glitch", 1)
            .set("crushAmt", 1)
            .set("stutterAmt", 0)
            .set("gateAmt", 0)
            .set("driftAmt", 0);
        e.prepare();
        outputs[k] = e.run(input, blockSizes[k]);
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR(outputs[0].getSample(ch, i), outputs[1].getSample(ch, i), 1e-5f) << i;
}

TEST(RhythmGate, PumpOpensTheFirstSixteenthOfEveryBeat)
{
    Engine e(48000.0);
    e.set("rhythmDepth", 1).set("rhythmPattern", 0);
    TestPlayHead head;
    head.bpm = 120.0;
    e.processor.setPlayHead(&head);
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
            ASSERT_GT(e.probe.rhythmGain(), 0.98f) << n;
        if (beatFraction > 0.3 && beatFraction < 0.99)
            ASSERT_LT(e.probe.rhythmGain(), 0.02f) << n;
    }
    e.processor.setPlayHead(nullptr);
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
        TestPlayHead head;
        head.bpm = 120.0;
        head.ppq = c.ppq;
        e.processor.setPlayHead(&head);
        e.prepare();
        auto input = noise(2, 2000, 9);
        const auto out = e.run(input, 2000);
        EXPECT_NEAR(e.probe.rhythmGain(), c.open ? 1.0f : 0.0f, 1e-3f) << c.ppq;
        if (!c.open) // the wet half is gated away; the dry half stays
            EXPECT_NEAR(out.getSample(0, 1999), 0.5f * input.getSample(0, 1999), 1e-5f);
        e.processor.setPlayHead(nullptr);
    }
}
