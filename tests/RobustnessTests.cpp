#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

using Settings = std::vector<std::pair<const char*, float>>;

void apply(TestProcessor& e, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        e.set(id, value);
}
} // namespace

// Ten minutes of audio with every parameter jumping every block, at block
// sizes from 1 to 4096: the output must stay finite and free of subnormals.
TEST(Robustness, TenMinutesOfRandomAutomationStayFinite)
{
    TestProcessor e(48000.0);
    e.prepare();
    juce::Random random(2026);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer(2, 4096);
    auto& parameters = e.processor.getParameters();

    const int total = e.samples(600.0);
    double phase = 0.0;
    for (int done = 0; done < total;)
    {
        const int n = std::min(total - done, 1 + random.nextInt(4096));
        for (auto* p : parameters)
            p->setValueNotifyingHost(random.nextFloat());

        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, 0, n);
        const float level = random.nextInt(4) == 0 ? 0.0f : 4.0f * random.nextFloat();
        for (int i = 0; i < n; ++i)
        {
            phase += 0.031;
            block.setSample(0, i, level * static_cast<float>(std::sin(phase)));
            block.setSample(1, i, level * (random.nextFloat() - 0.5f));
        }

        e.processor.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float x = block.getSample(ch, i);
                ASSERT_TRUE(std::isfinite(x)) << "sample " << done + i;
                ASSERT_NE(std::fpclassify(x), FP_SUBNORMAL) << "sample " << done + i;
            }
        done += n;
    }
}

// A NaN or an infinity from upstream is heard as the silence it replaces, on
// either channel and in every state, and the rest of the output is untouched.
TEST(Robustness, NonFiniteInputSamplesSoundLikeSilence)
{
    struct Case
    {
        const char* name;
        int channels;
        Settings from, after;
    };
    const Case cases[] = {
        {"stereo defaults", 2, {}, {}},
        {"mono", 1, {}, {}},
        {"frozen after a second", 2, {}, {{"freeze", 1}}},
        {"every stage live",
         2,
         {{"preset", 3}, {"glitch", 1}, {"revAmt", 0.6f}, {"autoPan", 1}, {"rhythmDepth", 1}},
         {}},
        {"half dry", 2, {{"mix", 0.5f}, {"glitch", 0}}, {}},
    };
    const int poisoned[] = {0, 777, 24000, 24001, 48000, 48003, 70000, 95999};
    const float values[] = {notANumber, infinity, -infinity};

    for (const auto& c : cases)
    {
        const auto clean = noise(c.channels, 96000, 21);
        auto hostile = clean;
        auto silenced = clean;
        for (size_t k = 0; k < std::size(poisoned); ++k)
        {
            // Channel by channel, and now and then on both at once.
            const int channel = static_cast<int>(k) % (c.channels + 1);
            for (int ch = 0; ch < c.channels; ++ch)
                if (channel == c.channels || channel == ch)
                {
                    hostile.setSample(ch, poisoned[k], values[k % std::size(values)]);
                    silenced.setSample(ch, poisoned[k], 0.0f);
                }
        }

        // Each input in two halves, the "after" settings applied between them.
        std::vector<juce::AudioBuffer<float>> outputs;
        for (const auto* input : {&hostile, &silenced})
        {
            TestProcessor e(48000.0, c.channels);
            apply(e, c.from);
            e.prepare();
            for (const int start : {0, 48000})
            {
                juce::AudioBuffer<float> half(c.channels, 48000);
                for (int ch = 0; ch < c.channels; ++ch)
                    half.copyFrom(ch, 0, *input, ch, start, 48000);
                outputs.push_back(e.run(half, 500));
                apply(e, c.after);
            }
        }
        for (size_t half = 0; half < 2; ++half)
        {
            EXPECT_TRUE(allFinite(outputs[half])) << c.name;
            EXPECT_TRUE(sameSamples(outputs[half], outputs[half + 2], c.channels)) << c.name;
        }
    }
}

