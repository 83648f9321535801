#include "TestHelpers.h"
#include "FormatRender.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// The LV2 bundle over the input, run by the tests' lilv host.
juce::AudioBuffer<float> lv2Render(const juce::AudioBuffer<float>& input, const Settings& settings,
                                   bool longBlockLength = false, int blockLength = block)
{
    juce::StringArray command{VANTRELFX_LV2_RENDER,
                              VANTRELFX_LV2_BUNDLE,
                              "IN",
                              "OUT",
                              juce::String(input.getNumSamples()),
                              juce::String(rate)};
    if (longBlockLength)
        command.insert(1, "--long");
    command.insert(1, "--block");
    command.insert(2, juce::String(blockLength));
    for (const auto& [id, value] : settings)
        command.add(juce::String(id) + "=" + juce::String(value, 9));
    return runRawAudioProgram(command, &input, 2, input.getNumSamples());
}
} // namespace

// The LV2 that DPF wraps around the engine, loaded and run by a real LV2 host
// (lilv) at 512-sample blocks, gives what the engine gives with the same
// values, bit for bit. The settings keep the random draws out of the sound
// (no cloud, no stutter or gate holes), since the two runs draw from
// different seeds.
TEST(Lv2, RendersWhatTheEngineRenders)
{
    struct Case
    {
        const char* name;
        Settings settings;
    };
    const Case cases[] = {
        {"defaults", {{"glitch", 0}, {"cloudAmt", 0}}},
        {"bright pitched loop reversed and spread",
         {{"preset", 13}, {"glitch", 0}, {"cloudAmt", 0}, {"revAmt", 1}, {"spread", 1}}},
        {"crushed, gated to a pattern, panning",
         {{"preset", 6},
          {"glitch", 1},
          {"stutterAmt", 0},
          {"gateAmt", 0},
          {"cloudAmt", 0},
          {"rhythmDepth", 1},
          {"rhythmPattern", 2},
          {"autoPan", 1},
          {"width", 1.6f}}},
        {"synced and frozen",
         {{"glitch", 0}, {"cloudAmt", 0}, {"tempoSync", 1}, {"division", 1}, {"freeze", 1}}},
    };
    auto input = noise(2, 48000 * 2, 21, 0.8f);
    input.setSize(2, 48000 * 3, true, true);

    for (const auto& c : cases)
    {
        const auto expected = engineRender(input, c.settings);
        const auto hosted = lv2Render(input, c.settings);
        EXPECT_TRUE(sameSamples(hosted, expected, 2)) << c.name;
    }
}

// Whatever the block size the host runs it at, the LV2 gives what the engine
// gives at 512. The reverb's drift (it moves once a block) and the rhythm gate
// (with no transport, its beat runs on a block at a time) stay out, as in the
// CLAP's test.
TEST(Lv2, RendersTheSameAtAnyBlockSize)
{
    const Settings settings{{"preset", 13},  {"glitch", 1},   {"stutterAmt", 0}, {"gateAmt", 0},
                            {"cloudAmt", 0}, {"driftAmt", 0}, {"revAmt", 1},     {"spread", 1},
                            {"bounce", 1},   {"autoPan", 1}};
    auto input = noise(2, 48000, 23, 0.8f);
    input.setSize(2, 48000 * 2, true, true);

    const auto expected = engineRender(input, settings);

    for (const int blockLength : {1, 37, 4096})
        EXPECT_TRUE(sameSamples(lv2Render(input, settings, false, blockLength), expected, 2))
            << "blocks of " << blockLength;
}

// Hosts tell the largest block as a 32-bit integer or (Audacity as Debian 12
// ships it) a 64-bit one; the plug-in instantiates and runs with either.
TEST(Lv2, TakesTheLargestBlockAsA32Or64BitInteger)
{
    const auto input = noise(2, 4800, 22, 0.5f);
    const Settings settings{{"glitch", 0}, {"cloudAmt", 0}};
    EXPECT_TRUE(sameSamples(lv2Render(input, settings, true), lv2Render(input, settings), 2));
}

// A host may leave any float in a control port. The plug-in holds it to the
// port's range, and takes the default for one that is not a number, as the
// VST3 does with its parameters.
TEST(Lv2, ControlPortsOutOfRangeAreHeldToIt)
{
    const auto input = noise(2, 9600, 24, 0.5f);
    const Settings hostile{{"glitch", 0},
                           {"cloudAmt", 0},
                           {"width", 7.0f},
                           {"mix", -3.0f},
                           {"preset", 40},
                           {"division", -2},
                           {"intensity", std::numeric_limits<float>::quiet_NaN()}};
    const Settings held{{"glitch", 0}, {"cloudAmt", 0}, {"width", 2.0f},
                        {"mix", 0.0f}, {"preset", 15},  {"division", 0}};
    EXPECT_TRUE(sameSamples(lv2Render(input, hostile), engineRender(input, held), 2));
}

// A saved state restored by the host, with its terminating zero or without
// it (as some hosts hand it over), sets the values it holds; one larger than
// the plug-in's message port holds prints nothing from the audio thread.
TEST(Lv2, RestoresASavedStateTerminatedOrNot)
{
    const Settings settings{{"glitch", 0}, {"cloudAmt", 0}, {"mix", 0.25f}, {"preset", 6}};
    juce::XmlElement document("PARAMETERS");
    // Far larger than the plug-in's port to its editor holds.
    document.setAttribute("name", juce::String::repeatedString("long name ", 4000));
    for (const auto& [id, value] : settings)
    {
        auto* param = document.createNewChildElement("PARAM");
        param->setAttribute("id", id);
        param->setAttribute("value", value);
    }
    const juce::TemporaryFile saved;
    ASSERT_TRUE(saved.getFile().replaceWithText(
        document.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())));

    const auto input = noise(2, 48000, 25, 0.8f);
    const auto expected = engineRender(input, settings);
    for (const bool terminated : {true, false})
    {
        juce::StringArray command{VANTRELFX_LV2_RENDER,
                                  "--state",
                                  saved.getFile().getFullPathName(),
                                  VANTRELFX_LV2_BUNDLE,
                                  "IN",
                                  "OUT",
                                  juce::String(input.getNumSamples()),
                                  juce::String(rate)};
        if (!terminated)
            command.insert(3, "--unterminated");
        juce::String said;
        const auto hosted = runRawAudioProgram(command, &input, 2, input.getNumSamples(), &said);
        EXPECT_TRUE(sameSamples(hosted, expected, 2))
            << (terminated ? "terminated" : "unterminated");
        EXPECT_EQ(said, "") << (terminated ? "terminated" : "unterminated");
    }
}
