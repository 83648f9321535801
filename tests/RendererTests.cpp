// The offline renderer, run as a user runs it: the built program on real
// files, its output compared with processBlock driven directly.
#include "StateFrames.h"
#include "TestHelpers.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "presets/FactorySounds.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string_view>
#include <sys/stat.h>

namespace
{
// exitCode stays -1 when the process could not be started at all.
struct Outcome
{
    int exitCode = -1;
    juce::String output;
};

// Under timeout(1): a renderer that hangs on some input fails its case
// rather than the whole run.
Outcome runRenderer(const juce::StringArray& arguments)
{
    // timeout sends KILL after 30 seconds. VANTRELFX_RENDER_PATH is a macro naming the built
    // renderer.
    juce::StringArray command{"timeout", "-s", "KILL", "30", VANTRELFX_RENDER_PATH};
    command.addArray(arguments);
    juce::ChildProcess child;
    Outcome outcome;
    // If start fails, the caller gets exit code -1 and empty output.
    if (!child.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return outcome;
    // stdout and stderr are gathered together, so message checks do not depend on which stream the
    // renderer uses.
    outcome.output = child.readAllProcessOutput();
    // The 60 s wait outlasts the 30 s kill, so the exit code is the final one.
    child.waitForProcessToFinish(60000);
    outcome.exitCode = static_cast<int>(child.getExitCode());
    return outcome;
}

// FileOutputStream writes at the end of an existing file, so any earlier file is deleted first.
void writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double rate,
              int bits = 32)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
        stream.release(), rate, static_cast<unsigned int>(audio.getNumChannels()), bits, {}, 0));
    // The writer completes the file when it is destroyed at the end of this function.
    writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // A null reader means no registered format accepts the file. An empty buffer is returned then.
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio(static_cast<int>(reader->numChannels),
                                   static_cast<int>(reader->lengthInSamples));
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

// What the renderer should write: the same processor, seed, block size and
// host clock, driven directly, changes applied at their samples, then a tail
// of silence.
juce::AudioBuffer<float>
renderDirectly(const juce::AudioBuffer<float>& input, double rate,
               const std::vector<std::pair<const char*, float>>& settings, juce::int64 seed,
               double tailSeconds, std::vector<std::tuple<int, const char*, float>> changes = {})
{
    // The processor is sized to the input's channel count, as the renderer is.
    TestProcessor e(rate, input.getNumChannels());
    for (const auto& [id, value] : settings)
        e.set(id, value);
    // The seed matches the one given to --seed in the renderer runs.
    e.processor.setRandomSeed(seed);
    e.prepare();
    // The clock runs at 120 bpm here, and ppq is derived from it below.
    auto& clock = e.head;
    clock.bpm = 120.0;

    // The output holds the input plus the tail, and the tail is counted in samples.
    const int length = input.getNumSamples() + e.samples(tailSeconds);
    juce::AudioBuffer<float> output(input.getNumChannels(), length);
    // Clearing first leaves the tail as silence after the input is copied in.
    output.clear();
    for (int ch = 0; ch < input.getNumChannels(); ++ch)
        output.copyFrom(ch, 0, input, ch, 0, input.getNumSamples());

    juce::MidiBuffer midi;
    size_t next = 0;
    for (int position = 0; position < length;)
    {
        // Every change whose sample has been reached is applied before the block that starts
        // there.
        while (next < changes.size() && std::get<0>(changes[next]) <= position)
        {
            e.set(std::get<1>(changes[next]), std::get<2>(changes[next]));
            ++next;
        }
        // Blocks are at most 512 samples and never cross the end of the input or the next change.
        // For example, with a change at 14400, blocks of 512 reach 14336, then a 64-sample block
        // ends exactly at 14400.
        int n = std::min(512, length - position);
        if (position < input.getNumSamples())
            n = std::min(n, input.getNumSamples() - position);
        if (next < changes.size())
            n = std::min(n, std::get<0>(changes[next]) - position);
        // At 120 bpm there are 2 beats per second. For example, position 24000 at 48000 Hz is 0.5
        // s, giving ppq 1.0.
        clock.ppq = 0.0 + position / rate * 120.0 / 60.0; // as the renderer's clock
        // The block aliases output in place, so processBlock replaces the copied input with the
        // effect's output.
        juce::AudioBuffer<float> block(output.getArrayOfWritePointers(), output.getNumChannels(),
                                       position, n);
        e.processor.processBlock(block, midi);
        position += n;
    }
    return output;
}

