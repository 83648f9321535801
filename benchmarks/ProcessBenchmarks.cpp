// The cost of processBlock, timed batch by batch beside juce::Reverb alone on
// the same input at the same rate and block size, so that whatever else the
// machine is doing weighs on both sides of the ratio alike. The reverb is
// part of the effect and its output is fixed, so its cost is the floor.
#include "ParameterAccess.h"
#include "PluginProcessor.h"
#include "TestSignals.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <malloc.h>

#include <chrono>
#include <iomanip>
#include <map>

namespace
{
// Each benchmark runs this many times. The reporter keeps only the median aggregate of each.
constexpr int repetitions = 7;

using Clock = std::chrono::steady_clock;
using Settings = std::vector<std::pair<const char*, float>>;

// Values are in plain units and are set by ID on every instance before prepareToPlay.
const Settings echoAtFull = {{"preset", 13}, {"intensity", 1}, {"cloudAmt", 0}, {"glitch", 0},
                             {"revAmt", 1},  {"spread", 1},    {"autoPan", 1},  {"width", 2}};

// Every stage live: glitch, the densest cloud, pitch, reverse, auto-pan and the rhythm gate.
const Settings everyStageLive = {{"preset", 3},     {"intensity", 1}, {"glitch", 1},
                                 {"stutterAmt", 1}, {"gateAmt", 1},   {"crushAmt", 1},
                                 {"stutterLen", 1}, {"grainSize", 1}, {"rhythmDepth", 1},
                                 {"revAmt", 1},     {"spread", 1},    {"autoPan", 1}};

// Noise plays from a 64-block loop. silenceAfterBurst warms up on noise, then a minute of silence,
// and the timed blocks are silent.
enum class Input
{
    noise,
    silenceAfterBurst
};

// What a session does to the parameters while it is timed.
enum class Automation
{
    none,
    // Mix and Echo move every block, as under a host's automation: the
    // smoothers of both loops never come to rest.
    everyBlock
};

struct Case
{
    std::string name;
    Settings settings;
    double sampleRate = 48000.0;
    int blockSize = 512;
    Input input = Input::noise;
    // Processors run side by side; the counters report cost per instance, not the total.
    int instances = 1;
    // Applied after the warm-up: a state a session reaches and a fresh
    // processor does not.
    Settings afterWarmUp = {};
    Automation automation = Automation::none;
};

// A bar at 120 BPM with spread: the right channel's reverse tap reads round
// the line, so the feedback is written sample by sample.
const Settings longSyncedReverse = {
    {"tempoSync", 1}, {"division", 5}, {"revAmt", 1}, {"spread", 0.5f}};

// Each name, prefixed with "processBlock/", becomes the benchmark's name and is also the key the
// summary looks the name up by, so a renamed case still prints under its new name.
const std::vector<Case> cases = {
    {"defaults", {}},
    {"echo at full", echoAtFull},
    {"every stage live", everyStageLive},
    {"defaults, 32-sample blocks", {}, 48000.0, 32},
    {"defaults, 128-sample blocks", {}, 48000.0, 128},
    {"every stage live, 32-sample blocks", everyStageLive, 48000.0, 32},
    {"defaults at 44.1 kHz", {}, 44100.0},
    {"defaults at 96 kHz", {}, 96000.0},
    {"defaults at 192 kHz", {}, 192000.0},
    {"every stage live at 192 kHz", everyStageLive, 192000.0},
    {"defaults, idle after a burst", {}, 48000.0, 512, Input::silenceAfterBurst},
    {"defaults, 64 instances", {}, 48000.0, 512, Input::noise, 64},
    {"defaults after Rhythm used, back at 0",
     {{"rhythmDepth", 1}},
     48000.0,
     512,
     Input::noise,
     1,
     {{"rhythmDepth", 0}}},
    {"defaults, automated every block",
     {},
     48000.0,
     512,
     Input::noise,
     1,
     {},
     Automation::everyBlock},
    {"every stage live, automated every block",
     everyStageLive,
     48000.0,
     512,
     Input::noise,
     1,
     {},
     Automation::everyBlock},
    {"long synced echo with reverse", longSyncedReverse},
};

double nanoseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::nano>(to - from).count();
}

struct Instance
{
    DelayReverbProcessor processor;
    juce::AudioBuffer<float> buffer;
};

