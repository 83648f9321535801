/*
 * Tests the echo voice by building a TestProcessor, setting parameters, preparing it and only then
 * running buffers of silence, impulses, tone bursts or noise through it. Results are read back as
 * peak positions, RMS in short windows, energy at one frequency, or the probed delay, cloud and
 * pitch-shifter buffers. The last test drives engine::EchoVoice directly, stepping its smoothed
 * controls one sample at a time.
 */
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// The rate most tests here run at; at 48 kHz, 420 ms is 20160 samples.
constexpr double rate = 48000.0;

// Runs silence until the echo time has settled, then an impulse, and returns
// the output from the impulse on.
juce::AudioBuffer<float> impulseResponse(TestProcessor& e, double seconds, bool leftOnly = false)
{
    e.run(silence(2, e.samples(0.3)));
    auto input = silence(2, e.samples(seconds));
    // The impulse sits at sample 0 of the returned buffer, so an echo's index there is its delay
    // in samples.
    input.setSample(0, 0, 1.0f);
    if (!leftOnly)
        input.setSample(1, 0, 1.0f);
    return e.run(input);
}

juce::AudioBuffer<float> toneBurst(TestProcessor& e, double frequency, double seconds, double total)
{
    auto input = silence(2, e.samples(total));
    const int n = e.samples(seconds);
    for (int i = 0; i < n; ++i)
    {
        // A squared-sine window starts and ends the burst at zero, keeping its energy close to the
        // tone's frequency; with the 0.5 factor the burst peaks at 0.5.
        const auto window = std::sin(juce::MathConstants<double>::pi * i / n);
        const auto value =
            0.5 * window * window *
            std::sin(2.0 * juce::MathConstants<double>::pi * frequency * i / e.sampleRate);
        input.setSample(0, i, static_cast<float>(value));
        input.setSample(1, i, static_cast<float>(value));
    }
    return input;
}
} // namespace

TEST(EchoVoice, FirstEchoArrivesAtTheVoicingsDelay)
{
    // Pairs of preset index and that voicing's expected echo time in milliseconds.
    const std::pair<int, float> voicings[] = {{0, 420.0f}, {1, 240.0f}, {4, 380.0f}, {11, 1500.0f}};
    for (const auto& [preset, delayMs] : voicings)
    {
        TestProcessor e(rate);
        makeDryEcho(e);
        e.set("preset", static_cast<float>(preset));
        e.prepare();
        const auto out = impulseResponse(e, 1.6 * delayMs / 1000.0);
        const int expected = e.samples(delayMs / 1000.0);
        // The search starts at half the delay, so the direct impulse at sample 0 cannot be taken
        // as the peak.
        const int peak = peakIndex(out.getReadPointer(0), expected / 2, expected);
        // Dark voicings' low-pass smears the echo by a fraction of a millisecond.
        EXPECT_NEAR(peak, expected, e.samples(0.0008))
            << DelayReverbProcessor::presets[preset].name;
    }
}

TEST(EchoVoice, TempoSyncSetsTheEchoFromDivisionAndTempo)
{
    struct Case
    {
        double bpm;
        float division;
        int expectedSamples;
    };
    // At 120 BPM one beat is 60/120 = 0.5 s = 24000 samples, and at 90 BPM 0.667 s = 32000;
    // division 0 at 120 BPM gives a quarter of the beat, 6000.
    const Case cases[] = {
        {120.0, 3, 24000}, {90.0, 3, 32000}, {120.0, 0, 6000}, {40.0, 5, 192000 - 2}};
    for (const auto& c : cases)
    {
        TestProcessor e(rate);
        makeDryEcho(e);
        e.set("tempoSync", 1).set("division", c.division);
        auto& head = e.head;
        head.bpm = c.bpm;
        e.prepare();
        // 4.5 s covers the longest expected echo, 192000 samples (4 s).
        const auto out = impulseResponse(e, 4.5);
        const int peak = peakIndex(out.getReadPointer(0), c.expectedSamples / 2, c.expectedSamples);
        EXPECT_EQ(peak, c.expectedSamples) << c.bpm << " BPM, division " << c.division;
    }
}

