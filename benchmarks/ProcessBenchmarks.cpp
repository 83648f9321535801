// processBlock at 48 kHz, stereo, 512-sample blocks, timed block by block
// beside juce::Reverb alone on the same input, so that whatever else the
// machine is doing weighs on both sides of the ratio alike.
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <iomanip>
#include <map>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int repetitions = 7;

using Clock = std::chrono::steady_clock;
using Settings = std::vector<std::pair<const char*, float>>;

const std::map<std::string, Settings> settings = {
    {"defaults", {}},
    {"echo_at_full",
     {{"preset", 13},
      {"intensity", 1},
      {"cloudAmt", 0},
      {"glitch", 0},
      {"revAmt", 1},
      {"spread", 1},
      {"autoPan", 1},
      {"width", 2}}},
    {"whole_engine_at_full",
     {{"preset", 3},
      {"intensity", 1},
      {"glitch", 1},
      {"stutterAmt", 1},
      {"gateAmt", 1},
      {"crushAmt", 1},
      {"stutterLen", 1},
      {"grainSize", 1},
      {"rhythmDepth", 1},
      {"revAmt", 1},
      {"spread", 1},
      {"autoPan", 1}}},
};

juce::AudioBuffer<float> noiseBlock()
{
    juce::Random random(1);
    juce::AudioBuffer<float> buffer(2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(ch, i, 0.5f * (random.nextFloat() - 0.5f));
    return buffer;
}

double nanoseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::nano>(to - from).count();
}

void compareWithReverb(benchmark::State& state, const Settings& values)
{
    DelayReverbProcessor processor;
    for (const auto& [id, value] : values)
    {
        auto* p = processor.parameters.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }
    processor.prepareToPlay(sampleRate, blockSize);
    juce::Reverb reverb;
    reverb.setSampleRate(sampleRate);

    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer(2, blockSize), reverbBuffer(2, blockSize);
    juce::MidiBuffer midi;

    // Fill the histories and let the cloud and glitches get going first.
    for (int i = 0; i < 400; ++i)
    {
        buffer.makeCopyOf(input, true);
        processor.processBlock(buffer, midi);
    }

    double engineNs = 0.0, reverbNs = 0.0;
    for (auto _ : state)
    {
        reverbBuffer.makeCopyOf(input, true);
        buffer.makeCopyOf(input, true);
        const auto t0 = Clock::now();
        reverb.processStereo(reverbBuffer.getWritePointer(0), reverbBuffer.getWritePointer(1),
                             blockSize);
        const auto t1 = Clock::now();
        processor.processBlock(buffer, midi);
        const auto t2 = Clock::now();
        reverbNs += nanoseconds(t0, t1);
        engineNs += nanoseconds(t1, t2);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
        benchmark::DoNotOptimize(reverbBuffer.getReadPointer(0)[0]);
    }

    const double frames = static_cast<double>(state.iterations()) * blockSize;
    state.counters["ns_per_frame"] = engineNs / frames;
    state.counters["reverb_ns_per_frame"] = reverbNs / frames;
    state.counters["x_real_time"] = (1e9 / sampleRate) / (engineNs / frames);
    state.counters["x_reverb"] = engineNs / reverbNs;
}

// Collects the medians for a closing table.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.counters;
    }

    void printSummary() const
    {
        std::cout << "\nmedians of " << repetitions << " runs, 48 kHz stereo, " << blockSize
                  << "-sample blocks\n"
                  << std::left << std::setw(32) << "setting" << std::right << std::setw(12)
                  << "ns/frame" << std::setw(14) << "reverb ns" << std::setw(14) << "x real time"
                  << std::setw(12) << "x reverb"
                  << "\n";
        for (const auto& [name, counters] : medians)
            std::cout << std::left << std::setw(32) << name << std::right << std::fixed
                      << std::setprecision(1) << std::setw(12) << counters.at("ns_per_frame").value
                      << std::setw(14) << counters.at("reverb_ns_per_frame").value << std::setw(14)
                      << counters.at("x_real_time").value << std::setprecision(2) << std::setw(12)
                      << counters.at("x_reverb").value << "\n";
    }

private:
    std::map<std::string, benchmark::UserCounters> medians;
};
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    for (const auto& [name, values] : settings)
        benchmark::RegisterBenchmark(("processBlock/" + name).c_str(),
                                     [&values = values](benchmark::State& s)
                                     { compareWithReverb(s, values); })
            ->Repetitions(repetitions)
            ->DisplayAggregatesOnly();

    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