// Prepares the case's processors and a juce::Reverb at the same rate and block size and warms the
// processors up. Each iteration then times one batch through the reverb and the same batch through
// every instance, and four counters are set from the totals.
void compareWithReverb(benchmark::State& state, const Case& c)
{
    const int n = c.blockSize;
    std::vector<std::unique_ptr<Instance>> instances;
    for (int k = 0; k < c.instances; ++k)
    {
        auto& instance = *instances.emplace_back(std::make_unique<Instance>());
        for (const auto& [id, value] : c.settings)
            setPlainValue(instance.processor, id, value);
        instance.processor.prepareToPlay(c.sampleRate, n);
        instance.buffer.setSize(2, n);
    }
    juce::Reverb reverb;
    reverb.setSampleRate(c.sampleRate);
    juce::AudioBuffer<float> reverbBuffer(2, n);

    // Each instance hears its own noise; idle instances hear silence after it.
    const auto input = noise(2, n * 64, 1, 0.5f);
    // A single empty MIDI buffer serves every processBlock call.
    juce::MidiBuffer midi;
    // Block b reads block (b mod 64) of the input. In the idle case both the reverb and the
    // processors get a cleared buffer, so the reverb's floor is also measured on silence.
    const auto feed = [&](juce::AudioBuffer<float>& buffer, int64_t block)
    {
        if (c.input == Input::silenceAfterBurst)
            buffer.clear();
        else
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom(ch, 0, input, ch, static_cast<int>(block % 64) * n, n);
    };

    // Fill the histories and let the cloud and glitches get going; an idle
    // case then hears a minute of silence, deep into the tails' decay.
    const auto warmUp = static_cast<int64_t>(c.sampleRate * 2.0) / n;
    // Only the idle case adds this minute of silence: at 48 kHz with 512-sample blocks it is 48000
    // * 60 / 512 = 5625 blocks, after warmUp = 187 and settle = 46.
    const auto idle =
        c.input == Input::silenceAfterBurst ? static_cast<int64_t>(c.sampleRate * 60.0) / n : 0;
    const auto settle = static_cast<int64_t>(c.sampleRate * 0.5) / n;
    // Each instance is warmed up in turn. afterWarmUp values land at block warmUp, so the settle
    // blocks already run with them before timing starts.
    for (auto& instance : instances)
        for (int64_t block = 0; block < warmUp + settle + idle; ++block)
        {
            if (block == warmUp)
                for (const auto& [id, value] : c.afterWarmUp)
                    setPlainValue(instance->processor, id, value);
            if (block < warmUp + settle)
                for (int ch = 0; ch < 2; ++ch)
                    instance->buffer.copyFrom(ch, 0, input, ch, static_cast<int>(block % 64) * n,
                                              n);
            else
                instance->buffer.clear();
            instance->processor.processBlock(instance->buffer, midi);
        }
    // Even blocks set mix and echoAmt to 1, and odd blocks set them to 0.95 and 0.9. This happens
    // for every instance inside the timed span, so the cost of setting parameters is counted too.
    const auto automate = [&](int64_t b)
    {
        if (c.automation == Automation::everyBlock)
            for (auto& instance : instances)
            {
                setPlainValue(instance->processor, "mix", b % 2 == 0 ? 1.0f : 0.95f);
                setPlainValue(instance->processor, "echoAmt", b % 2 == 0 ? 1.0f : 0.9f);
            }
    };

    // Small blocks are timed in batches of at least 512 frames.
    const int batch = std::max(1, 512 / n);
    // Running totals across all iterations of this repetition.
    double engineNs = 0.0, reverbNs = 0.0;
    int64_t block = 0;
    // The reverb is timed first, then the processors on the same block indices, so both see the
    // same input.
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        for (int b = 0; b < batch; ++b)
        {
            feed(reverbBuffer, block + b);
            reverb.processStereo(reverbBuffer.getWritePointer(0), reverbBuffer.getWritePointer(1),
                                 n);
        }
        const auto t1 = Clock::now();
        for (int b = 0; b < batch; ++b)
        {
            automate(block + b);
            for (auto& instance : instances)
            {
                feed(instance->buffer, block + b);
                instance->processor.processBlock(instance->buffer, midi);
            }
        }
        const auto t2 = Clock::now();
        block += batch;
        reverbNs += nanoseconds(t0, t1);
        // Dividing by the instance count gives the cost of one instance, so the 64-instance case
        // reads on the same scale as one.
        engineNs += nanoseconds(t1, t2) / c.instances;
        // These keep both outputs observable, so neither loop of processing is optimised away.
        benchmark::DoNotOptimize(instances.front()->buffer.getReadPointer(0)[0]);
        benchmark::DoNotOptimize(reverbBuffer.getReadPointer(0)[0]);
    }

    // With 32-sample blocks the batch is 16, so each iteration covers 512 frames. Blocks of 512 or
    // more take one block per iteration.
    const double frames = static_cast<double>(state.iterations()) * batch * n;
    state.counters["ns_per_frame"] = engineNs / frames;
    state.counters["reverb_ns_per_frame"] = reverbNs / frames;
    // One frame's real duration in nanoseconds over the engine's nanoseconds per frame. At 48 kHz
    // a frame lasts about 20833 ns, so 100 ns per frame reads as about 208 times real time.
    state.counters["x_real_time"] = (1e9 / c.sampleRate) / (engineNs / frames);
    // A ratio of the two totals; both were measured over the same frames.
    state.counters["x_reverb"] = engineNs / reverbNs;
}

