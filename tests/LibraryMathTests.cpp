#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Runs a scenario through the shipped engine, and again through the engine
// built with the C library's window, saturation and sine (a program of its
// own, given the same 26 values); returns the largest difference between the
// two outputs.
float largestDifferenceFromLibraryMath(const std::vector<std::pair<const char*, float>>& settings)
{
    auto input = noise(2, 48000 * 2, 12, 0.8f); // two seconds of noise, four of silence
    input.setSize(2, 48000 * 6, true, true);

    TestProcessor e(48000.0);
    for (const auto& [id, value] : settings)
        e.set(id, value);
    e.prepare();
    const auto fast = e.run(input);

    juce::StringArray command{VANTRELFX_LIBRARY_MATH_RENDER, "OUT"};
    for (const auto& parameter : ids::table)
        command.add(
            juce::String(e.processor.parameters.getRawParameterValue(parameter.id)->load(), 9));
    const auto library = runRawAudioProgram(command, nullptr, 2, input.getNumSamples());

    float largest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(fast.getSample(ch, i) - library.getSample(ch, i)));
    return largest;
}
} // namespace

// The fast window, saturation and sines move the whole output by no more than
// a hair, measured against the engine built with the C library's.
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
