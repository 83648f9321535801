// The reverb stage: the chunked reverb gives exactly what running it a sample
// at a time gives, whatever the rate, the block lengths (across its chunk
// edges and its lines' wrap points), the settings moving every block, freeze,
// mono and the denormal mode; it stays within 100 dB of juce::Reverb for
// every voicing; its tail ends in true silence, where resting changes nothing.
#include "engine/Freeverb.h"
#include "engine/PresetInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct Case
{
    const char* name;
    double sampleRate;
    bool stereo;
    bool flushDenormals;
};

juce::Reverb::Parameters randomSettings(juce::Random& random)
{
    juce::Reverb::Parameters settings;
    settings.roomSize = random.nextFloat();
    settings.damping = random.nextFloat();
    settings.wetLevel = random.nextFloat();
    settings.dryLevel = random.nextFloat();
    settings.width = random.nextFloat();
    // Frozen now and then, for a few blocks.
    settings.freezeMode = random.nextInt(8) == 0 ? 1.0f : 0.0f;
    return settings;
}

// Noise in bursts with silences between them long enough for the tail to
// reach the smallest values.
void fill(juce::Random& random, float* samples, int n, bool loud)
{
    for (int i = 0; i < n; ++i)
        samples[i] = loud ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
}

void process(engine::Freeverb& reverb, float* left, float* right, int n, bool stereo)
{
    if (stereo)
        reverb.processStereo(left, right, n);
    else
        reverb.processMono(left, n);
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b, int n)
{
    return std::memcmp(a.data(), b.data(), sizeof(float) * static_cast<size_t>(n)) == 0;
}
} // namespace

TEST(DriftingReverb, ChunksGiveWhatASampleAtATimeGives)
{
    const Case cases[] = {
        {"stereo 48 kHz", 48000.0, true, true},
        {"stereo 44.1 kHz, denormals kept", 44100.0, true, false},
        {"mono 48 kHz", 48000.0, false, true},
        {"stereo 1 kHz (lines shorter than a chunk)", 1000.0, true, true},
        {"stereo 22.05 kHz", 22050.0, true, true},
        {"stereo 192 kHz", 192000.0, true, true},
        {"mono 96 kHz, denormals kept", 96000.0, false, false},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<juce::ScopedNoDenormals> flush;
        if (c.flushDenormals)
            flush = std::make_unique<juce::ScopedNoDenormals>();

        engine::Freeverb bySample, chunked;
        bySample.setSampleRate(c.sampleRate);
        chunked.setSampleRate(c.sampleRate);

        juce::Random random(42);
        std::vector<float> expectedL(5000), expectedR(5000), gotL(5000), gotR(5000);
        int samples = 0, mismatches = 0;
        for (int block = 0; block < 600 && mismatches == 0; ++block)
        {
            // Lengths from 1 to past the longest line at 48 kHz.
            const int n =
                random.nextInt(8) == 0 ? 1 + random.nextInt(5000) : 1 + random.nextInt(600);
            if (random.nextInt(3) == 0)
            {
                const auto settings = randomSettings(random);
                bySample.setParameters(settings);
                chunked.setParameters(settings);
            }
            const bool loud = (block / 40) % 2 == 0;
            fill(random, expectedL.data(), n, loud);
            fill(random, expectedR.data(), n, loud);
            std::copy_n(expectedL.data(), n, gotL.data());
            std::copy_n(expectedR.data(), n, gotR.data());
            for (int i = 0; i < n; ++i)
                process(bySample, &expectedL[static_cast<size_t>(i)],
                        &expectedR[static_cast<size_t>(i)], 1, c.stereo);
            process(chunked, gotL.data(), gotR.data(), n, c.stereo);
            mismatches += !sameBits(expectedL, gotL, n);
            mismatches += c.stereo && !sameBits(expectedR, gotR, n);
            samples += n;
            if (block == 300)
            {
                bySample.reset();
                chunked.reset();
            }
        }
        EXPECT_EQ(mismatches, 0) << c.name << ", first differing block after " << samples
                                 << " samples";
        EXPECT_GT(samples, 100000) << c.name;
    }
}