// Two setups timed turn about on the same input, each turn the same number of
// frames, so that a drifting machine weighs on both alike: small blocks
// against 512-sample ones, silence after a burst against noise, 64 instances
// against one.
struct Comparison
{
    // Setup A is always one instance at blockSizeA on noise. Setup B takes blockSizeB, idleB and
    // instancesB.
    std::string name;
    Settings settings;
    int blockSizeA = 512, blockSizeB = 512;
    bool idleB = false;
    int instancesB = 1;
};

const std::vector<Comparison> comparisons = {
    {"32-sample / 512-sample blocks, defaults", {}, 512, 32},
    {"32-sample / 512-sample blocks, every stage live", everyStageLive, 512, 32},
    {"idle after a burst / noise, defaults", {}, 512, 512, true},
    {"64 instances / 64 x one, defaults", {}, 512, 512, false, 64},
};

// A group of instances run one after another over the same 512 frames, all at 48 kHz.
struct Setup
{
    std::vector<std::unique_ptr<Instance>> instances;
    int blockSize;
    bool idle;

    Setup(const Settings& settings, int size, bool idleAfterBurst, int count)
        : blockSize(size), idle(idleAfterBurst)
    {
        for (int k = 0; k < count; ++k)
        {
            auto& instance = *instances.emplace_back(std::make_unique<Instance>());
            for (const auto& [id, value] : settings)
                setPlainValue(instance.processor, id, value);
            // Every instance is prepared at 48 kHz whatever the comparison, with settings applied
            // first.
            instance.processor.prepareToPlay(48000.0, blockSize);
            instance.buffer.setSize(2, blockSize);
        }
    }

    // 512 frames through every instance, from the input at the given offset.
    void run(const juce::AudioBuffer<float>& input, int offset, bool silent)
    {
        juce::MidiBuffer midi;
        // Each instance runs the 512 frames as 512 / blockSize blocks. This covers exactly 512
        // frames only when the block size divides 512, as 512 and 32 do.
        for (auto& instance : instances)
            for (int start = 0; start < 512; start += blockSize)
            {
                for (int ch = 0; ch < 2; ++ch)
                    if (silent)
                        instance->buffer.clear(ch, 0, blockSize);
                    else
                        instance->buffer.copyFrom(ch, 0, input, ch, offset + start, blockSize);
                instance->processor.processBlock(instance->buffer, midi);
            }
    }
};

void compareSideBySide(benchmark::State& state, const Comparison& c)
{
    Setup a(c.settings, c.blockSizeA, false, 1);
    Setup b(c.settings, c.blockSizeB, c.idleB, c.instancesB);
    const auto input = noise(2, 512 * 64, 1, 0.5f);
    // Two seconds of warm-up on noise for both setups, 187 turns of 512 frames each.
    for (int block = 0; block < 48000 * 2 / 512; ++block)
    {
        a.run(input, (block % 64) * 512, false);
        b.run(input, (block % 64) * 512, false);
    }
    // Only an idle B then hears a minute of silence, 5625 runs; A stays as it was after the
    // warm-up.
    for (int block = 0; b.idle && block < 48000 * 60 / 512; ++block)
        b.run(input, 0, true);

    double nsA = 0.0, nsB = 0.0;
    int block = 0;
    for (auto _ : state)
    {
        // Both setups read the same offset within the 64-block input loop on each turn.
        const int offset = (block++ % 64) * 512;
        const auto t0 = Clock::now();
        a.run(input, offset, false);
        const auto t1 = Clock::now();
        b.run(input, offset, b.idle);
        const auto t2 = Clock::now();
        nsA += nanoseconds(t0, t1);
        // B's time is divided by its instance count, so "64 instances / 64 x one" compares one of
        // 64 instances with a lone instance.
        nsB += nanoseconds(t1, t2) / c.instancesB;
    }
    // A value above 1 means B costs more per frame than A.
    state.counters["ratio"] = nsB / nsA;
}

