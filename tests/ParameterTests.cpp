/*
 * Checks the processor's parameters against the `expectedParameters` table, position by position:
 * ID, name, range, step, default and type. It also checks the preset choice labels, the snapping
 * of whole-number and float values, and which bus layouts are accepted. Last, it checks that each
 * parameter reaches the engine's field of the same name.
 */
#include "TestHelpers.h"
#include "ExpectedParameters.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Parameters, LayoutMatchesTheTableInOrder)
{
    DelayReverbProcessor processor;
    const auto& parameters = processor.getParameters();
    // Each of the 26 parameters is matched to `expectedParameters` by index, so reordering either
    // side breaks every check after the first moved entry.
    ASSERT_EQ(parameters.size(), 26);

    for (int i = 0; i < 26; ++i)
    {
        const auto& e = expectedParameters[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(p, nullptr) << e.id;
        EXPECT_EQ(p->getParameterID(), e.id);
        EXPECT_EQ(p->getVersionHint(), 1) << e.id;
        EXPECT_EQ(p->getName(64), e.name);
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ(range.start, e.minimum) << e.id;
        EXPECT_FLOAT_EQ(range.end, e.maximum) << e.id;
        EXPECT_FLOAT_EQ(range.interval, e.interval) << e.id;
        // A skew of 1 keeps every range linear.
        EXPECT_FLOAT_EQ(range.skew, 1.0f) << e.id;
        // The default is stored normalised, so it is converted back to plain units before
        // comparing. The live raw value must match it too.
        EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getDefaultValue()), e.defaultValue) << e.id;
        EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue(e.id)->load(), e.defaultValue)
            << e.id;
        EXPECT_TRUE(p->isAutomatable()) << e.id;
        EXPECT_EQ(p->getLabel(), juce::String()) << e.id;
    }

    // The first parameter must be a choice (the preset) and the last a bool.
    EXPECT_NE(dynamic_cast<juce::AudioParameterChoice*>(parameters[0]), nullptr);
    EXPECT_NE(dynamic_cast<juce::AudioParameterBool*>(parameters[25]), nullptr);
}

TEST(Parameters, PresetChoicesNameTheVoicingsWithTheirTone)
{
    DelayReverbProcessor processor;
    auto* preset =
        dynamic_cast<juce::AudioParameterChoice*>(processor.parameters.getParameter("preset"));
    ASSERT_NE(preset, nullptr);
    ASSERT_EQ(preset->choices.size(), 16);
    for (int i = 0; i < 16; ++i)
    {
        const auto& row = DelayReverbProcessor::presets[i];
        // Each label is the row's name plus " (Dark)" or " (Bright)" from its `dark` flag. For
        // example, row 9 gives "Sunken Bell (Dark)".
        EXPECT_EQ(preset->choices[i],
                  juce::String(row.name) + (row.dark ? " (Dark)" : " (Bright)"));
    }
    EXPECT_EQ(preset->choices[9], "Sunken Bell (Dark)");
    // A freshly built processor's current choice is the default preset, shown with its tone.
    EXPECT_EQ(preset->getCurrentChoiceName(), "Angel Choir (Bright)");
}

TEST(Parameters, WholeNumberParametersNeverLandBetweenValues)
{
    DelayReverbProcessor processor;
    for (const char* id : {"rhythmPattern", "tempoSync", "division", "preset"})
    {
        auto* p = processor.parameters.getParameter(id);
        // Sweeps the normalised value from 0 to 1 in 101 steps of 0.01. Each step must land the
        // raw value on a whole number.
        for (int k = 0; k <= 100; ++k)
        {
            p->setValueNotifyingHost(static_cast<float>(k) / 100.0f);
            const float raw = processor.parameters.getRawParameterValue(id)->load();
            EXPECT_EQ(raw, std::round(raw)) << id << " at " << k / 100.0f;
        }
    }
}

TEST(Parameters, FloatParametersMoveInStepsOfOneThousandth)
{
    DelayReverbProcessor processor;
    for (const char* id : {"intensity", "mix", "width", "grainSize"})
    {
        auto* p = processor.parameters.getParameter(id);
        // 0.123456 falls between steps on purpose. The raw value times 1000 must then sit within
        // 1e-3 of a whole number, that is, on a thousandth.
        p->setValueNotifyingHost(0.123456f);
        const float raw = processor.parameters.getRawParameterValue(id)->load();
        EXPECT_NEAR(raw * 1000.0f, std::round(raw * 1000.0f), 1e-3f) << id;
    }
}

TEST(HostContract, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Only a matching mono→mono or stereo→stereo pair is accepted. Mismatched, disabled and 5.1
    // layouts are all refused.
    const Case cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::disabled(), Set::stereo(), false},
        {Set::disabled(), Set::disabled(), false},
        {Set::create5point1(), Set::create5point1(), false},
    };

    DelayReverbProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(processor.checkBusesLayoutSupported(layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

namespace
{
// Each field of the engine's values, paired by hand with the parameter of
// its name.
using V = engine::ParameterValues;
// A pointer-to-member table written out by hand. A field paired with the wrong ID makes the test
// below fail for that ID.
const std::pair<const char*, float V::*> engineFields[] = {
    {ids::preset, &V::preset},           {ids::intensity, &V::intensity},
    {ids::glitch, &V::glitch},           {ids::mix, &V::mix},
    {ids::stereo, &V::stereo},           {ids::feedbackAmt, &V::feedbackAmt},
    {ids::echoAmt, &V::echoAmt},         {ids::pitchAmt, &V::pitchAmt},
    {ids::reverbAmt, &V::reverbAmt},     {ids::cloudAmt, &V::cloudAmt},
    {ids::driftAmt, &V::driftAmt},       {ids::grainSize, &V::grainSize},
    {ids::revAmt, &V::revAmt},           {ids::width, &V::width},
    {ids::stutterAmt, &V::stutterAmt},   {ids::gateAmt, &V::gateAmt},
    {ids::crushAmt, &V::crushAmt},       {ids::stutterLen, &V::stutterLen},
    {ids::rhythmDepth, &V::rhythmDepth}, {ids::rhythmPattern, &V::rhythmPattern},
    {ids::spread, &V::spread},           {ids::bounce, &V::bounce},
    {ids::autoPan, &V::autoPan},         {ids::tempoSync, &V::tempoSync},
    {ids::division, &V::division},       {ids::freeze, &V::freeze}};
} // namespace

// The processor hands the engine its parameters' values as they stand: each
// field of the engine's values, named here by hand, holds the parameter of
// its name (random values, so that two fields swapped show).
TEST(Parameters, ProcessorReadsEachParameterAsItStands)
{
    // Three seeds give three different random settings. A swap of two fields could go unseen only
    // if both drew the same value.
    for (const juce::int64 seed : {71, 72, 73})
    {
        DelayReverbProcessor processor;
        randomise(processor, seed);
        // Reads back the values the processor would hand the engine. Each field is compared
        // exactly with the parameter's raw value.
        const auto read = EngineProbe{processor}.parameterValues();
        for (const auto& [id, field] : engineFields)
            EXPECT_EQ(read.*field, processor.parameters.getRawParameterValue(id)->load())
                << id << ", seed " << seed;
    }
}
