// The block-size differential test: whatever the host's block size, the
// output is the one the per-sample order gives, bit for bit. Every speed
// device that works a block or a stretch at a time (still paths, deferred
// feedback writes, vectorised stretches, parameters read once a block) is
// held to it here, at the edges where each one's assumption could fail.
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// A parameter change landing on one sample, whatever the block size: the
// block that would hold it is split there, as a host's sample-accurate
// automation or the renderer's --at does.
struct Change
{
    int sample;
    juce::String id;
    float value;
};

struct Configuration
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings;
    std::vector<Change> changes = {};
    double bpm = 120.0;
    double sampleRate = 48000.0;
    int channels = 2;
    double seconds = 4.5;
};

// The rhythm gate finds each sample's beat as the block's first beat plus i
// beats per sample, so where blocks start moves its last bit. At these tempos
// a sample is a power-of-two fraction of a beat, every such sum is exact and
// the gate itself must not depend on the block size. (The reverb's drift moves
// once a block by design, so "Drift" stays at 0 throughout.)
constexpr double exactTempo48k = 87.890625;      // 2^-15 beats per sample at 48 kHz
constexpr double exactTempo44k = 80.74951171875; // 2^-15 beats per sample at 44.1 kHz

// Parameter changes at seeded random samples: any parameter but Drift, to a
// seeded random value in its range.
std::vector<Change> randomAutomation(juce::int64 seed, int count, int lastSample)
{
    const DelayReverbProcessor processor;
    std::vector<const juce::RangedAudioParameter*> automatable;
    for (const auto* parameter : processor.getParameters())
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*>(parameter);
            ranged->paramID != "driftAmt")
            automatable.push_back(ranged);

    juce::Random random(seed);
    std::vector<Change> changes;
    for (int k = 0; k < count; ++k)
    {
        const auto* parameter =
            automatable[static_cast<size_t>(random.nextInt(static_cast<int>(automatable.size())))];
        const float value = parameter->convertFrom0to1(random.nextFloat());
        changes.push_back({random.nextInt(lastSample), parameter->paramID, value});
    }
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return a.sample < b.sample; });
    return changes;
}