// Heap bytes one prepared instance holds, besides the processor object itself.
size_t bytesPerInstance(double sampleRate)
{
    // Uses glibc's count of heap bytes in use before and after constructing and preparing.
    // sizeof(DelayReverbProcessor) is added to that difference.
    const auto before = mallinfo2().uordblks;
    auto processor = std::make_unique<DelayReverbProcessor>();
    processor->prepareToPlay(sampleRate, 512);
    return mallinfo2().uordblks - before + sizeof(DelayReverbProcessor);
}

// Collects the medians for a closing table.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    // Prints as usual, then keeps the counters of median aggregates, keyed by the registered
    // benchmark name.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.counters;
    }

    void printSummary() const
    {
        std::cout << "\nmedians of " << repetitions << " runs, stereo\n"
                  << std::left << std::setw(40) << "case" << std::right << std::setw(10)
                  << "ns/frame" << std::setw(12) << "reverb ns" << std::setw(13) << "x real time"
                  << std::setw(10) << "x reverb"
                  << "\n";
        // A case with no recorded median, because it did not run, is skipped.
        for (const auto& c : cases)
            if (const auto* m = find(c.name))
                std::cout << std::left << std::setw(40) << c.name << std::right << std::fixed
                          << std::setprecision(1) << std::setw(10) << m->at("ns_per_frame").value
                          << std::setw(12) << m->at("reverb_ns_per_frame").value << std::setw(13)
                          << m->at("x_real_time").value << std::setprecision(2) << std::setw(10)
                          << m->at("x_reverb").value << "\n";

        std::cout << "\nside by side, cost per frame:\n";
        for (const auto& c : comparisons)
            if (const auto* m = find(c.name))
                std::cout << std::left << std::setw(52) << c.name << std::right << std::fixed
                          << std::setprecision(2) << m->at("ratio").value << "\n";

        // Divides the x_reverb of case a by that of case b, and prints only when both ran.
        const auto reverbRatio = [this](const char* what, const char* a, const char* b)
        {
            if (find(a) != nullptr && find(b) != nullptr)
                std::cout << std::left << std::setw(52) << what << std::right
                          << find(a)->at("x_reverb").value / find(b)->at("x_reverb").value << "\n";
        };
        reverbRatio("x reverb at 192 kHz / at 48 kHz, defaults", "defaults at 192 kHz", "defaults");
        reverbRatio("x reverb at 192 kHz / at 48 kHz, every stage live",
                    "every stage live at 192 kHz", "every stage live");
        // Constructs and prepares a fresh processor for each rate, after all the benchmarks have
        // run.
        for (const double rate : {48000.0, 192000.0})
            std::cout << "memory per instance at " << rate / 1000.0
                      << " kHz: " << static_cast<double>(bytesPerInstance(rate)) / (1 << 20)
                      << " MiB\n";
    }

    // Adds the same "processBlock/" prefix main registers names with.
    const benchmark::UserCounters* find(const std::string& name) const
    {
        const auto found = medians.find("processBlock/" + name);
        return found == medians.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, benchmark::UserCounters> medians;
};
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // Each lambda holds a reference into cases or comparisons. Both are namespace-scope constants,
    // so the references stay valid through every run.
    for (const auto& c : cases)
        benchmark::RegisterBenchmark(("processBlock/" + c.name).c_str(),
                                     [&c](benchmark::State& s) { compareWithReverb(s, c); })
            ->Repetitions(repetitions)
            ->DisplayAggregatesOnly();
    for (const auto& c : comparisons)
        benchmark::RegisterBenchmark(("processBlock/" + c.name).c_str(),
                                     [&c](benchmark::State& s) { compareSideBySide(s, c); })
            ->Repetitions(repetitions)
            ->DisplayAggregatesOnly();

    // Called after registration, so command-line flags such as filters apply to the registered
    // benchmarks.
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The summary comes after every benchmark has run, from the medians the reporter kept.
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