// Each test gets a fresh scratch folder, created in SetUp and deleted with everything in it in
// TearDown.
class Renderer : public ::testing::Test
{
protected:
    juce::TemporaryFile folderName;
    // Declared after folderName so that its path exists when this member is initialised.
    juce::File folder = folderName.getFile();

    void SetUp() override { folder.createDirectory(); }
    void TearDown() override
    {
        // The link is deleted even in tests that never made one.
        linkToFolder().deleteFile();
        folder.deleteRecursively();
    }

    // The scratch folder reached another way, for tests that need one.
    juce::File linkToFolder() const
    {
        // A sibling rather than a child, so it lies outside the folder and strayFiles never
        // reports it.
        return folder.getSiblingFile(folder.getFileName() + "-link");
    }

    juce::File file(const char* name) const { return folder.getChildFile(name); }

    // The arguments and a part of the message the renderer must refuse them with.
    using Refusal = std::pair<juce::StringArray, const char*>;

    // Each case ends with exit code 2 and a one-line message naming the fault,
    // leaves in.wav as it was, and leaves nothing but the inputs behind.
    template <size_t N>
    void expectRefusals(const Refusal (&cases)[N], const juce::StringArray& inputs) const
    {
        // The input's original bytes are kept to prove each refusal leaves in.wav unchanged.
        juce::MemoryBlock original;
        ASSERT_TRUE(file("in.wav").loadFileAsData(original));
        for (const auto& [arguments, message] : cases)
        {
            const auto outcome = runRenderer(arguments);
            const auto what = arguments.joinIntoString(" ");
            juce::MemoryBlock after;
            EXPECT_TRUE(file("in.wav").loadFileAsData(after) && after == original) << what;
            EXPECT_EQ(outcome.exitCode, 2) << what << ": " << outcome.output;
            EXPECT_TRUE(outcome.output.contains(message)) << what << ": " << outcome.output;
            // trim drops the final newline, so the prefix and the one-line check apply to the
            // message itself.
            EXPECT_TRUE(outcome.output.trim().startsWith("vantrelfx-render: ")) << what;
            EXPECT_FALSE(outcome.output.trim().containsChar('\n')) << what;
            // Nothing beyond the inputs may remain: no OUT and no temporary file.
            EXPECT_EQ(strayFiles(inputs), juce::StringArray()) << what;
        }
    }

    // Everything in the folder but the named files: left-overs.
    juce::StringArray strayFiles(const juce::StringArray& expected) const
    {
        juce::StringArray stray;
        // The search is not recursive and lists files only, so a directory such as folder.wav is
        // not reported.
        for (const auto& entry : folder.findChildFiles(juce::File::findFiles, false, "*"))
            if (!expected.contains(entry.getFileName()))
                stray.add(entry.getFileName());
        return stray;
    }
};
} // namespace

