#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

// Glass Ping's 240 ms echo, at every rate a host may run and after the host
// moves from one rate to another (one processor, prepared again each time).
TEST(HostileHost, EchoLandsOnTimeAtEveryRateAndAfterARateChange)
{
    TestProcessor e;
    makeDryEcho(e);
    e.set("preset", 1);
    for (const double rate : {48000.0, 8000.0, 11025.0, 22050.0, 44100.0, 88200.0, 96000.0,
                              176400.0, 192000.0, 352800.0, 384000.0, 44100.0})
    {
        e.sampleRate = rate;
        e.prepare();
        e.run(silence(2, e.samples(0.3)));
        auto input = silence(2, e.samples(0.4));
        input.setSample(0, 0, 1.0f);
        input.setSample(1, 0, 1.0f);
        const auto out = e.run(input);
        const int expected = e.samples(0.24);
        EXPECT_EQ(peakIndex(out.getReadPointer(0), expected / 2, expected), expected) << rate;
        EXPECT_TRUE(allFinite(out)) << rate;
    }
}

// Every voicing at every rate: at the lowest rates some tone corners lie
// above Nyquist and must not blow the filter up.
TEST(HostileHost, EveryVoicingStaysFiniteAtEveryRate)
{
    for (const double rate : {8000.0, 11025.0, 16000.0, 22050.0, 96000.0, 384000.0})
        for (int preset = 0; preset < 16; ++preset)
        {
            TestProcessor e(rate);
            e.set("preset", static_cast<float>(preset)).set("glitch", 1);
            e.prepare();
            const auto out = e.run(noise(2, e.samples(0.5), preset));
            ASSERT_TRUE(allFinite(out)) << rate << " Hz, voicing " << preset;
            EXPECT_LT(out.getMagnitude(0, out.getNumSamples()), 8.0f)
                << rate << " Hz, voicing " << preset;
        }
}

// A host may announce the largest block CLAP and LV2 allow (2^31 - 1) and
// then send one far larger than usual: the instance's memory stays that of an
// ordinary one. Run in a child process allowed 1 GiB more address space than
// it already has, where memory that grew with the announcement (16 GiB)
// would fail to allocate.
TEST(HostileHost, AnnouncedBlockSizeDoesNotGrowMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#else
    const auto input = noise(2, 48000 * 3, 34);
    const auto render = [&input](int announced)
    {
        TestProcessor e;
        e.set("preset", 6).set("glitch", 0).set("driftAmt", 0);
        e.processor.prepareToPlay(48000.0, announced);
        return e.run(input, input.getNumSamples());
    };
    const auto reference = render(512);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t allowed =
            pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
        const rlimit limit{allowed, allowed};
        setrlimit(RLIMIT_AS, &limit);
        _exit(sameSamples(render(std::numeric_limits<int>::max()), reference, 2) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
#endif
}

// Mono, stereo and four-channel blocks in any order on one processor.
TEST(HostileHost, ChannelCountMayChangeBetweenBlocks)
{
    TestProcessor e;
    e.set("glitch", 1).set("preset", 3);
    e.prepare();
    juce::MidiBuffer midi;
    juce::Random random(32);
    for (int block = 0; block < 300; ++block)
    {
        const int channels = 1 + random.nextInt(4);
        auto buffer = noise(channels, 1 + random.nextInt(2048), block);
        const auto input = buffer;
        e.processor.processBlock(buffer, midi);
        ASSERT_TRUE(allFinite(buffer)) << block;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                if (ch >= 2)
                {
                    ASSERT_EQ(buffer.getSample(ch, i), input.getSample(ch, i));
                }
                ASSERT_LT(std::abs(buffer.getSample(ch, i)), 8.0f) << block;
            }
    }
}

// Before a usable preparation the audio passes untouched; after
// releaseResources the engine carries on as if nothing had happened.
TEST(HostileHost, UnpreparedAndReleasedProcessors)
{
    const auto input = noise(2, 4800, 33);
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"never prepared", std::nullopt}, {"0 Hz", 0.0},         {"100 Hz", 100.0},
        {"negative", -48000.0},           {"NaN", std::nan("")}, {"infinite", HUGE_VAL}};
    for (const auto& [name, rate] : cases)
    {
        TestProcessor e(rate.value_or(48000.0));
        if (rate)
            e.prepare();
        EXPECT_TRUE(sameSamples(e.run(input), input, 2)) << name;
    }

    TestProcessor released, kept;
    for (auto* e : {&released, &kept})
    {
        e->set("glitch", 0);
        e->prepare();
        e->run(input);
    }
    released.processor.releaseResources();
    EXPECT_TRUE(sameSamples(released.run(input), kept.run(input), 2));
}

// The host and the editor move parameters and restore state on their own
// threads while audio runs; the engine reads only atomics, so nothing races
// (ThreadSanitizer watches this test in its own build).
TEST(HostileHost, ParametersMovedFromAnotherThreadWhileAudioRuns)
{
    TestProcessor e;
    e.prepare();
    juce::MemoryBlock state;
    e.processor.getStateInformation(state);

    std::atomic<bool> running{true};
    std::thread host(
        [&]
        {
            juce::Random random(34);
            for (int round = 0; running; ++round)
            {
                for (auto* p : e.processor.getParameters())
                    p->setValueNotifyingHost(random.nextFloat());
                if (round % 16 == 0)
                    e.processor.setStateInformation(state.getData(),
                                                    static_cast<int>(state.getSize()));
            }
        });

    juce::MidiBuffer midi;
    bool finite = true;
    for (int block = 0; block < 2000 && finite; ++block)
    {
        auto buffer = noise(2, 256, block);
        e.processor.processBlock(buffer, midi);
        finite = allFinite(buffer);
    }
    running = false;
    host.join();
    EXPECT_TRUE(finite);
}