// Float rounding puts the read position of this echo exactly on the end of the
// line; the read must wrap to the line's first sample, not past its end.
TEST(EchoVoice, ReadPositionRoundedOntoTheLineEndWrapsToItsStart)
{
    const auto firstEchoEnergy = [](int impulseAt)
    {
        TestProcessor e(rate);
        makeDryEcho(e);
        e.set("preset", 4); // Velvet Cave, 380 ms
        e.prepare();
        auto input = silence(2, e.samples(0.5));
        // Moving the impulse by one sample moves the read position off the rounded line end, so
        // the impulse at 1 gives the reference energy.
        input.setSample(0, impulseAt, 1.0f);
        const auto out = e.run(input);
        // The 30 ms window from 370 ms holds the 380 ms echo.
        return rms(out.getReadPointer(0), e.samples(0.37), e.samples(0.03));
    };

    const float atZero = firstEchoEnergy(0);
    const float atOne = firstEchoEnergy(1);
    EXPECT_GT(atOne, 0.001f);
    EXPECT_NEAR(atZero, atOne, 0.02f * atOne);
}

TEST(EchoVoice, SpreadDelaysTheRightChannelByThirtyPercent)
{
    TestProcessor e(rate);
    makeDryEcho(e);
    e.set("spread", 1).set("stereo", 1);
    e.prepare();
    e.run(silence(2, e.samples(0.3))); // spread glides in over 50 ms
    auto input = silence(2, e.samples(1.0));
    input.setSample(0, 0, 1.0f);
    input.setSample(1, 0, 1.0f);
    const auto out = e.run(input);
    // 0.42 s is the default voicing's echo; the right channel's is 1.3 x 0.42 = 0.546 s, 26208
    // samples.
    const int left = e.samples(0.42), right = e.samples(0.42 * 1.3);
    EXPECT_EQ(peakIndex(out.getReadPointer(0), left / 2, left), left);
    // The window runs from 13104 for 20160 samples, past 26208, and allows one sample of rounding.
    EXPECT_NEAR(peakIndex(out.getReadPointer(1), right / 2, left), right, 1);
}

TEST(EchoVoice, FullBounceAlternatesRepeatsBetweenChannels)
{
    TestProcessor e(rate);
    makeDryEcho(e);
    e.set("preset", 1).set("intensity", 1).set("bounce", 1); // Glass Ping, 240 ms, bounce allowed
    e.prepare();
    const auto out = impulseResponse(e, 1.2, true);
    // d is 11520 samples; w is a 480-sample window centred on each repeat.
    const int d = e.samples(0.24), w = e.samples(0.01);
    for (int repeat = 1; repeat <= 4; ++repeat)
    {
        const float left = rms(out.getReadPointer(0), repeat * d - w / 2, w);
        const float right = rms(out.getReadPointer(1), repeat * d - w / 2, w);
        // Only the left channel gets the impulse, so odd repeats must land in the left and even
        // ones in the right, at least 40 dB above the other side.
        const float on = repeat % 2 == 1 ? left : right;
        const float off = repeat % 2 == 1 ? right : left;
        EXPECT_GT(on, 100.0f * off) << "repeat " << repeat;
        EXPECT_GT(on, 1e-4f) << "repeat " << repeat;
    }
}

TEST(EchoVoice, MonoRunsTheFirstChannelOnly)
{
    TestProcessor e(rate, 1);
    makeDryEcho(e);
    e.set("cloudAmt", 1);
    e.prepare();
    juce::AudioBuffer<float> input(1, e.samples(1.0));
    input.clear();
    // The impulse at 0.1 s puts the echo at 0.52 s, 24960 samples.
    input.setSample(0, e.samples(0.1), 1.0f);
    const auto out = e.run(input);

    const int echo = e.samples(0.1 + 0.42);
    EXPECT_EQ(peakIndex(out.getReadPointer(0), echo - 1000, 2000), echo);
    // The second channel's cloud and pitch-shifter buffers stay all zero, so the single channel
    // never reaches them.
    for (float x : e.probe.history().cloudBuffer[1])
        ASSERT_EQ(x, 0.0f);
    for (float x : e.probe.echo().pitchShifters[1].buffer)
        ASSERT_EQ(x, 0.0f);
}