// Each voicing's room, drifting as far as the engine drifts it, with freeze
// now and then, over 45 s of full-scale noise in bursts: juce::Reverb's
// output, give or take 100 dB under its peak (frozen tails, where JUCE's
// rounding adds up, come to -110 dB). Its tail then circles on at about
// -120 dBFS; ours is silent within half a minute.
TEST(DriftingReverb, StaysWithinOneHundredDecibelsOfJuceReverbAndThenFallsSilent)
{
    juce::ScopedNoDenormals flush;
    for (size_t voicing = 0; voicing < std::size(engine::voicings); ++voicing)
    {
        const auto& row = engine::voicings[voicing];
        juce::Reverb reference;
        engine::Freeverb ours;
        reference.setSampleRate(48000.0);
        ours.setSampleRate(48000.0);

        juce::Random random(static_cast<juce::int64>(voicing));
        std::vector<float> refL(512), refR(512), ourL(512), ourR(512);
        float peak = 0.0f, largestDifference = 0.0f, referenceTail = 0.0f, ourTail = 0.0f;
        const int blocks = 48000 * 90 / 512;
        for (int block = 0; block < blocks; ++block)
        {
            juce::Reverb::Parameters settings;
            settings.roomSize =
                std::clamp(row.roomSize + 0.09f * std::sin(block * 0.01f), 0.0f, 1.0f);
            settings.damping = row.damping;
            settings.wetLevel = row.reverbLevel;
            settings.dryLevel = 0.7f;
            settings.freezeMode = block % 700 > 650 && block < blocks / 2 ? 1.0f : 0.0f;
            reference.setParameters(settings);
            ours.setParameters(settings);

            const bool loud = block < blocks / 2 && (block / 400) % 2 == 0;
            fill(random, refL.data(), 512, loud);
            fill(random, refR.data(), 512, loud);
            ourL = refL;
            ourR = refR;
            reference.processStereo(refL.data(), refR.data(), 512);
            ours.processStereo(ourL.data(), ourR.data(), 512);

            for (size_t i = 0; i < 512; ++i)
            {
                peak = std::max({peak, std::abs(refL[i]), std::abs(refR[i])});
                largestDifference = std::max(
                    {largestDifference, std::abs(refL[i] - ourL[i]), std::abs(refR[i] - ourR[i])});
                if (block > blocks - 48000 * 10 / 512)
                {
                    referenceTail = std::max({referenceTail, std::abs(refL[i]), std::abs(refR[i])});
                    ourTail = std::max({ourTail, std::abs(ourL[i]), std::abs(ourR[i])});
                }
            }
        }
        EXPECT_LE(largestDifference, 1.0e-5f * peak) << "voicing " << voicing;
        EXPECT_GT(referenceTail, 0.0f) << "voicing " << voicing;
        EXPECT_EQ(ourTail, 0.0f) << "voicing " << voicing;
        EXPECT_TRUE(ours.holdsSilence(true)) << "voicing " << voicing;
    }
}

// Once silent, resting for a stretch gives the silence processing gives and
// leaves the reverb where processing would: the next sound comes out the
// same, bit for bit.
TEST(DriftingReverb, RestingOnSilenceChangesNothingAfter)
{
    juce::ScopedNoDenormals flush;
    for (const bool stereo : {true, false})
    {
        engine::Freeverb resting, processing;
        for (auto* reverb : {&resting, &processing})
            reverb->setSampleRate(44100.0);

        juce::Random random(9);
        std::vector<float> a(700), b(700), c(700), d(700);
        int mismatches = 0;
        const auto both = [&](int n, bool loud, bool rest)
        {
            fill(random, a.data(), n, loud);
            fill(random, b.data(), n, loud);
            c = a;
            d = b;
            if (rest)
            {
                auto clock = resting.restingClock(stereo);
                for (int i = 0; i < n; ++i)
                    clock.step();
                resting.resume(clock, n);
            }
            else
                process(resting, a.data(), b.data(), n, stereo);
            process(processing, c.data(), d.data(), n, stereo);
            mismatches += !sameBits(a, c, n) || (stereo && !sameBits(b, d, n));
        };

        for (int block = 0; block < 100; ++block)
            both(700, true, false);
        for (int block = 0; block < 10000 && !resting.holdsSilence(stereo); ++block)
            both(700, false, false);
        ASSERT_TRUE(resting.holdsSilence(stereo)) << stereo;

        // Rest through blocks of every length, the smoothers gliding towards
        // new settings meanwhile, then hear noise again.
        for (int block = 0; block < 60; ++block)
        {
            if (block % 7 == 0)
            {
                const auto settings = randomSettings(random);
                resting.setParameters(settings);
                processing.setParameters(settings);
            }
            both(1 + random.nextInt(700), false, true);
        }
        for (int block = 0; block < 50; ++block)
            both(700, true, false);
        EXPECT_EQ(mismatches, 0) << (stereo ? "stereo" : "mono");
    }
}

// Mono blocks run only the left lines: the right ones keep what they held,
// so a reverb silent in mono does not hold silence in stereo.
TEST(DriftingReverb, SilenceIsJudgedForTheChannelsThatRun)
{
    juce::ScopedNoDenormals flush;
    engine::Freeverb reverb;
    reverb.setSampleRate(48000.0);
    juce::Random random(5);
    std::vector<float> left(512), right(512);
    for (int block = 0; block < 100; ++block)
    {
        fill(random, left.data(), 512, true);
        fill(random, right.data(), 512, true);
        reverb.processStereo(left.data(), right.data(), 512);
    }
    for (int block = 0; block < 10000 && !reverb.holdsSilence(false); ++block)
    {
        fill(random, left.data(), 512, false);
        reverb.processMono(left.data(), 512);
    }
    EXPECT_TRUE(reverb.holdsSilence(false));
    EXPECT_FALSE(reverb.holdsSilence(true));
}

// Below the rates the engine runs at, where juce::Reverb's shortest lines
// have no length, the chunked reverb still runs through every block.
TEST(DriftingReverb, ChunkedReverbRunsAtRatesJuceReverbCannot)
{
    for (const double sampleRate : {1.0, 50.0, 195.0})
    {
        engine::Freeverb chunked;
        chunked.setSampleRate(sampleRate);
        juce::Random random(7);
        std::vector<float> left(4096), right(4096);
        fill(random, left.data(), 4096, true);
        fill(random, right.data(), 4096, true);
        chunked.processStereo(left.data(), right.data(), 4096);
        chunked.processMono(left.data(), 4096);
        EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float x) { return std::isfinite(x); }))
            << sampleRate;
    }
}