const std::vector<Configuration>& configurations()
{
    // Echo times in samples at 48 kHz: a tempo-synced 1/16 lasts 720000 / BPM,
    // a bar 11520000 / BPM; the line holds 192000 and the reverse window at
    // most half of it, so past 96000 the reverse tap reads round the line.
    const std::vector<std::pair<const char*, float>> longReverse = {
        {"glitch", 0}, {"driftAmt", 0}, {"tempoSync", 1}, {"division", 5}, {"revAmt", 1}};
    const auto sixteenthAt = [](double bpm, const char* name) -> Configuration
    {
        return {name,
                {{"glitch", 0},
                 {"driftAmt", 0},
                 {"tempoSync", 1},
                 {"division", 0},
                 {"revAmt", 0.7f},
                 {"preset", 3},
                 {"bounce", 1}},
                {},
                bpm,
                48000.0,
                2,
                1.0};
    };

    static const std::vector<Configuration> table = {
        {"unsynced echo, reverse and auto-pan, five seconds (the lines wrap)",
         {{"glitch", 0}, {"driftAmt", 0}, {"revAmt", 0.5f}, {"autoPan", 0.7f}},
         {},
         120.0,
         48000.0,
         2,
         5.0},
        {"bar at 97 BPM over half the line, reverse", longReverse, {}, 97.0},
        {"bar at 97 BPM, reverse, mono", longReverse, {}, 97.0, 48000.0, 1},
        {"1/2 at 55 BPM, reverse, pitch, bounce",
         {{"glitch", 0},
          {"driftAmt", 0},
          {"tempoSync", 1},
          {"division", 4},
          {"revAmt", 0.6f},
          {"preset", 8},
          {"bounce", 1}},
         {},
         55.0},
        {"bar at 120 BPM: left at exactly half the line, right spread past it",
         {{"glitch", 0},
          {"driftAmt", 0},
          {"tempoSync", 1},
          {"division", 5},
          {"revAmt", 1},
          {"spread", 0.4f}},
         {},
         120.0},
        {"bar just under half the line, reverse", longReverse, {}, 120.02},
        {"bar just over half the line, reverse", longReverse, {}, 119.98},
        {"bar at 97 BPM, reverse fading in and out, spread moving",
         longReverse,
         {{30000, "revAmt", 0},
          {90000, "revAmt", 1},
          {120000, "spread", 1},
          {150000, "spread", 0.2f}},
         97.0},
        {"reverse window shrinking from a bar to a sixteenth and growing back",
         longReverse,
         {{150000, "division", 0}, {165000, "division", 5}, {190000, "division", 2}},
         97.0},
        sixteenthAt(22500.0, "1/16 of 32 samples, reverse and pitch"),
        sixteenthAt(21500.0, "1/16 of 33.5 samples, reverse and pitch"),
        sixteenthAt(21176.47, "1/16 of 34 samples, reverse and pitch"),
        sixteenthAt(20800.0, "1/16 of 34.6 samples, reverse and pitch"),
        sixteenthAt(20000.0, "1/16 of 36 samples, reverse and pitch"),
        {"frozen pitch cascade, then released",
         {{"glitch", 0}, {"driftAmt", 0}, {"preset", 3}, {"revAmt", 0.3f}},
         {{60000, "freeze", 1}, {150000, "freeze", 0}}},
        {"ping-pong with auto-pan and width",
         {{"glitch", 0},
          {"driftAmt", 0},
          {"preset", 1},
          {"bounce", 1},
          {"autoPan", 1},
          {"width", 1.7f},
          {"spread", 0.5f}},
         {{100000, "stereo", 0.3f}}},
        // After the gate is set back to depth 0 its glide stalls short of 1; a
        // block in which Mix ramps then steps the gate sample by sample, where
        // smaller blocks take the still path after the ramp.
        {"rhythm gate through every pattern, then off and Mix moved",
         {{"glitch", 0}, {"driftAmt", 0}, {"rhythmDepth", 1}, {"tempoSync", 1}},
         {{50000, "rhythmPattern", 1},
          {100000, "rhythmPattern", 2},
          {150000, "rhythmPattern", 3},
          {180000, "rhythmDepth", 0},
          {200000, "mix", 0.6f}},
         exactTempo48k},
        {"every stage live, seeded",
         {{"driftAmt", 0},
          {"preset", 3},
          {"glitch", 1},
          {"stutterAmt", 1},
          {"gateAmt", 1},
          {"crushAmt", 1},
          {"grainSize", 1},
          {"rhythmDepth", 1},
          {"revAmt", 1},
          {"spread", 1},
          {"autoPan", 1}},
         {},
         exactTempo48k},
        {"every stage live, seeded, mono at 44.1 kHz",
         {{"driftAmt", 0},
          {"preset", 12},
          {"glitch", 0.8f},
          {"stutterAmt", 1},
          {"gateAmt", 1},
          {"crushAmt", 0.7f},
          {"rhythmDepth", 0.6f},
          {"revAmt", 0.5f}},
         {{70000, "glitch", 0}, {120000, "glitch", 1}},
         exactTempo44k,
         44100.0,
         1},
        {"seeded random automation of every parameter but Drift",
         {{"driftAmt", 0}},
         randomAutomation(2026, 120, 200000),
         exactTempo48k},
        {"seeded random automation, mono",
         {{"driftAmt", 0}},
         randomAutomation(7, 120, 200000),
         exactTempo48k,
         48000.0,
         1},
    };
    return table;
}

juce::AudioBuffer<float> render(const Configuration& c, const juce::AudioBuffer<float>& input,
                                int blockSize)
{
    TestProcessor e(c.sampleRate, c.channels);
    for (const auto& [id, value] : c.settings)
        e.set(id, value);
    e.prepare();
    auto& host = e.head;
    host.bpm = c.bpm;

    juce::AudioBuffer<float> output(input);
    juce::MidiBuffer midi;
    size_t next = 0;
    for (int position = 0; position < output.getNumSamples();)
    {
        for (; next < c.changes.size() && c.changes[next].sample <= position; ++next)
            e.set(c.changes[next].id.toRawUTF8(), c.changes[next].value);
        int n = std::min(blockSize, output.getNumSamples() - position);
        if (next < c.changes.size())
            n = std::min(n, c.changes[next].sample - position);
        juce::AudioBuffer<float> block(output.getArrayOfWritePointers(), output.getNumChannels(),
                                       position, n);
        e.processor.processBlock(block, midi);
        position += n;
    }
    return output;
}
} // namespace

TEST(BlockSize, EveryBlockSizeGivesThePerSampleOutputBitForBit)
{
    for (const auto& c : configurations())
    {
        const auto input = noise(c.channels, static_cast<int>(c.seconds * c.sampleRate), 97, 0.8f);
        const auto perSample = render(c, input, 1);
        // Every processor is prepared for blocks of 512, so the longer ones
        // are larger than the host announced. Past 4096 the engine runs a
        // block in pieces, the later ones on its own beat clock rather than
        // the host's.
        for (const int blockSize : {7, 37, 512, 4096, 4097, 20000})
            EXPECT_TRUE(sameSamples(render(c, input, blockSize), perSample, c.channels))
                << c.name << ", blocks of " << blockSize;
    }
}
