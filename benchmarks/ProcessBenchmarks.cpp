// processBlock at 48 kHz, stereo, 512-sample blocks, beside juce::Reverb alone
// on the same buffer, with the cost of each setting as a ratio to the reverb.
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <iomanip>
#include <map>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<float> noiseBlock()
{
    juce::Random random(1);
    juce::AudioBuffer<float> buffer(2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(ch, i, 0.5f * (random.nextFloat() - 0.5f));
    return buffer;
}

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

void setFrameCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * blockSize);
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations() * blockSize),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void reverbAlone(benchmark::State& state)
{
    juce::Reverb reverb;
    reverb.setSampleRate(sampleRate);
    auto buffer = noiseBlock();
    for (auto _ : state)
    {
        reverb.processStereo(buffer.getWritePointer(0), buffer.getWritePointer(1), blockSize);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    setFrameCounters(state);
}

void processBlock(benchmark::State& state, const Settings& values)
{
    DelayReverbProcessor processor;
    for (const auto& [id, value] : values)
    {
        auto* p = processor.parameters.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }
    processor.prepareToPlay(sampleRate, blockSize);
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;

    // Fill the histories and let the cloud and glitches get going first.
    for (int i = 0; i < 400; ++i)
    {
        buffer.makeCopyOf(input, true);
        processor.processBlock(buffer, midi);
    }
    for (auto _ : state)
    {
        buffer.makeCopyOf(input, true);
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    setFrameCounters(state);
}

// Collects each benchmark's time per frame for the closing comparison.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration)
                nsPerFrame[run.benchmark_name()] = run.GetAdjustedRealTime() / blockSize;
    }

    void printSummary() const
    {
        const auto reference = nsPerFrame.find("reverb_alone");
        if (reference == nsPerFrame.end())
            return;
        const double frameBudgetNs = 1e9 / sampleRate;
        std::cout << "\n"
                  << std::left << std::setw(40) << "setting" << std::right << std::setw(14)
                  << "ns/frame" << std::setw(16) << "x real time" << std::setw(16) << "x reverb"
                  << "\n";
        for (const auto& [name, ns] : nsPerFrame)
            std::cout << std::left << std::setw(40) << name << std::right << std::fixed
                      << std::setprecision(1) << std::setw(14) << ns << std::setw(16)
                      << frameBudgetNs / ns << std::setprecision(2) << std::setw(16)
                      << ns / reference->second << "\n";
    }

private:
    std::map<std::string, double> nsPerFrame;
};
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::RegisterBenchmark("reverb_alone", reverbAlone);
    for (const auto& [name, values] : settings)
        benchmark::RegisterBenchmark(("processBlock/" + name).c_str(),
                                     [&values = values](benchmark::State& s)
                                     { processBlock(s, values); });

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
