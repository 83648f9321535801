#include "TestHelpers.h"
#include "engine/EngineMath.h"

#include <gtest/gtest.h>

namespace
{
// Runs a scenario with the fast window, saturation and sine, then again with the C
// library's, and returns the largest difference between the two outputs.
float largestDifferenceFromLibraryMath(const std::vector<std::pair<const char*, float>>& settings)
{
    auto input = noise(2, 48000 * 2, 12, 0.8f); // two seconds of noise, four of silence
    input.setSize(2, 48000 * 6, true, true);

    juce::AudioBuffer<float> outputs[2];
    for (const bool library : {false, true})
    {
        engine::useLibraryMath = library;
        Engine e(48000.0);
        for (const auto& [id, value] : settings)
            e.set(id, value);
        e.prepare();
        outputs[library ? 1 : 0] = e.run(input);
    }
    engine::useLibraryMath = false;

    float largest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            largest = std::max(largest,
                               std::abs(outputs[0].getSample(ch, i) - outputs[1].getSample(ch, i)));
    return largest;
}
} // namespace

TEST(FastMath, WindowSaturationAndSineMatchTheLibraryOverTheirRange)
{
    float windowError = 0.0f, tanhError = 0.0f;
    for (int i = 0; i <= 1000000; ++i)
    {
        const float x = static_cast<float>(i) / 1000000.0f;
        const float s = std::sin(engine::pi * x);
        windowError = std::max(windowError, std::abs(engine::sinSquaredPi(x) - s * s));
    }
    for (int i = -2000000; i <= 2000000; ++i)
    {
        const float x = static_cast<float>(i) * 1e-5f;
        tanhError = std::max(tanhError, std::abs(engine::saturate(x) - std::tanh(x)));
    }
    float sineError = 0.0f;
    for (int i = 0; i <= 1000000; ++i)
    {
        const float x = engine::twoPi * static_cast<float>(i) / 1000000.0f;
        sineError = std::max(sineError, std::abs(engine::sinOfPhase(x) - std::sin(x)));
    }
    EXPECT_LT(sineError, 4e-7f);
    // The auto-pan at rest: the fast gain at π/4 is the library's, bit for bit.
    EXPECT_EQ(engine::sinNearZero(engine::quarterPi) * engine::sqrtTwo,
              std::cos(engine::quarterPi) * engine::sqrtTwo);
    EXPECT_EQ(engine::sinNearZero(engine::quarterPi) * engine::sqrtTwo,
              std::sin(engine::quarterPi) * engine::sqrtTwo);

    EXPECT_LT(windowError, 4e-7f);
    EXPECT_LT(tanhError, 5e-7f);
    EXPECT_NEAR(engine::saturate(1e6f), 1.0f, 1e-6f);
    EXPECT_NEAR(engine::saturate(-1e6f), -1.0f, 1e-6f);
    // Outside 0..1 the window falls back to the library.
    EXPECT_FLOAT_EQ(engine::sinSquaredPi(1.25f), 0.5f);
}

TEST(FastMath, OutputStaysCloseToLibraryMath)
{
    struct Scenario
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
        float bound;
    };
    // The crusher is off: its quantiser turns any difference at a rounding
    // edge into a whole step. At full intensity a bright shelf drives the
    // loop into the saturation on every pass, and each pass recirculates the
    // last float rounding differences, so that case gets twice the margin.
    const Scenario scenarios[] = {
        {"defaults without glitch", {{"glitch", 0}}, 1e-5f},
        {"dark pitched voicing",
         {{"preset", 11}, {"intensity", 1}, {"glitch", 0}, {"revAmt", 0.5f}},
         1e-5f},
        {"auto-pan under the rhythm gate",
         {{"glitch", 0}, {"autoPan", 1}, {"rhythmDepth", 1}, {"width", 1.5f}},
         1e-5f},
        {"bright pitched loop at full",
         {{"preset", 13}, {"intensity", 1}, {"glitch", 0}, {"revAmt", 1}, {"spread", 1}},
         2e-5f},
    };
    for (const auto& s : scenarios)
    {
        const float difference = largestDifferenceFromLibraryMath(s.settings);
        std::cout << "  " << s.name << ": largest difference " << difference << std::endl;
        EXPECT_LT(difference, s.bound) << s.name;
    }
}

// The sample loop's inline generator draws exactly what juce::Random draws.
TEST(FastMath, InlineRandomDrawsWhatJuceRandomDraws)
{
    for (const juce::int64 seed : {0LL, 1LL, 1234LL, -77LL, 0x7fffffffffffLL})
    {
        juce::Random reference(seed);
        engine::InlineRandom draws{reference.getSeed()};
        for (int i = 0; i < 100000; ++i)
        {
            ASSERT_EQ(draws.nextFloat(), reference.nextFloat()) << seed << ", draw " << i;
            ASSERT_EQ(draws.nextInt(7), reference.nextInt(7)) << seed << ", draw " << i;
            ASSERT_EQ(2 + draws.nextInt(7), reference.nextInt(juce::Range<int>(2, 9)));
        }
        EXPECT_EQ(draws.seed, reference.getSeed());
    }
}
