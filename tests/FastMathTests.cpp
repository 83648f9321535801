/*
 * Checks the engine's fast math against the standard library over dense sweeps: the squared-sine
 * window, the tanh-like saturation and the phase sine. The inline random generator must reproduce
 * juce::Random's sequence draw for draw from the same seed.
 */
#include "TestHelpers.h"
#include "engine/EngineMath.h"

#include <gtest/gtest.h>

TEST(FastMath, WindowSaturationAndSineMatchTheLibraryOverTheirRange)
{
    float windowError = 0.0f, tanhError = 0.0f;
    for (int i = 0; i <= 1000000; ++i)
    {
        // A million steps cover 0 to 1 inclusive, the window's fast range.
        const float x = static_cast<float>(i) / 1000000.0f;
        const float s = std::sin(engine::pi * x);
        windowError = std::max(windowError, std::abs(engine::sinSquaredPi(x) - s * s));
    }
    for (int i = -2000000; i <= 2000000; ++i)
    {
        // i from -2,000,000 to 2,000,000 times 1e-5 sweeps x from -20 to 20.
        const float x = static_cast<float>(i) * 1e-5f;
        tanhError = std::max(tanhError, std::abs(engine::saturate(x) - std::tanh(x)));
    }
    float sineError = 0.0f;
    for (int i = 0; i <= 1000000; ++i)
    {
        // The phase runs over one whole turn, 0 to 2π.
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
    // Far beyond the swept range, saturation still settles at ±1.
    EXPECT_NEAR(engine::saturate(1e6f), 1.0f, 1e-6f);
    EXPECT_NEAR(engine::saturate(-1e6f), -1.0f, 1e-6f);
    // Outside 0..1 the window falls back to the library.
    EXPECT_FLOAT_EQ(engine::sinSquaredPi(1.25f), 0.5f);
}

// The sample loop's inline generator draws exactly what juce::Random draws.
TEST(FastMath, InlineRandomDrawsWhatJuceRandomDraws)
{
    // The seeds include zero, a negative value and a large 47-bit value.
    for (const juce::int64 seed : {0LL, 1LL, 1234LL, -77LL, 0x7fffffffffffLL})
    {
        juce::Random reference(seed);
        // Starts from the reference's current seed, so both generators begin in the same state.
        engine::InlineRandom draws{reference.getSeed()};
        for (int i = 0; i < 100000; ++i)
        {
            ASSERT_EQ(draws.nextFloat(), reference.nextFloat()) << seed << ", draw " << i;
            ASSERT_EQ(draws.nextInt(7), reference.nextInt(7)) << seed << ", draw " << i;
            // juce::Random draws from a range as start plus nextInt of its length, so 2 +
            // nextInt(7) must match the draw from 2 to 9.
            ASSERT_EQ(2 + draws.nextInt(7), reference.nextInt(juce::Range<int>(2, 9)));
        }
        // After 300,000 draws the internal states still agree.
        EXPECT_EQ(draws.seed, reference.getSeed());
    }
}
