// Resting: once the input is silent and every stage holds only silence, the
// engine skips the work that would read and write +0.0 and only moves its
// clocks, draws and phases on. It must give what processing gives, bit for
// bit, then and after the sound comes back: each case runs one processor
// that rests beside one that never does, on the same blocks.
#include "TestHelpers.h"

#include <functional>

namespace
{
enum class Input
{
    noise,
    silence,
    negativeZeros, // -0.0 and denormals: quiet, but not +0.0
};

struct Segment
{
    Input input;
    double seconds;
    // Called before each block, on both processors alike.
    std::function<void(TestProcessor&, juce::Random&)> eachBlock = {};
    // Blocks of one channel where the case is stereo, as a host may send.
    bool monoBlocks = false;
};

struct Case
{
    const char* name;
    std::vector<Segment> segments;
    double sampleRate = 48000.0;
    int channels = 2;
    bool randomBlockSizes = false;
    bool hostFlushesDenormals = true;
    bool expectRest = true;
};

void fill(juce::AudioBuffer<float>& block, Input input, juce::Random& random)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            float value = 0.0f;
            if (input == Input::noise)
                value = random.nextFloat() * 2.0f - 1.0f;
            else if (input == Input::negativeZeros)
                value = i % 2 == 0 ? -0.0f : 1.0e-40f;
            block.setSample(channel, i, value);
        }
}

const std::pair<const char*, float> everyStageLive[] = {
    {"preset", 6},  {"intensity", 1}, {"glitch", 1},     {"stutterAmt", 1},
    {"gateAmt", 1}, {"crushAmt", 1},  {"cloudAmt", 1},   {"pitchAmt", 1},
    {"revAmt", 1},  {"autoPan", 1},   {"rhythmDepth", 1}};

void setEveryStageLive(TestProcessor& e, juce::Random&)
{
    for (const auto& [id, value] : everyStageLive)
        e.set(id, value);
}

// What moves in an engine while it rests, as far as the stages show it: the
// two processors must agree on it after every block, not only once their
// output would show a difference.
std::vector<double> movingState(EngineProbe& probe)
{
    const auto& echo = probe.echo();
    const auto& glitch = probe.glitch();
    std::vector<double> state = {static_cast<double>(probe.randomSeed()),
                                 probe.history().cloudWritePos,
                                 glitch.stutterRemaining,
                                 glitch.stutterPos,
                                 glitch.gateCountdown,
                                 glitch.stutterMix,
                                 glitch.gateGain,
                                 echo.delayWritePos,
                                 echo.reversePhase[0],
                                 echo.reversePhase[1],
                                 echo.pitchShifters[0].phase,
                                 echo.pitchShifters[1].phase,
                                 echo.pitchShifters[0].writePos,
                                 echo.pitchShifters[1].writePos,
                                 probe.reverb().driftPhase,
                                 probe.crusher().crushCounter[0],
                                 probe.crusher().crushCounter[1],
                                 probe.rhythm().rhythmGain,
                                 probe.output().autoPanPhase,
                                 static_cast<double>(probe.cloud().samplesToNextGrain)};
    for (const auto& grain : probe.cloud().grains)
        state.insert(state.end(),
                     {static_cast<double>(grain.active), grain.readPosition, grain.windowPhase});
    return state;
}

// Runs the case on a resting and a processing processor; returns whether the
// resting one ever held silence, and fails at the first block that differs.
bool runBeside(const Case& c)
{
    TestProcessor resting(c.sampleRate, c.channels), processing(c.sampleRate, c.channels);
    processing.probe.restWhenSilent(false);
    resting.head.bpm = processing.head.bpm = 97.0;
    resting.prepare();
    processing.prepare();

    juce::Random signal(11), blockSizes(5), automation(3), automationCopy(3);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> a(c.channels, 5000), b(c.channels, 5000);
    bool rested = false;
    double beat = 0.0;

    for (const auto& segment : c.segments)
    {
        const auto total = static_cast<int64_t>(segment.seconds * c.sampleRate);
        for (int64_t done = 0; done < total;)
        {
            const int n = static_cast<int>(std::min<int64_t>(
                c.randomBlockSizes ? 1 + blockSizes.nextInt(4999) : 512, total - done));
            if (segment.eachBlock)
            {
                segment.eachBlock(resting, automation);
                segment.eachBlock(processing, automationCopy);
            }
            resting.head.ppq = processing.head.ppq = beat;
            beat += n * 97.0 / 60.0 / c.sampleRate;

            const int channels = segment.monoBlocks ? 1 : c.channels;
            juce::AudioBuffer<float> blockA(a.getArrayOfWritePointers(), channels, 0, n);
            juce::AudioBuffer<float> blockB(b.getArrayOfWritePointers(), channels, 0, n);
            fill(blockA, segment.input, signal);
            blockB.makeCopyOf(blockA, true);
            {
                juce::ScopedNoDenormals hostFlushes;
                if (!c.hostFlushesDenormals)
                    juce::FloatVectorOperations::disableDenormalisedNumberSupport(false);
                resting.processor.processBlock(blockA, midi);
                processing.processor.processBlock(blockB, midi);
            }
            rested = rested || resting.probe.holdsSilence(
                                   stageControls(resting.processor, c.sampleRate, channels));

            if (movingState(resting.probe) != movingState(processing.probe))
            {
                ADD_FAILURE() << c.name << ": the stages stand elsewhere after the block at "
                              << static_cast<double>(done) / c.sampleRate << " s into a segment";
                return rested;
            }
            for (int channel = 0; channel < channels; ++channel)
                if (std::memcmp(blockA.getReadPointer(channel), blockB.getReadPointer(channel),
                                sizeof(float) * static_cast<size_t>(n)) != 0)
                {
                    ADD_FAILURE() << c.name << ": differs in the block at "
                                  << static_cast<double>(done) / c.sampleRate
                                  << " s into a segment, channel " << channel;
                    return rested;
                }
            done += n;
        }
    }
    return rested;
}
} // namespace

