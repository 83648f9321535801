#include "TestHelpers.h"

#include <gtest/gtest.h>

TEST(Frame, EmptyBlocksAndBuffersWithoutChannelsAreLeftAlone)
{
    TestProcessor e;
    e.prepare();
    juce::MidiBuffer midi;
    const double beat = e.probe.beatPosition();

    juce::AudioBuffer<float> noSamples(2, 0);
    e.processor.processBlock(noSamples, midi);
    juce::AudioBuffer<float> noChannels(0, 256);
    e.processor.processBlock(noChannels, midi);

    EXPECT_EQ(e.probe.beatPosition(), beat);
    EXPECT_EQ(e.probe.echo().lastPresetIndex, -1);
}

// A host may hand over more channels than the buses have: the first two are
// processed exactly as a stereo buffer would be, the rest pass untouched.
TEST(Frame, ChannelsBeyondTheSecondPassUntouched)
{
    TestProcessor wide, stereo;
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
        TestProcessor e;
        e.prepare();
        e.probe.setRaw("preset", raw);
        e.run(silence(2, 64));
        EXPECT_EQ(e.probe.echo().lastPresetIndex, row) << raw;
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
        TestProcessor e;
        auto& head = e.head;
        head.bpm = c.bpm;
        e.prepare();
        e.run(silence(2, 48000), 480);
        EXPECT_NEAR(e.probe.beatPosition(), c.beatsAfterOneSecond, 1e-9) << c.name;
    }
}

// A position that is not a finite number counts as none: the beat runs on by itself.
TEST(Frame, HostPositionIsFollowedEveryBlock)
{
    const std::pair<double, double> cases[] = {
        {16.0, 16.2}, {std::nan(""), 0.4}, {HUGE_VAL, 0.4}, {-HUGE_VAL, 0.4}};
    for (const auto& [ppq, beatAfterTwoBlocks] : cases)
    {
        TestProcessor e;
        auto& head = e.head;
        head.bpm = 120.0;
        head.ppq = ppq;
        e.prepare();
        e.run(silence(2, 9600), 4800);
        EXPECT_NEAR(e.probe.beatPosition(), beatAfterTwoBlocks, 1e-9) << ppq;
    }
}

TEST(Frame, LfoPhasesStayWithinOneTurn)
{
    TestProcessor e;
    e.set("tempoSync", 1).set("autoPan", 1);
    auto& head = e.head;
    head.bpm = 999.0;
    e.prepare();
    juce::Random random(8);
    juce::MidiBuffer midi;
    for (int block = 0; block < 3000; ++block)
    {
        auto buffer = silence(2, 1 + random.nextInt(4096));
        e.processor.processBlock(buffer, midi);
        ASSERT_GE(e.probe.reverb().driftPhase, 0.0f);
        ASSERT_LE(e.probe.reverb().driftPhase, engine::twoPi);
        ASSERT_GE(e.probe.output().autoPanPhase, 0.0f);
        ASSERT_LE(e.probe.output().autoPanPhase, engine::twoPi);
    }
}

TEST(Preparation, BuffersHoldFourSeconds)
{
    const std::pair<double, int> rates[] = {
        {44100.0, 176400}, {48000.0, 192000}, {96000.0, 384000}};
    for (const auto& [rate, length] : rates)
    {
        TestProcessor e(rate);
        e.prepare();
        EXPECT_EQ(e.probe.echo().delayLength, length);
        EXPECT_EQ(e.probe.history().cloudLength, length);
        EXPECT_EQ(e.probe.echo().delayBuffer[1].size(), static_cast<size_t>(length));
        EXPECT_EQ(e.probe.history().cloudBuffer[1].size(), static_cast<size_t>(length));
    }
}

namespace
{
// Feeds the echo voice alone a slow ramp (whose echo is the ramp delayed),
// block by block with the controls the parameters give it, and tells how far
// back the line was read for it (in samples, up to the tone filter's small
// constant delay), channel by channel.
struct DelayProbe
{
    static constexpr double rate = 44100.0;
    static constexpr float slope = 1e-5f;
    DelayReverbProcessor settings;
    engine::EchoVoice echo;