TEST(EchoVoice, PitchShifterRaisesEachRepeatByTheInterval)
{
    struct Case
    {
        float pitchAmt;
        double secondEchoFrequency;
    };
    // Angel Choir shifts its feedback by +12 semitones at full intensity.
    for (const auto& c : {Case{1.0f, 880.0}, Case{0.0f, 440.0}})
    {
        TestProcessor e(rate);
        makeDryEcho(e);
        e.set("intensity", 1).set("pitchAmt", c.pitchAmt);
        e.prepare();
        e.run(silence(2, e.samples(0.3)));
        const auto out = e.run(toneBurst(e, 440.0, 0.06, 1.2));
        const float* left = out.getReadPointer(0);

        // Echoes at 0.42 s and 0.84 s, each measured over 0.12 s (5760 samples).
        const int first = e.samples(0.42), second = e.samples(0.84), span = e.samples(0.12);
        // The first repeat is unshifted in both cases: 440 Hz at least 20 times the energy at 880
        // Hz.
        EXPECT_GT(toneEnergy(left, first, span, 440.0, rate),
                  20.0 * toneEnergy(left, first, span, 880.0, rate));

        // The frequency the second echo must not carry.
        const double other = juce::exactlyEqual(c.secondEchoFrequency, 880.0) ? 440.0 : 880.0;
        EXPECT_GT(toneEnergy(left, second, span, c.secondEchoFrequency, rate),
                  10.0 * toneEnergy(left, second, span, other, rate))
            << "pitchAmt " << c.pitchAmt;
    }
}

TEST(EchoVoice, FreezeCyclesTheLineWithoutTakingNewInput)
{
    TestProcessor quiet(rate), loud(rate);
    const auto burst = noise(2, quiet.samples(0.6), 21, 0.9f);

    for (auto* e : {&quiet, &loud})
    {
        e->set("glitch", 0).set("preset", 1); // bright shelf: loop gain above 1, tanh bounds it
        e->prepare();
        e->run(burst);
        e->set("freeze", 1);
        e->run(silence(2, e->samples(0.05))); // 30 ms fade of the input gain
    }

    // The loud processor is fed the burst at double gain after freezing, while the quiet one gets
    // silence.
    auto loudInput = burst;
    loudInput.applyGain(2.0f);
    for (int pass = 0; pass < 8; ++pass)
    {
        quiet.run(silence(2, burst.getNumSamples()));
        loud.run(loudInput);
    }

    for (size_t ch = 0; ch < 2; ++ch)
    {
        const auto& a = quiet.probe.echo().delayBuffer[ch];
        const auto& b = loud.probe.echo().delayBuffer[ch];
        // Exact equality of the two lines shows no input after the freeze fade reached either
        // line.
        ASSERT_EQ(a, b) << "new input reached the frozen line";
        // An RMS above 0.05 after eight passes shows the loop kept circulating.
        EXPECT_GT(rms(a.data(), 0, static_cast<int>(a.size())), 0.05f) << "the loop died away";
        EXPECT_LT(*std::max_element(a.begin(), a.end(),
                                    [](float x, float y) { return std::abs(x) < std::abs(y); }),
                  1.0f);
    }
}

