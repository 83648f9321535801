// The reverb stage: the chunked reverb gives juce::Reverb's output bit for
// bit, whatever the rate, the block lengths (across its chunk edges and its
// lines' wrap points), the settings moving every block, freeze, mono and the
// denormal mode.
#include "engine/Freeverb.h"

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
// decay towards denormal values.
void fill(juce::Random& random, float* samples, int n, bool loud)
{
    for (int i = 0; i < n; ++i)
        samples[i] = loud ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
}
} // namespace

TEST(DriftingReverb, ChunkedReverbIsJuceReverbBitForBit)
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

        juce::Reverb reference;
        engine::Freeverb chunked;
        reference.setSampleRate(c.sampleRate);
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
                reference.setParameters(settings);
                chunked.setParameters(settings);
            }
            const bool loud = (block / 40) % 2 == 0;
            fill(random, expectedL.data(), n, loud);
            fill(random, expectedR.data(), n, loud);
            std::copy_n(expectedL.data(), n, gotL.data());
            std::copy_n(expectedR.data(), n, gotR.data());
            if (c.stereo)
            {
                reference.processStereo(expectedL.data(), expectedR.data(), n);
                chunked.processStereo(gotL.data(), gotR.data(), n);
            }
            else
            {
                reference.processMono(expectedL.data(), n);
                chunked.processMono(gotL.data(), n);
            }
            const auto bytes = sizeof(float) * static_cast<size_t>(n);
            mismatches += std::memcmp(expectedL.data(), gotL.data(), bytes) != 0;
            mismatches += c.stereo && std::memcmp(expectedR.data(), gotR.data(), bytes) != 0;
            samples += n;
            if (block == 300)
            {
                reference.reset();
                chunked.reset();
            }
        }
        EXPECT_EQ(mismatches, 0) << c.name << ", first differing block after " << samples
                                 << " samples";
        EXPECT_GT(samples, 100000) << c.name;
    }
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