TEST_F(Renderer, WritesWhatProcessBlockMakesBitForBit)
{
    struct Case
    {
        const char* name;
        int channels;
        std::vector<std::pair<const char*, float>> settings;
        juce::StringArray arguments;
    };
    // The cases cover a voicing by number, one by lowercase name, and a mono file naming its
    // voicing in full. "prism flood" must select voicing 3, and "Sunken Bell (Dark)" voicing 9, to
    // match the settings.
    const Case cases[] = {
        {"no glitch, stereo",
         2,
         {{"glitch", 0}, {"preset", 6}},
         {"--set", "glitch=0", "--preset", "6"}},
        {"every stage live, seeded",
         2,
         {{"preset", 3}, {"glitch", 1}, {"revAmt", 0.5f}, {"rhythmDepth", 1}, {"autoPan", 1}},
         {"--preset", "prism flood", "--set", "glitch=1", "--set", "revAmt=0.5", "--set",
          "rhythmDepth=1", "--set", "autoPan=1"}},
        {"mono", 1, {{"preset", 9}}, {"--preset", "Sunken Bell (Dark)"}},
    };
    for (const auto& c : cases)
    {
        // One second of noise at 44100 Hz.
        const auto input = noise(c.channels, 44100, 41);
        writeWav(file("in.wav"), input, 44100.0);
        auto arguments = c.arguments;
        arguments.addArray({file("in.wav").getFullPathName(), file("out.wav").getFullPathName(),
                            "--seed", "77", "--tail", "1.5", "--quiet"});
        const auto outcome = runRenderer(arguments);
        // ASSERT stops the case, so a failed run is never compared against a missing file.
        ASSERT_EQ(outcome.exitCode, 0) << c.name << ": " << outcome.output;

        const auto written = readWav(file("out.wav"));
        const auto expected = renderDirectly(input, 44100.0, c.settings, 77, 1.5);
        ASSERT_EQ(written.getNumChannels(), c.channels) << c.name;
        // Only c.channels channels are compared, since that is all the file holds.
        EXPECT_TRUE(sameSamples(written, expected, c.channels)) << c.name;
        EXPECT_EQ(strayFiles({"in.wav", "out.wav"}), juce::StringArray()) << c.name;
    }
}

TEST_F(Renderer, TheSameSeedRepeatsAndAnotherDiffers)
{
    writeWav(file("in.wav"), noise(2, 48000, 42), 48000.0);
    // glitch is on, and the test expects the output to depend on the seed.
    const auto render = [this](const char* name, const char* seed)
    {
        const auto outcome =
            runRenderer({file("in.wav").getFullPathName(), file(name).getFullPathName(), "--seed",
                         seed, "--set", "glitch=1", "--tail", "1", "--quiet"});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        return readWav(file(name));
    };
    const auto first = render("a.wav", "5");
    EXPECT_TRUE(sameSamples(first, render("b.wav", "5"), 2));
    EXPECT_FALSE(sameSamples(first, render("c.wav", "6"), 2));
}