TEST(EchoVoice, RecirculatingSignalStaysInsideUnity)
{
    TestProcessor e(rate);
    e.set("preset", 13)
        .set("intensity", 1)
        .set("glitch", 0); // Solar Flare: bright, pitched, long feedback
    e.prepare();
    auto input = silence(2, e.samples(5.0));
    // Half a second of a square wave at plus and minus 3, 200 samples a period, drives the loop
    // far past unity.
    for (int i = 0; i < e.samples(0.5); ++i)
        for (int ch = 0; ch < 2; ++ch)
            input.setSample(ch, i, i % 200 < 100 ? 3.0f : -3.0f);
    e.run(input);
    for (size_t ch = 0; ch < 2; ++ch)
        for (float x : e.probe.echo().delayBuffer[ch])
            ASSERT_LT(std::abs(x), 1.0f);
}

// Each smoothed control of the echo voice glides from one block's target to
// the next in its own time: exactly that many samples, whatever moves it.
TEST(EchoVoice, ControlsGlideForTheirTimes)
{
    using Controls = engine::EchoVoice::Controls;
    struct Case
    {
        const char* id;
        float from, to;
        int preset;
        // Which field of the controls this case watches; several parameters are checked against
        // more than one field.
        float Controls::*control;
        double seconds;
    };
    const Case cases[] = {
        {"feedbackAmt", 0.0f, 1.0f, 0, &Controls::feedback, 0.03},
        {"freeze", 0.0f, 1.0f, 0, &Controls::feedback, 0.03},
        {"freeze", 0.0f, 1.0f, 0, &Controls::inputGain, 0.03},
        {"echoAmt", 0.0f, 1.0f, 0, &Controls::echoLevel, 0.03},
        {"intensity", 1.0f, 0.2f, 0, &Controls::echoLevel, 0.03},
        {"cloudAmt", 0.0f, 1.0f, 0, &Controls::cloudLevel, 0.03},
        {"pitchAmt", 0.0f, 1.0f, 0, &Controls::pitchMix, 0.03},
        {"revAmt", 0.0f, 1.0f, 0, &Controls::reverse, 0.03},
        {"spread", 0.0f, 1.0f, 0, &Controls::spread, 0.05},
        {"stereo", 1.0f, 0.0f, 0, &Controls::spread, 0.05},
        {"bounce", 0.0f, 1.0f, 1, &Controls::bounce, 0.03},
        {"division", 0.0f, 5.0f, 0, &Controls::delaySamples, 0.1},
        {"preset", 1.0f, 2.0f, 1, &Controls::delaySamples, 0.1},
    };
    constexpr double sampleRate = 44100.0;
    for (const auto& c : cases)
    {
        DelayReverbProcessor settings;
        setPlainValue(settings, "preset", static_cast<float>(c.preset));
        // Spread at 1 gives the stereo case, which moves from 1 to 0, a spread to take away.
        setPlainValue(settings, "spread", 1.0f);
        // Division is moved with tempo sync on, the setting under which the earlier test shows it
        // setting the echo time.
        setPlainValue(settings, "tempoSync", juce::String(c.id) == "division" ? 1.0f : 0.0f);
        setPlainValue(settings, c.id, c.from);
        engine::EchoVoice echo;
        echo.prepare(sampleRate);
        echo.setTargets(stageControls(settings, sampleRate).echo);
        // 0.2 s (8820 steps) lets every control reach its first target before the change.
        for (int i = 0; i < juce::roundToInt(0.2 * sampleRate); ++i)
            echo.nextControls();
        const float before = echo.nextControls().*c.control;

        setPlainValue(settings, c.id, c.to);
        const auto targets = stageControls(settings, sampleRate).echo;
        echo.setTargets(targets);
        // Guards against a change that leaves the watched control where it was.
        ASSERT_NE(targets.*c.control, before) << c.id;
        // Counts nextControls calls until the control equals its target exactly, capped at ten
        // seconds of samples.
        int steps = 1;
        while (!juce::exactlyEqual(echo.nextControls().*c.control, targets.*c.control) &&
               steps < 10 * sampleRate)
            ++steps;
        // For 0.03 s at 44100 Hz that is 1323 steps; 0.05 s gives 2205 and 0.1 s gives 4410.
        EXPECT_EQ(steps, static_cast<int>(std::floor(c.seconds * sampleRate))) << c.id;
    }
}