TEST(Idle, RestingGivesWhatProcessingGivesBitForBit)
{
    const auto mixAndWidthMoving = [](TestProcessor& e, juce::Random& r)
    {
        e.set("mix", r.nextFloat());
        e.set("width", 2.0f * r.nextFloat());
    };
    const auto everythingMoving = [](TestProcessor& e, juce::Random& r)
    { randomise(e.processor, r.nextInt64()); };
    const auto freezeOn = [](TestProcessor& e, juce::Random&) { e.set("freeze", 1.0f); };
    const auto freezeOff = [](TestProcessor& e, juce::Random&) { e.set("freeze", 0.0f); };
    const auto stutterOn = [](TestProcessor& e, juce::Random&)
    { e.set("glitch", 1.0f).set("stutterAmt", 1.0f).set("gateAmt", 0.0f); };
    // Both processors stand alike, so both cut the same repeat.
    const auto cutMidRepeat = [](TestProcessor& e, juce::Random&)
    {
        if (e.probe.glitch().stutterRemaining > 0)
            e.set("glitch", 0.0f);
    };

    const Case cases[] = {
        {"defaults", {{Input::noise, 2.0}, {Input::silence, 40.0}, {Input::noise, 2.0}}},
        {"every stage live (draws, grains and gate running while resting)",
         {{Input::noise, 2.0, setEveryStageLive}, {Input::silence, 40.0}, {Input::noise, 2.0}}},
        {"mix and width moving every block while resting",
         {{Input::noise, 2.0},
          {Input::silence, 30.0},
          {Input::silence, 5.0, mixAndWidthMoving},
          {Input::noise, 2.0}}},
        {"every parameter moving every block while resting",
         {{Input::noise, 2.0},
          {Input::silence, 30.0},
          {Input::silence, 5.0, everythingMoving},
          {Input::noise, 2.0, everythingMoving}}},
        {"freeze turned on and off while resting",
         {{Input::noise, 2.0},
          {Input::silence, 30.0},
          {Input::silence, 3.0, freezeOn},
          {Input::noise, 1.0},
          {Input::silence, 3.0, freezeOff},
          {Input::noise, 1.0}}},
        // A burst paused mid-repeat keeps its slice mixed in, so the engine
        // works on; when Glitch comes back the burst resumes and ends, and
        // the engine rests with later bursts repeating silence.
        {"a stutter cut off by Glitch at 0, then Glitch back on silence",
         {{Input::noise, 2.0, stutterOn},
          {Input::noise, 0.5, cutMidRepeat},
          {Input::silence, 40.0},
          {Input::silence, 2.0, stutterOn},
          {Input::noise, 1.0}}},
        // Mono blocks leave the right channel's lines as they were; when
        // stereo blocks come back, its echo still has to play out.
        {"mono blocks while the right channel still holds an echo, then stereo",
         {{Input::noise, 2.0},
          {Input::silence, 40.0, {}, true},
          {Input::silence, 40.0},
          {Input::noise, 1.0}}},
        {"denormals not flushed by the host",
         {{Input::noise, 2.0}, {Input::silence, 40.0}, {Input::noise, 2.0}},
         48000.0,
         2,
         false,
         false},
        {"mono at 44.1 kHz, blocks of 1 to 5000",
         {{Input::noise, 2.0}, {Input::silence, 40.0}, {Input::noise, 2.0}},
         44100.0,
         1,
         true},
        {"192 kHz, blocks of 1 to 5000",
         {{Input::noise, 1.0}, {Input::silence, 45.0}, {Input::noise, 1.0}},
         192000.0,
         2,
         true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runBeside(c), c.expectRest) << c.name;
}

// Frozen, the echo keeps what it holds, and quiet that is not +0.0 is heard
// out; neither rests, and both still give what processing gives.
TEST(Idle, NeverRestsOnAFrozenEchoOrOnQuietThatIsNotSilence)
{
    const auto freezeOn = [](TestProcessor& e, juce::Random&) { e.set("freeze", 1.0f); };
    const Case cases[] = {
        {"frozen over a sound", {{Input::noise, 2.0, freezeOn}, {Input::silence, 40.0}}},
        {"-0.0 and denormals in",
         {{Input::noise, 2.0}, {Input::negativeZeros, 40.0}, {Input::noise, 1.0}}},
    };
    for (auto c : cases)
    {
        c.expectRest = false;
        EXPECT_EQ(runBeside(c), c.expectRest) << c.name;
    }
}
