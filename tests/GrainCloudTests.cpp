// The grain cloud: spawn gaps, grain lengths and reach, pool and wrap, pan gains.
#include "TestHelpers.h"

#include <gtest/gtest.h>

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
        TestProcessor e(44100.0);
        e.set("preset", static_cast<float>(c.preset)).set("grainSize", c.grainSize);
        e.prepare();
        int previous = 0, spawns = 0, measured = 0, limitedGrains = 0;

        // Each grain followed from its spawn: where it starts, how long it
        // sounds and how far it reads.
        struct Life
        {
            bool active = false;
            float back = 0.0f, start = 0.0f, rate = 1.0f;
            int samples = 0;
        };
        std::array<Life, 16> lives{};

        runWatching(e, noise(2, e.samples(20.0), 1),
                    [&](int)
                    {
                        const int countdown = e.probe.cloud().samplesToNextGrain;
                        if (countdown > previous)
                        {
                            ++spawns;
                            EXPECT_GE(countdown, c.shortestGap) << c.preset;
                            EXPECT_LE(countdown, c.longestGap) << c.preset;
                        }
                        previous = countdown;

                        for (size_t slot = 0; slot < 16; ++slot)
                        {
                            const auto& grain = e.probe.cloud().grains[slot];
                            auto& life = lives[slot];
                            if (grain.active && !life.active)
                            {
                                // Spawned during the sample just run, before the
                                // write index moved on: how far back it starts.
                                life = {true, 0.0f, grain.readPosition, grain.rate, 1};
                                life.back =
                                    static_cast<float>(e.probe.history().cloudWritePos - 1) -
                                    grain.readPosition;
                                if (life.back < 0.0f)
                                    life.back += static_cast<float>(e.probe.history().cloudLength);
                                EXPECT_GE(life.back, 0.5f * sr - 1.0f);
                                EXPECT_LE(life.back, 1.5f * sr + 1.0f);
                                EXPECT_NEAR(grain.gainLeft * grain.gainLeft +
                                                grain.gainRight * grain.gainRight,
                                            1.0f, 1e-6f);
                            }
                            else if (grain.active)
                                ++life.samples;
                            else if (life.active)
                            {
                                // It has finished: it sounded for life.samples and
                                // never reached what was recorded after it started.
                                life.active = false;
                                ++measured;
                                const float length = static_cast<float>(life.samples);
                                EXPECT_LE(length, c.longestGrain * sr + 1.0f) << c.preset;
                                EXPECT_LT(length * life.rate, life.back) << c.preset;
                                if (length >= c.shortestGrain * sr - 1.0f)
                                    continue;
                                // Only a grain reading fast from close behind is cut short.
                                EXPECT_GT(c.shortestGrain * sr * life.rate, 0.9f * life.back)
                                    << c.preset;
                                ++limitedGrains;
                            }
                        }
                    });
        EXPECT_GT(spawns, 50) << c.preset;
        EXPECT_GT(measured, 50) << c.preset;
        if (c.preset == 13) // the +36 grains are cut short by the history limit
        {
            EXPECT_GT(limitedGrains, 0);
        }
    }
}

TEST(GrainCloud, VoicingsWithoutDensityNeverSpawn)
{
    TestProcessor e(44100.0);
    e.set("preset", 1).set("cloudAmt", 1); // Glass Ping
    e.prepare();
    e.run(noise(2, e.samples(3.0), 2));
    for (const auto& grain : e.probe.cloud().grains)
        EXPECT_FALSE(grain.active);
}

TEST(GrainCloud, FullPoolDropsTheSpawnAndGrainsWrapAtTheHistoryEnd)
{
    TestProcessor e(44100.0);
    e.set("preset", 3);
    e.prepare();
    for (auto& grain : e.probe.cloud().grains)
        grain = engine::Grain{true, 100.0f, 1.0f, 0.0f, 1e-6f, 0.5f, 0.5f};
    e.probe.cloud().grains[5].readPosition =
        static_cast<float>(e.probe.history().cloudLength) - 0.5f;
    e.probe.cloud().samplesToNextGrain = 1;

    e.run(silence(2, 1), 1);
    for (size_t slot = 0; slot < 16; ++slot)
        EXPECT_FLOAT_EQ(e.probe.cloud().grains[slot].readPosition, slot == 5 ? 0.5f : 101.0f)
            << slot;
    EXPECT_GT(e.probe.cloud().samplesToNextGrain, 0); // the next gap was drawn all the same
}

// One grain at the top of its window over a constant history: mono hears it
// at the fixed gain of 0.7, stereo at its own pan gains.
TEST(GrainCloud, MonoUsesTheFixedGainAndStereoThePanGains)
{
    engine::InputHistory history;
    history.prepare(44100);
    for (auto& channel : history.cloudBuffer)
        std::fill(channel.begin(), channel.end(), 0.5f);

    for (const bool mono : {true, false})
    {
        engine::GrainCloud cloud;
        cloud.prepare();
        cloud.grains[0] = engine::Grain{true, 20000.0f, 1.0f, 0.5f, 1e-6f, 0.6f, 0.8f};
        uint32_t active = cloud.activeGrainMask();
        engine::StereoSample sum;
        cloud.render(history, mono, active, sum);
        EXPECT_FLOAT_EQ(sum.left, (mono ? 0.7f : 0.6f) * 0.5f) << mono;
        EXPECT_FLOAT_EQ(sum.right, mono ? 0.0f : 0.8f * 0.5f) << mono;
    }
}

// A mono processor never touches the second channel of its history.
TEST(GrainCloud, MonoRecordsOneChannelOfHistory)
{
    TestProcessor e(44100.0, 1);
    e.set("preset", 3).set("cloudAmt", 1);
    e.prepare();
    e.run(noise(1, e.samples(1.0), 3));
    for (float x : e.probe.history().cloudBuffer[1])
        ASSERT_EQ(x, 0.0f);
}