// A single sample near the largest float once overflowed the echo line and
// reverb into NaN for good. Input is now held within +-1e6 (about +120 dBFS,
// which no real signal reaches): a spike beyond sounds exactly like one at
// the bound, and every output sample stays finite.
TEST(Robustness, HugeInputSamplesAreHeardAtTheBound)
{
    const Settings everyStageLive = {{"preset", 3},   {"glitch", 1},      {"revAmt", 0.6f},
                                     {"autoPan", 1},  {"rhythmDepth", 1}, {"spread", 1},
                                     {"cloudAmt", 1}, {"crushAmt", 1}};
    const float spikes[] = {1.0e30f, 1.0e36f, 3.0e38f, -FLT_MAX};

    for (const int channels : {1, 2})
        for (const float mix : {0.0f, 1.0f})
            for (const auto* settings : {static_cast<const Settings*>(nullptr), &everyStageLive})
                for (const float spike : spikes)
                {
                    const auto render = [&](float value)
                    {
                        auto input = noise(channels, 96000, 23);
                        for (int ch = 0; ch < channels; ++ch)
                            input.setSample(ch, 12345, value);
                        TestProcessor e(48000.0, channels);
                        if (settings != nullptr)
                            apply(e, *settings);
                        e.set("mix", mix);
                        e.prepare();
                        return e.run(input);
                    };
                    const auto what = juce::String(channels) + " channels, mix " +
                                      juce::String(mix) + (settings ? ", every stage" : "") +
                                      ", spike " + juce::String(spike);
                    const auto output = render(spike);
                    EXPECT_TRUE(allFinite(output)) << what;
                    EXPECT_TRUE(sameSamples(output, render(spike > 0 ? 1.0e6f : -1.0e6f), channels))
                        << what;
                }
}

// Inside the bound the input is not touched: mono at Mix 0 passes it through
// bit for bit, however loud, in every state of the engine.
TEST(Robustness, InputInsideTheBoundPassesUntouched)
{
    auto input = noise(1, 96000, 24, 2.0e6f);
    for (const int i : {100, 20000, 50000})
    {
        input.setSample(0, i, 1.0e6f);
        input.setSample(0, i + 1, -1.0e6f);
        input.setSample(0, i + 2, std::nextafter(1.0e6f, 0.0f));
    }
    TestProcessor e(48000.0, 1);
    apply(e, {{"preset", 3}, {"glitch", 1}, {"revAmt", 0.6f}, {"rhythmDepth", 1}, {"mix", 0}});
    e.prepare();
    EXPECT_TRUE(sameSamples(e.run(input), input, 1));
}

// A host that sends NaN (normalised) or a raw value that is not finite gets
// that parameter's default for the block; the other parameters are untouched.
TEST(Robustness, NonFiniteParameterValuesActAsTheirDefaults)
{
    const auto input = noise(2, 9600, 22);
    TestProcessor plain;
    plain.prepare();
    const auto expected = plain.run(input);

    DelayReverbProcessor reference;
    for (auto* parameter : reference.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*>(parameter)->paramID;
        for (const char* how : {"host NaN", "raw NaN", "raw +inf", "raw -inf"})
        {
            TestProcessor hostile;
            auto* p = hostile.processor.parameters.getParameter(id);
            const juce::String way(how);
            if (way == "host NaN")
                p->setValueNotifyingHost(notANumber);
            else
                hostile.probe.setRaw(id.toRawUTF8(), way == "raw NaN"    ? notANumber
                                                     : way == "raw +inf" ? infinity
                                                                         : -infinity);
            hostile.prepare();
            EXPECT_TRUE(sameSamples(hostile.run(input), expected, 2)) << id << ", " << how;
        }
    }
}

// Absurd tempos and positions neither hang the audio thread nor reach the
// output: the LFO phases stay within a turn and every sample stays finite.
TEST(Robustness, ExtremeHostTempoAndPositionKeepTheOutputFinite)
{
    const double dnan = std::nan("");
    const std::pair<double, std::optional<double>> cases[] = {
        {1.0e12, std::nullopt}, {HUGE_VAL, std::nullopt}, {-HUGE_VAL, std::nullopt},
        {dnan, std::nullopt},   {DBL_MAX, std::nullopt},  {120.0, 1.0e18},
        {120.0, -1.0e18},       {120.0, HUGE_VAL},        {120.0, dnan},
        {1.0e300, 1.0e300},     {DBL_MAX, -DBL_MAX},      {1.0e7, 1.0e19},
    };
    for (const auto& [bpm, ppq] : cases)
    {
        TestProcessor e;
        e.set("tempoSync", 1).set("division", 0).set("rhythmDepth", 1).set("autoPan", 1);
        e.set("driftAmt", 1).set("glitch", 1);
        auto& head = e.head;
        head.bpm = bpm;
        head.ppq = ppq;
        e.prepare();
        juce::MidiBuffer midi;
        juce::Random random(23);
        for (int block = 0; block < 64; ++block)
        {
            auto buffer = noise(2, block % 8 == 0 ? 1 : 1 + random.nextInt(8192), block);
            e.processor.processBlock(buffer, midi);
            ASSERT_TRUE(allFinite(buffer)) << bpm << " BPM, block " << block;
            ASSERT_GE(e.probe.reverb().driftPhase, 0.0f);
            ASSERT_LE(e.probe.reverb().driftPhase, engine::twoPi);
            ASSERT_TRUE(std::isfinite(e.probe.beatPosition()));
        }
    }
}