// A change lands on its exact sample: mix 0 passes the input untouched up to
// it, and the output equals a direct run that changes mix at that sample.
TEST_F(Renderer, AutomationChangesAValueAtTheExactSample)
{
    const auto input = noise(2, 48000, 43);
    writeWav(file("in.wav"), input, 48000.0);
    const auto outcome =
        runRenderer({file("in.wav").getFullPathName(), file("out.wav").getFullPathName(), "--seed",
                     "1", "--set", "mix=0", "--at", "0.3:mix=1", "--tail", "0", "--quiet"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
    const auto written = readWav(file("out.wav"));

    // 0.3 s at 48000 Hz is sample 14400, where --at 0.3 lands.
    const int change = 14400;
    for (int i = 0; i < change; ++i)
        ASSERT_NEAR(written.getSample(0, i), input.getSample(0, i), 1e-6f) << i;
    // Twenty samples after the change, the processed signal must already differ from the input.
    EXPECT_GT(std::abs(written.getSample(0, change + 20) - input.getSample(0, change + 20)), 1e-5f);
    const auto changedAt = [&](int sample) {
        return renderDirectly(input, 48000.0, {{"mix", 0}}, 1, 0.0, {{sample, "mix", 1.0f}});
    };
    EXPECT_TRUE(sameSamples(written, changedAt(change), 2));
    // A run changing one sample later does not match, so the renderer's change is sample-exact
    // rather than block-aligned.
    EXPECT_FALSE(sameSamples(written, changedAt(change + 1), 2));
}

// With --tail auto the file ends half a second after the last sample above
// -90 dBFS; a frozen echo rings for the full 30 s.
TEST_F(Renderer, AutomaticTailEndsHalfASecondIntoSilence)
{
    // 24000 samples at 48000 Hz is half a second of input.
    writeWav(file("in.wav"), noise(2, 24000, 44), 48000.0);
    for (const bool frozen : {false, true})
    {
        const auto outcome = runRenderer(
            {file("in.wav").getFullPathName(), file("out.wav").getFullPathName(), "--seed", "2",
             "--preset", "1", "--set", frozen ? "freeze=1" : "freeze=0", "--quiet"});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
        const auto written = readWav(file("out.wav"));
        if (frozen)
        {
            // The cap is 30 s past the input: 24000 + 1440000 = 1464000 samples.
            EXPECT_EQ(written.getNumSamples(), 24000 + 30 * 48000);
            continue;
        }
        int lastLoud = -1;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < written.getNumSamples(); ++i)
                if (std::abs(written.getSample(ch, i)) > 3.1622776e-5f)
                    lastLoud = std::max(lastLoud, i);
        EXPECT_GT(lastLoud, 24000);
        // The file must end exactly 24000 samples (0.5 s) after the last loud sample.
        EXPECT_EQ(written.getNumSamples(), lastLoud + 1 + 24000);
    }
}

TEST_F(Renderer, VoicingsByNameOrNumberAreTheSame)
{
    writeWav(file("in.wav"), noise(2, 24000, 45), 48000.0);
    // The same voicing is given as a number, in lowercase, as its full display name, and in
    // capitals without a space. Each must equal voicing 1 rendered directly.
    for (const char* voicing : {"1", "glass ping", "Glass Ping (Bright)", "GLASSPING"})
    {
        const auto outcome =
            runRenderer({file("in.wav").getFullPathName(), file("out.wav").getFullPathName(),
                         "--preset", voicing, "--seed", "3", "--tail", "0.5", "--quiet"});
        ASSERT_EQ(outcome.exitCode, 0) << voicing << ": " << outcome.output;
        EXPECT_TRUE(
            sameSamples(readWav(file("out.wav")),
                        renderDirectly(noise(2, 24000, 45), 48000.0, {{"preset", 1}}, 3, 0.5), 2))
            << voicing;
    }
}

// A factory sound by name, in any case, renders as its 26 values set one by
// one; --list-presets names the factory sounds after the voicings.
TEST_F(Renderer, FactorySoundsByName)
{
    const auto* sound = factorySounds::find("Tape Ping-Pong");
    ASSERT_NE(sound, nullptr);
    const auto xml = juce::parseXML(juce::String::fromUTF8(sound->document, sound->size));
    ASSERT_NE(xml, nullptr);
    std::vector<juce::String> ids;
    std::vector<std::pair<const char*, float>> settings;
    // The ids are collected first, so the raw UTF-8 pointers taken below point into strings that
    // are not modified afterwards.
    for (const auto* param : xml->getChildWithTagNameIterator("PARAM"))
        ids.push_back(param->getStringAttribute("id"));
    for (const auto* param : xml->getChildWithTagNameIterator("PARAM"))
        settings.emplace_back(ids[settings.size()].toRawUTF8(),
                              static_cast<float>(param->getDoubleAttribute("value")));
    ASSERT_EQ(settings.size(), 26u);

    writeWav(file("in.wav"), noise(2, 24000, 47), 48000.0);
    // Seed 3 and a 0.5 s tail match the arguments passed to the renderer below.
    const auto expected = renderDirectly(noise(2, 24000, 47), 48000.0, settings, 3, 0.5);
    for (const char* name : {"Tape Ping-Pong", "tape ping-pong"})
    {
        const auto outcome =
            runRenderer({file("in.wav").getFullPathName(), file("out.wav").getFullPathName(),
                         "--preset", name, "--seed", "3", "--tail", "0.5", "--quiet"});
        ASSERT_EQ(outcome.exitCode, 0) << name << ": " << outcome.output;
        EXPECT_TRUE(sameSamples(readWav(file("out.wav")), expected, 2)) << name;
    }

    const auto listed = runRenderer({"--list-presets"});
    EXPECT_EQ(listed.exitCode, 0);
    // The listing shows the voicings with their numbers and the factory sounds under their
    // categories.
    EXPECT_TRUE(listed.output.contains("15  Ruins")) << listed.output;
    EXPECT_TRUE(listed.output.contains("Echo:   Tape Ping-Pong")) << listed.output;
    EXPECT_TRUE(listed.output.contains("Lo-fi:  Worn Cassette")) << listed.output;
}

TEST_F(Renderer, StartsFromASavedStateOrPresetFile)
{
    DelayReverbProcessor saved;
    setPlainValue(saved, "preset", 12);
    setPlainValue(saved, "glitch", 0);
    setPlainValue(saved, "spread", 0.7f);
    juce::MemoryBlock state;
    saved.getStateInformation(state);
    // The same three settings are saved in two forms: the processor's binary state, and the
    // parameter tree as XML.
    file("state.bin").replaceWithData(state.getData(), state.getSize());
    file("preset.xml").replaceWithText(saved.parameters.copyState().toXmlString());

    writeWav(file("in.wav"), noise(2, 24000, 46), 48000.0);
    // Parameters not set here keep their defaults, both in the saved processor and in the direct
    // run.
    const auto expected = renderDirectly(noise(2, 24000, 46), 48000.0,
                                         {{"preset", 12}, {"glitch", 0}, {"spread", 0.7f}}, 4, 0.5);
    for (const char* name : {"state.bin", "preset.xml"})
    {
        const auto outcome = runRenderer(
            {file("in.wav").getFullPathName(), file("out.wav").getFullPathName(), "--state",
             file(name).getFullPathName(), "--seed", "4", "--tail", "0.5", "--quiet"});
        ASSERT_EQ(outcome.exitCode, 0) << name << ": " << outcome.output;
        EXPECT_TRUE(sameSamples(readWav(file("out.wav")), expected, 2)) << name;
    }
}

// Every refusal: exit code 2, one line naming the problem, no OUT and no
// temporary file left behind.
TEST_F(Renderer, RefusesBadInputAndOptionsWritingNothing)
{
    writeWav(file("in.wav"), noise(2, 4800, 47), 48000.0);
    writeWav(file("quad.wav"), noise(4, 4800, 48), 48000.0);
    // A valid WAV with zero frames.
    writeWav(file("empty.wav"), juce::AudioBuffer<float>(2, 0), 48000.0);
    // 800 Hz is below the 1 kHz minimum.
    writeWav(file("low.wav"), noise(2, 800, 49), 800.0);
    file("text.wav").replaceWithText("not audio");
    file("junk.bin").replaceWithText("<OTHER/>");
    // PARAM elements nested 60000 levels deep.
    const auto deep = "<PARAMETERS>" + juce::String::repeatedString("<PARAM>", 60000) +
                      juce::String::repeatedString("</PARAM>", 60000) + "</PARAMETERS>";
    const auto dtd = juce::String("<!DOCTYPE PARAMETERS><PARAMETERS><PARAM id=\"mix\" "
                                  "value=\"0.5\"/></PARAMETERS>");
    file("deep.xml").replaceWithText(deep);
    file("dtd.xml").replaceWithText(dtd);
    // The same two documents are also written through rawFrame, so the binary state path meets
    // them too.
    const auto deepFrame = rawFrame(deep);
    file("deep.state").replaceWithData(deepFrame.getData(), deepFrame.getSize());
    const auto dtdFrame = rawFrame(dtd);
    file("dtd.state").replaceWithData(dtdFrame.getData(), dtdFrame.getSize());
    // A directory with a .wav name must be refused as OUT.
    folder.getChildFile("folder.wav").createDirectory();
    const auto link = linkToFolder();
    // The link gives a second path to in.wav. It must still be recognised as the same file as IN.
    ASSERT_TRUE(folder.createSymbolicLink(link, true));
    const auto in = file("in.wav").getFullPathName();
    const auto out = file("out.wav").getFullPathName();

    // 4294967302 is 2^32 + 6 and must still be reported as unknown. in.wav lasts 0.1 s (4800
    // samples at 48000 Hz), so with no tail an --at of 0.2 is past the end.
    const Refusal cases[] = {
        {{file("missing.wav").getFullPathName(), out}, "no such file"},
        {{file("text.wav").getFullPathName(), out}, "not a WAV or AIFF"},
        {{file("quad.wav").getFullPathName(), out}, "4 channels"},
        {{file("empty.wav").getFullPathName(), out}, "holds no audio"},
        {{in, in}, "same file as IN"},
        {{in, link.getChildFile("in.wav").getFullPathName()}, "same file as IN"},
        {{in, file("folder.wav").getFullPathName()}, "OUT is a folder"},
        {{file("low.wav").getFullPathName(), out}, "800 Hz, is outside the 1 kHz to 1 MHz"},
        {{in, out, "--at", "1e300:mix=0"}, "past the end of the output"},
        {{in, out, "--at", "0.2:mix=0", "--tail", "0"},
         "past the end of the output (0.1 s at most)"},
        {{in, out, "--preset", "4294967302"}, "unknown voicing"},
        {{in, out, "--state", file("deep.xml").getFullPathName()}, "not a VantrelFx state"},
        {{in, out, "--state", file("dtd.xml").getFullPathName()}, "not a VantrelFx state"},
        {{in, out, "--state", file("deep.state").getFullPathName()}, "not a VantrelFx state"},
        {{in, out, "--state", file("dtd.state").getFullPathName()}, "not a VantrelFx state"},
        {{in, out, "--set", "loudness=1"}, "the parameters are: preset, intensity"},
        {{in, out, "--set", "mix=1.5"}, "outside 0 to 1"},
        {{in, out, "--set", "mix=lots"}, "is not a number"},
        {{in, out, "--at", "x:mix=1"}, "is not a number"},
        {{in, out, "--preset", "ocean"},
         "unknown voicing or factory sound 'ocean'; --list-presets lists them"},
        {{in, out, "--preset", "16"}, "unknown voicing"},
        {{in, out, "--bits", "8"}, "--bits must be 16, 24 or 32"},
        {{in, out, "--tail", "soon"}, "is not a number"},
        {{in, out, "--block", "0"}, "--block must be"},
        {{in, out, "--state", file("junk.bin").getFullPathName()}, "not a VantrelFx state"},
        {{in, file("out.mp3").getFullPathName()}, "must end in .wav"},
        {{in, out, "--frobnicate"}, "unknown option --frobnicate"},
        {{in}, "expected IN and OUT"},
    };
    // The folder.wav directory is left out, because strayFiles counts only files.
    const juce::StringArray inputs{"in.wav",  "quad.wav", "empty.wav", "text.wav",   "junk.bin",
                                   "low.wav", "deep.xml", "dtd.xml",   "deep.state", "dtd.state"};
    expectRefusals(cases, inputs);
}

namespace
{
// Sizes are explicit, so zero bytes inside the parts are appended like any others.
juce::MemoryBlock bytes(std::initializer_list<std::string_view> parts)
{
    juce::MemoryBlock block;
    for (const auto part : parts)
        block.append(part.data(), part.size());
    return block;
}

// Most significant byte first. For example, bigEndian(18, 4) gives the bytes 00 00 00 12.
std::string bigEndian(uint32_t value, int size)
{
    std::string text;
    for (int i = size; --i >= 0;)
        text += static_cast<char>((value >> (8 * i)) & 0xff);
    return text;
}

std::string littleEndian(uint32_t value, int size)
{
    // Least significant byte first. For example, littleEndian(16, 4) gives 10 00 00 00.
    std::string text;
    for (int i = 0; i < size; ++i)
        text += static_cast<char>((value >> (8 * i)) & 0xff);
    return text;
}

// An AIFF with one COMM chunk as the header declares it: bits per sample
// and the rate's 80-bit float exponent (0x400e is 2^15: 48000 Hz with the
// mantissa below; its sign bit makes the rate negative).
juce::MemoryBlock aiff(uint16_t bits, uint16_t exponent)
{
    // The COMM size of 18 covers channels (2 bytes), frames (4), bits (2) and the 10-byte rate.
    // The header declares 2 channels and 64 frames.
    const std::string comm = "COMM" + bigEndian(18, 4) + bigEndian(2, 2) + bigEndian(64, 4) +
                             bigEndian(bits, 2) + bigEndian(exponent, 2) +
                             bigEndian(0xbb800000u, 4) + bigEndian(0, 4);
    // 256 bytes of data after the 8-byte offset and block-size fields: 64 frames × 2 channels × 2
    // bytes, which fits only the 16-bit case.
    const std::string ssnd = "SSND" + bigEndian(8 + 256, 4) + bigEndian(0, 8) + std::string(256, 1);
    // The FORM size counts the 4-byte "AIFF" tag plus both chunks.
    return bytes({"FORM", bigEndian(static_cast<uint32_t>(4 + comm.size() + ssnd.size()), 4),
                  "AIFF", comm, ssnd});
}

juce::MemoryBlock wavDeclaringBits(uint16_t bits)
{
    // A stereo PCM header whose byte rate and block align of 4 fit 16 bits. Only the bits field
    // disagrees with them.
    const std::string fmt = "fmt " + littleEndian(16, 4) + littleEndian(1, 2) + littleEndian(2, 2) +
                            littleEndian(48000, 4) + littleEndian(48000 * 4, 4) +
                            littleEndian(4, 2) + littleEndian(bits, 2);
    // 256 data bytes make 64 frames at 4 bytes each.
    const std::string data = "data" + littleEndian(256, 4) + std::string(256, 1);
    return bytes({"RIFF", littleEndian(static_cast<uint32_t>(4 + fmt.size() + data.size()), 4),
                  "WAVE", fmt, data});
}
} // namespace

// Files no one should hand the renderer, and some someone will: each ends
// at once with a one-line refusal, exit code 2, and nothing it names is
// replaced or left behind.
TEST_F(Renderer, HostileFilesEndWithAClearRefusal)
{
    writeWav(file("in.wav"), noise(2, 4800, 51), 48000.0);
    // 1000001 Hz is one above the 1 MHz limit.
    writeWav(file("fast.wav"), noise(2, 4800, 52), 1000001.0);
    const auto write = [this](const char* name, const juce::MemoryBlock& block)
    { ASSERT_TRUE(file(name).replaceWithData(block.getData(), block.getSize())); };
    write("wide.aif", aiff(23100, 0x400e));
    write("negative.aif", aiff(16, 0xc00e));
    write("wide.wav", wavDeclaringBits(23100));
    for (const auto* fifo : {"fifo.wav", "fifo.xml", "out-fifo.wav"})
        ASSERT_EQ(mkfifo(file(fifo).getFullPathName().toRawUTF8(), 0600), 0);
    file("target.wav").replaceWithText("keep me");
    // Makes link.wav point at target.wav. OUT given through the link must be refused rather than
    // written through it.
    ASSERT_TRUE(file("target.wav").createSymbolicLink(file("link.wav"), true));
    const auto in = file("in.wav").getFullPathName();
    const auto out = file("out.wav").getFullPathName();

    const Refusal cases[] = {
        {{file("wide.aif").getFullPathName(), out}, "not a WAV or AIFF"},
        {{file("negative.aif").getFullPathName(), out}, "not a WAV or AIFF"},
        {{file("wide.wav").getFullPathName(), out}, "not a WAV or AIFF"},
        {{file("fast.wav").getFullPathName(), out}, "1000001 Hz, is outside"},
        {{file("fifo.wav").getFullPathName(), out}, "not a regular file"},
        {{in, out, "--state", file("fifo.xml").getFullPathName()}, "not a regular file"},
        {{in, out, "--state", "/dev/zero"}, "/dev/zero: not a regular file"},
        {{in, file("link.wav").getFullPathName()}, "OUT exists and is not a regular file"},
        {{in, file("out-fifo.wav").getFullPathName()}, "OUT exists and is not a regular file"},
        {{in, out, "--preset", "glass\nping"}, "'glass\\nping'"},
    };
    const juce::StringArray inputs{"in.wav",   "fast.wav",  "wide.aif", "negative.aif",
                                   "wide.wav", "fifo.wav",  "fifo.xml", "out-fifo.wav",
                                   "link.wav", "target.wav"};
    expectRefusals(cases, inputs);
    // After all refusals the link is still a link, its target still holds its text, and the pipe
    // is still a pipe.
    EXPECT_TRUE(file("link.wav").isSymbolicLink());
    EXPECT_EQ(file("target.wav").loadFileAsString(), "keep me");
    struct stat fifo
    {
    };
    // lstat does not follow links, so this inspects out-fifo.wav itself.
    EXPECT_TRUE(lstat(file("out-fifo.wav").getFullPathName().toRawUTF8(), &fifo) == 0 &&
                S_ISFIFO(fifo.st_mode));
}

// A header may claim more audio than the file holds (a recording cut short,
// a streamed WAV that never learnt its length): only what is there is read.
TEST_F(Renderer, ReadsOnlyTheFramesTheFileHolds)
{
    // The header claims either 60 s of 16-bit stereo (48000 × 60 × 4 bytes) or the largest 32-bit
    // size.
    for (const uint32_t claimedBytes : {48000u * 60u * 4u, 0xffffffffu})
    {
        // The file is rewritten on each pass, since the previous pass patched its header.
        writeWav(file("in.wav"), noise(2, 48000, 50), 48000.0, 16);
        juce::MemoryBlock wav;
        ASSERT_TRUE(file("in.wav").loadFileAsData(wav));
        const auto* bytes = static_cast<const char*>(wav.getData());
        const auto dataChunk =
            std::search(bytes, bytes + wav.getSize(), "data", "data" + 4) - bytes;
        ASSERT_LT(dataChunk, static_cast<long>(wav.getSize()));
        // The four bytes are copied in host order, and WAV sizes are little-endian, so this relies
        // on a little-endian host.
        wav.copyFrom(&claimedBytes, static_cast<int>(dataChunk) + 4, 4);
        file("in.wav").replaceWithData(wav.getData(), wav.getSize());

        const auto outcome =
            runRenderer({file("in.wav").getFullPathName(), file("out.wav").getFullPathName(),
                         "--tail", "0", "--json", "--quiet", "--seed", "1"});
        ASSERT_EQ(outcome.exitCode, 0) << claimedBytes << ": " << outcome.output;
        // --json prints a summary on the output. inputSamples must be the 48000 frames actually
        // present.
        EXPECT_EQ(static_cast<int>(juce::JSON::parse(outcome.output)["inputSamples"]), 48000)
            << claimedBytes;
        EXPECT_EQ(readWav(file("out.wav")).getNumSamples(), 48000) << claimedBytes;
    }
}

// One sample near the largest float renders to a finite file, and the
// summary's figures are those of the file.
TEST_F(Renderer, AHugeInputSampleRendersFinite)
{
    auto input = noise(2, 48000, 51);
    // 3.0e38 is close to FLT_MAX, and the other channel gets exactly -FLT_MAX.
    input.setSample(0, 1000, 3.0e38f);
    input.setSample(1, 2000, -FLT_MAX);
    writeWav(file("in.wav"), input, 48000.0);
    const auto outcome =
        runRenderer({file("in.wav").getFullPathName(), file("out.wav").getFullPathName(), "--tail",
                     "1", "--json", "--quiet", "--seed", "1"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
    const auto written = readWav(file("out.wav"));
    ASSERT_TRUE(allFinite(written));
    const auto peak = std::max(written.getMagnitude(0, 0, written.getNumSamples()),
                               written.getMagnitude(1, 0, written.getNumSamples()));
    // The summary's peak is parsed as a double. Narrowed to float, it must equal the file's
    // largest magnitude exactly.
    EXPECT_EQ(static_cast<float>(static_cast<double>(juce::JSON::parse(outcome.output)["peak"])),
              peak);
}

// Ctrl-C mid-render: exit code 130, no OUT, no temporary file.
TEST_F(Renderer, AnInterruptedRenderLeavesNothingBehind)
{
    // Noise, as silence now renders faster than the interruption comes.
    writeWav(file("long.wav"), noise(2, 48000 * 120, 3), 48000.0, 16);
    juce::ChildProcess child;
    ASSERT_TRUE(
        child.start(juce::StringArray{"timeout", "--preserve-status", "-s", "INT", "0.3",
                                      VANTRELFX_RENDER_PATH, file("long.wav").getFullPathName(),
                                      file("out.wav").getFullPathName(), "--quiet"},
                    juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut));
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish(60000);
    EXPECT_EQ(child.getExitCode(), 130u) << output;
    EXPECT_TRUE(output.contains("interrupted")) << output;
    // Only long.wav may remain: no partial OUT and no temporary file.
    EXPECT_EQ(strayFiles({"long.wav"}), juce::StringArray());
}
