/*
 * Checks the output stage through `TestProcessor`: a dry mix returns the input, zero width makes
 * both channels equal, and stereo at zero makes the stereo effects inaudible. Each test sets its
 * parameters by chaining `set`, calls `prepare`, and only then runs audio.
 */
#include "TestHelpers.h"

#include <gtest/gtest.h>

TEST(Output, DryMixReturnsTheInputInMonoAndStereo)
{
    for (const int channels : {1, 2})
    {
        TestProcessor e(44100.0, channels);
        // With mix at 0 and both the auto-pan and the rhythm gate turned off, nothing should reach
        // the output but the input.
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
    TestProcessor e;
    e.set("width", 0).set("spread", 1);
    e.prepare();
    const auto out = e.run(noise(2, 48000, 5));
    // The tolerance grows with the level: 1e-5 × (1 + |sample|), so a sample of 0.5 may differ
    // between channels by 1.5e-5.
    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_NEAR(out.getSample(0, i), out.getSample(1, i),
                    1e-5f * (1.0f + std::abs(out.getSample(0, i))));
}

TEST(Output, StereoAtZeroSwitchesSpreadBounceAndAutoPanOff)
{
    // The same voicing and width; one asks for every stereo effect, one for none.
    TestProcessor wide, plain;
    for (auto [e, amount] : {std::pair{&wide, 1.0f}, std::pair{&plain, 0.0f}})
    {
        e->set("preset", 1).set("stereo", 0).set("width", 1.5f);
        e->set("spread", amount).set("bounce", amount).set("autoPan", amount);
        e->prepare();
    }
    const auto input = noise(2, 96000, 6);
    const auto a = wide.run(input);
    const auto b = plain.run(input);
    // Exact equality: spread, bounce and auto-pan must change no sample at all once stereo is 0.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(a.getSample(ch, i), b.getSample(ch, i));
}