    DelayProbe()
    {
        set("preset", 4).set("intensity", 1).set("echoAmt", 1).set("feedbackAmt", 0);
        set("pitchAmt", 0);
        echo.prepare(rate);
    }

    DelayProbe& set(const char* id, float value)
    {
        setPlainValue(settings, id, value);
        return *this;
    }

    // Runs from sample `from` for `count` samples; returns the delay seen per sample.
    std::vector<float> run(int from, int count, int channel)
    {
        std::vector<float> delays;
        for (int start = 0; start < count; start += 512)
        {
            const auto c = stageControls(settings, rate);
            echo.setVoicing(c.presetIndex, *c.row);
            echo.setTargets(c.echo);
            for (int i = start; i < std::min(start + 512, count); ++i)
            {
                const float x = slope * static_cast<float>(from + i);
                engine::EchoVoice::LineFeedback feedback;
                const auto wet = echo.step(echo.nextControls(), c.pitchStep, true,
                                           echo.shiftersInStep(), {x, x}, {}, 1.0f, feedback);
                echo.writeFeedback(feedback, true);
                echo.advance();

                // The voicing's wet signal is half input, half echo.
                const float echoed = ((channel == 0 ? wet.left : wet.right) - 0.5f * x) / 0.5f;
                delays.push_back(static_cast<float>(from + i) - echoed / slope);
            }
        }
        return delays;
    }
};

// How many samples a glide from one steady value to another takes.
int glideLength(const std::vector<float>& values)
{
    const float first = values.front(), last = values.back();
    const float margin = 0.02f * std::abs(last - first);
    int start = 0, end = 0;
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
    {
        if (start == 0 && std::abs(values[static_cast<size_t>(i)] - first) > margin)
            start = i;
        if (std::abs(values[static_cast<size_t>(i)] - last) > margin)
            end = i + 1;
    }
    // The margins cut 2 % off each end of a straight glide.
    return juce::roundToInt((end - start) / 0.96f);
}
} // namespace

// The smoothed controls glide for their specified times: 30 ms for the mix,
// 50 ms for the spread, 100 ms for the echo time, measured on the output.
TEST(Preparation, ControlsGlideForTheirRampTimes)
{
    {
        // Intensity 0 leaves the wet signal twice the input (the reverb's dry
        // level), so mix moves a steady input from 0.25 to 0.5.
        TestProcessor e(44100.0, 1);
        e.set("intensity", 0).set("glitch", 0).set("mix", 0);
        e.prepare();
        juce::AudioBuffer<float> steady(1, 4410);
        juce::FloatVectorOperations::fill(steady.getWritePointer(0), 0.25f, 4410);
        e.run(steady);
        e.set("mix", 1);
        const auto out = e.run(steady);
        int reached = 0;
        while (out.getSample(0, reached) < 0.5f)
            ++reached;
        EXPECT_EQ(reached + 1, 1323);
    }

    DelayProbe probe;
    const float initial = probe.run(0, 66150, 0).back();
    // Velvet Cave's 380 ms, plus the low-pass tone filter's delay of some 11 samples.
    EXPECT_NEAR(initial, 0.38f * 44100.0f + 11.0f, 2.0f);

    probe.set("stereo", 1).set("spread", 1); // the right channel's echo 30 % later
    const auto right = probe.run(66150, 8820, 1);
    EXPECT_NEAR(right.back() - initial, 0.3f * 0.38f * 44100.0f, 4.0f);
    EXPECT_NEAR(glideLength(right), 2205, 8);

    probe.set("tempoSync", 1).set("division", 3); // a quarter note at 120 BPM: 500 ms
    const auto left = probe.run(66150 + 8820, 8820, 0);
    EXPECT_NEAR(left.back(), 0.5f * 44100.0f + (initial - 0.38f * 44100.0f), 4.0f);
    EXPECT_NEAR(glideLength(left), 4410, 8);
}

TEST(Preparation, PreparingTwiceLeavesTheSameSilentStateAsOnce)
{
    const auto input = noise(2, 48000, 3);

    TestProcessor once, twice;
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
