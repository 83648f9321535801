#include "TestHelpers.h"

#include <gtest/gtest.h>

TEST(Frame, EmptyBlocksAndBuffersWithoutChannelsAreLeftAlone)
{
    Engine e;
    e.prepare();
    juce::MidiBuffer midi;
    const double beat = e.probe.beatPosition();

    juce::AudioBuffer<float> noSamples(2, 0);
    e.processor.processBlock(noSamples, midi);
    juce::AudioBuffer<float> noChannels(0, 256);
    e.processor.processBlock(noChannels, midi);

    EXPECT_EQ(e.probe.beatPosition(), beat);
    EXPECT_EQ(e.probe.lastPresetIndex(), -1);
}

// A host may hand over more channels than the buses have: the first two are
// processed exactly as a stereo buffer would be, the rest pass untouched.
TEST(Frame, ChannelsBeyondTheSecondPassUntouched)
{
    Engine wide, stereo;
    wide.prepare();
    stereo.prepare();
    const auto input = noise(4, 48000, 5);
    juce::AudioBuffer<float> firstTwo(2, input.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        firstTwo.copyFrom(ch, 0, input, ch, 0, input.getNumSamples());

    const auto output = wide.run(input, 256);
    EXPECT_TRUE(sameSamples(output, stereo.run(firstTwo, 256), 2));
    for (int ch = 2; ch < 4; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(output.getSample(ch, i), input.getSample(ch, i));
}

TEST(Frame, PresetValuesRoundHalfToEvenAndClamp)
{
    const std::pair<float, int> cases[] = {{2.5f, 2},   {3.5f, 4}, {-1.0f, 0},
                                           {20.0f, 15}, {9.0f, 9}, {0.49f, 0}};
    for (const auto& [raw, row] : cases)
    {
        Engine e;
        e.prepare();
        e.probe.setRaw("preset", raw);
        e.run(silence(2, 64));
        EXPECT_EQ(e.probe.lastPresetIndex(), row) << raw;
    }
}

TEST(Frame, BeatRunsAtTheHostTempoOrTwoBeatsPerSecond)
{
    struct Case
    {
        const char* name;
        std::optional<double> bpm;
        double beatsAfterOneSecond;
    };
    const Case cases[] = {
        {"no play head", std::nullopt, 2.0},       {"host at 90 BPM", 90.0, 1.5},
        {"tempo of 1 ignored", 1.0, 2.0},          {"tempo of 0.5 ignored", 0.5, 2.0},
        {"infinite tempo ignored", HUGE_VAL, 2.0}, {"NaN tempo ignored", std::nan(""), 2.0}};

    for (const auto& c : cases)
    {
        Engine e;
        TestPlayHead head;
        head.bpm = c.bpm;
        if (c.bpm)
            e.processor.setPlayHead(&head);
        e.prepare();
        e.run(silence(2, 48000), 480);
        EXPECT_NEAR(e.probe.beatPosition(), c.beatsAfterOneSecond, 1e-9) << c.name;
        e.processor.setPlayHead(nullptr);
    }
}

// A position that is not a finite number counts as none: the beat runs on by itself.
TEST(Frame, HostPositionIsFollowedEveryBlock)
{
    const std::pair<double, double> cases[] = {
        {16.0, 16.2}, {std::nan(""), 0.4}, {HUGE_VAL, 0.4}, {-HUGE_VAL, 0.4}};
    for (const auto& [ppq, beatAfterTwoBlocks] : cases)
    {
        Engine e;
        TestPlayHead head;
        head.bpm = 120.0;
        head.ppq = ppq;
        e.processor.setPlayHead(&head);
        e.prepare();
        e.run(silence(2, 9600), 4800);
        EXPECT_NEAR(e.probe.beatPosition(), beatAfterTwoBlocks, 1e-9) << ppq;
        e.processor.setPlayHead(nullptr);
    }
}

TEST(Frame, LfoPhasesStayWithinOneTurn)
{
    Engine e;
    e.set("tempoSync", 1).set("autoPan", 1);
    TestPlayHead head;
    head.bpm = 999.0;
    e.processor.setPlayHead(&head);
    e.prepare();
    juce::Random random(8);
    juce::MidiBuffer midi;
    for (int block = 0; block < 3000; ++block)
    {
        auto buffer = silence(2, 1 + random.nextInt(4096));
        e.processor.processBlock(buffer, midi);
        ASSERT_GE(e.probe.driftPhase(), 0.0f);
        ASSERT_LE(e.probe.driftPhase(), 6.2831855f);
        ASSERT_GE(e.probe.autoPanPhase(), 0.0f);
        ASSERT_LE(e.probe.autoPanPhase(), 6.2831855f);
    }
    e.processor.setPlayHead(nullptr);
}

TEST(Preparation, BuffersHoldFourSecondsAndRampsHaveTheirLengths)
{
    const std::pair<double, int> rates[] = {
        {44100.0, 176400}, {48000.0, 192000}, {96000.0, 384000}};
    for (const auto& [rate, length] : rates)
    {
        Engine e(rate);
        e.prepare();
        EXPECT_EQ(e.probe.delayLength(), length);
        EXPECT_EQ(e.probe.cloudLength(), length);
        EXPECT_EQ(e.probe.delayLine(1).size(), static_cast<size_t>(length));
        EXPECT_EQ(e.probe.cloudHistory(1).size(), static_cast<size_t>(length));
    }

    Engine e(44100.0);
    e.prepare();
    EXPECT_FLOAT_EQ(e.probe.initialDelaySamples(), 15435.0f);
    EXPECT_EQ(e.probe.rampSteps(EngineProbe::feedbackSmoother), 1323);
    EXPECT_EQ(e.probe.rampSteps(EngineProbe::spreadSmoother), 2205);
    EXPECT_EQ(e.probe.rampSteps(EngineProbe::delaySmoother), 4410);
}

TEST(Preparation, PreparingTwiceLeavesTheSameSilentStateAsOnce)
{
    const auto input = noise(2, 48000, 3);

    Engine once, twice;
    for (auto* e : {&once, &twice})
    {
        e->prepare();
        e->run(input);
    }
    twice.prepare();
    twice.prepare();
    once.prepare();
    twice.probe.seed(77);
    once.probe.seed(77);

    EXPECT_TRUE(sameSamples(once.run(input), twice.run(input), 2));
}
