// vantrelfx-render: VantrelFx over an audio file, from the command line. See
// usage() for the options; errors are one line on stderr.
#include "AudioFileInput.h"
#include "AudioFileOutput.h"
#include "Render.h"
#include "RenderOptions.h"

#include "ParameterAccess.h"
#include "PluginProcessor.h"
#include "OutsideFile.h"
#include "UntrustedText.h"
#include "UntrustedXml.h"
#include "presets/FactorySounds.h"
#include "presets/UserPresets.h"

#include <juce_events/juce_events.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace
{
// Set by the SIGINT and SIGTERM handler and polled by Render::run between blocks; it is atomic so
// that the handler's store and the loop's load do not race.
std::atomic<bool> interrupted{false};

// An error is one line whatever it quotes: control characters in a file or
// preset name are shown escaped.
std::string oneLine(const std::string& message)
{
    std::string line;
    for (const unsigned char c : message)
        if (c < 0x20 || c == 0x7f)
        {
            static const char hex[] = "0123456789abcdef";
            // A newline shows as \n and any other control byte as \x and two hex digits, so a tab
            // (9) becomes \x09. Bytes of 0x80 and above pass through untouched, which keeps UTF-8
            // intact.
            line += c == '\n' ? std::string("\\n") : std::string("\\x") + hex[c >> 4] + hex[c & 15];
        }
        else
            line += static_cast<char>(c);
    return line;
}

// Only sets the flag: the render loop notices it and stops, and run then returns 130 without
// committing the output.
extern "C" void onInterrupt(int)
{
    interrupted = true;
}

void printPresets(const DelayReverbProcessor& processor)
{
    // Numbered voicings come first, listed by the index the preset option takes, then the factory
    // sounds by category and name.
    const auto& names = voicingNames(processor);
    for (int index = 0; index < names.size(); ++index)
        std::cout << juce::String(index).paddedLeft(' ', 2) << "  " << names[index] << "\n";
    std::cout << "\nfactory sounds:\n";
    for (const auto& sound : factorySounds::all())
        std::cout << "  " << (sound.category + ":").paddedRight(' ', 8) << sound.name << "\n";
}

void printParameters(const DelayReverbProcessor& processor)
{
    std::cout << juce::String("ID").paddedRight(' ', 15)
              << juce::String("NAME").paddedRight(' ', 16)
              << juce::String("RANGE").paddedRight(' ', 12) << "DEFAULT\n";
    for (auto* p : processor.getParameters())
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(p);
        const auto& range = parameter->getNormalisableRange();
        // Formats with three decimals, then trims trailing zeros and a bare point, so 0.500 prints
        // as 0.5 and 100.000 as 100.
        const auto plain = [parameter](float normalised)
        {
            return juce::String(parameter->convertFrom0to1(normalised), 3)
                .trimCharactersAtEnd("0")
                .trimCharactersAtEnd(".");
        };
        // The range is the plain values at the two ends of the normalised range; "whole" marks
        // parameters whose interval is exactly 1.
        std::cout << parameter->paramID.paddedRight(' ', 15)
                  << parameter->getName(64).paddedRight(' ', 16)
                  << (plain(0.0f) + " to " + plain(1.0f)).paddedRight(' ', 12)
                  << plain(parameter->getDefaultValue())
                  << (juce::exactlyEqual(range.interval, 1.0f) ? " (whole)" : "") << "\n";
    }
}

// A saved state block as a host stores it, or a preset file saved from the
// editor (loaded as the editor loads it).
void loadState(DelayReverbProcessor& processor, const juce::File& file)
{
    const auto name = file.getFullPathName().toStdString();
    // The first call applies the size cap and the file-type checks and reports why a file is
    // refused; the second reads the bytes under the same cap.
    const auto opened = outsideFile::open(file, untrustedXml::largestDocumentBytes);
    if (opened.refusal != outsideFile::Refusal::none)
        throw render::UsageError(name + ": " + outsideFile::describe(opened.refusal));
    const auto data = outsideFile::read(file, untrustedXml::largestDocumentBytes);
    if (!data)
        throw render::UsageError(name + ": cannot read it");

    const auto notOurs = render::UsageError(name + ": not a VantrelFx state or preset");
    // A block that starts with the four-byte magic is taken as the binary frame a host state is
    // stored in; anything else is parsed as XML text. Either way, the root tag must match the
    // processor's state type.
    const bool framed = data->getSize() > 8 && std::memcmp(data->getData(), "VC2!", 4) == 0;
    const auto xml = framed ? untrustedXml::fromBinary(data->getData(), data->getSize())
                            : untrustedXml::parse(*data);
    if (xml == nullptr || !xml->hasTagName(processor.parameters.state.getType()))
        throw notOurs;
    UserPresets::load(*xml, processor, processor.parameters);
}

// A change after the longest output there can be would never be heard: it
// is refused rather than dropped.
void checkChangesFallInside(const render::RenderOptions& options,
                            const juce::AudioFormatReader& input)
{
    // For example, a 10 s input with a 4 s tail allows changes up to just before 14 s; without a
    // tail option the longest tail is assumed.
    const double longest = static_cast<double>(input.lengthInSamples) / input.sampleRate +
                           options.tailSeconds.value_or(render::longestTailSeconds);
    for (const auto& change : options.automation)
        if (change.seconds >= longest)
            throw render::UsageError("--at " + juce::String(change.seconds).toStdString() +
                                     " s is past the end of the output (" +
                                     juce::String(longest).toStdString() + " s at most)");
}

// A float as the double with its shortest decimal form, so that the summary
// says 0.3 rather than 0.30000001192092896.
double shortest(float value)
{
    char text[32];
    // to_chars gives the shortest text that reads back as the same float, e.g. 0.3f as 0.3, and
    // strtod turns that text into the double nearest it.
    const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

// A bar, percentage, elapsed time and speed on stderr, a few times a second.
class ProgressBar
{
public:
    explicit ProgressBar(bool visible) : shown(visible) {}

    void update(juce::int64 done, juce::int64 expected, double sampleRate)
    {
        const auto now = Clock::now();
        // Redraws at most every 100 ms. The first update always draws, because lastDrawn starts at
        // the clock's epoch.
        if (!shown || now - lastDrawn < std::chrono::milliseconds(100))
            return;
        lastDrawn = now;
        const double elapsed = seconds();
        const double fraction =
            expected > 0 ? std::min(1.0, static_cast<double>(done) / expected) : 0.0;
        // The bar has thirty cells, so half way fills 15. Speed is seconds of audio processed per
        // second elapsed, with elapsed held at a millisecond or more so it never divides by zero.
        const int filled = static_cast<int>(fraction * 30.0);
        std::cerr << "\r[" << std::string(static_cast<size_t>(filled), '#')
                  << std::string(static_cast<size_t>(30 - filled), '.') << "] "
                  << juce::String(juce::roundToInt(fraction * 100.0)).paddedLeft(' ', 3) << "%  "
                  << juce::String(elapsed, 1) << " s  "
                  << juce::roundToInt(static_cast<double>(done) / sampleRate /
                                      std::max(elapsed, 1e-3))
                  << "x real time   " << std::flush;
    }

    void clear() const
    {
        if (shown)
            std::cerr << "\r" << std::string(72, ' ') << "\r" << std::flush;
    }

    double seconds() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

private:
    using Clock = std::chrono::steady_clock;
    bool shown;
    Clock::time_point start = Clock::now(), lastDrawn{};
};

juce::var summary(const render::RenderOptions& options, const juce::AudioFormatReader& input,
                  const render::RenderResult& result, const juce::var& parameters, juce::int64 seed,
                  double seconds)
{
    const auto rate = input.sampleRate;
    const auto decibels = [](double level)
    { return level > 0.0 ? 20.0 * std::log10(level) : -std::numeric_limits<double>::infinity(); };
    // RMS is taken over every sample of every channel; the floor of one on the sample count keeps
    // an empty result from dividing by zero.
    const double rms = std::sqrt(
        result.sumOfSquares /
        std::max<double>(1.0, static_cast<double>(result.outputSamples) * input.numChannels));

    auto* object = new juce::DynamicObject();
    object->setProperty("input", options.input.getFullPathName());
    object->setProperty("output", options.output.getFullPathName());
    object->setProperty("sampleRate", rate);
    object->setProperty("channels", static_cast<int>(input.numChannels));
    object->setProperty("bits", options.bits);
    object->setProperty("inputSamples", result.inputSamples);
    object->setProperty("outputSamples", result.outputSamples);
    object->setProperty("inputSeconds", static_cast<double>(result.inputSamples) / rate);
    object->setProperty("outputSeconds", static_cast<double>(result.outputSamples) / rate);
    object->setProperty("tailSeconds",
                        static_cast<double>(result.outputSamples - result.inputSamples) / rate);
    object->setProperty("peak", shortest(result.peak));
    // Silence gives minus infinity decibels, which JSON cannot hold, so both levels are clamped at
    // -999.
    object->setProperty("peakDbfs", std::max(-999.0, decibels(result.peak)));
    object->setProperty("rmsDbfs", std::max(-999.0, decibels(rms)));
    object->setProperty("seed", seed);
    object->setProperty("blockSize", options.blockSize);
    object->setProperty("tempo", options.tempo);
    object->setProperty("ppq", options.ppq);
    object->setProperty("parameters", parameters);
    object->setProperty("changes", static_cast<int>(options.automation.size()));
    object->setProperty("secondsTaken", seconds);
    object->setProperty("realTimeFactor",
                        static_cast<double>(result.outputSamples) / rate / std::max(seconds, 1e-9));
    return juce::var(object);
}

int run(const juce::StringArray& arguments)
{
    DelayReverbProcessor processor;
    const auto options = render::parseOptions(arguments, processor);
    // Listing returns before any input file is opened.
    if (options.listPresets || options.listParameters)
    {
        if (options.listPresets)
            printPresets(processor);
        if (options.listParameters)
            printParameters(processor);
        return 0;
    }

    const auto input = render::openAudioFile(options.input);
    checkChangesFallInside(options, *input);
    // Checked before the output exists, so this refusal leaves nothing on disk.
    if (options.bits == 32 && !options.output.hasFileExtension("wav"))
        throw render::UsageError(options.output.getFullPathName().toStdString() +
                                 ": 32-bit float needs a .wav OUT; use --bits 16 or 24 for AIFF");

    // The processor runs with the input's own layout, mono or stereo, on both its input and output
    // bus.
    const auto layout =
        input->numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add(layout);
    buses.outputBuses.add(layout);
    processor.setBusesLayout(buses);

    // Applied in this order, so each source overrides what came before: state file, then preset
    // number, then factory sound, then single id=value settings.
    if (options.state)
        loadState(processor, *options.state);
    if (options.preset)
        setPlainValue(processor, "preset", static_cast<float>(*options.preset));
    if (const auto* sound = factorySounds::find(options.factorySound))
        factorySounds::load(*sound, processor, processor.parameters);
    for (const auto& setting : options.settings)
        setPlainValue(processor, setting.id, setting.value);

    // A snapshot of every parameter after all settings and before any --at change, for the JSON
    // summary.
    auto* values = new juce::DynamicObject();
    for (auto* p : processor.getParameters())
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(p);
        values->setProperty(
            parameter->paramID,
            shortest(processor.parameters.getRawParameterValue(parameter->paramID)->load()));
    }
    const juce::var parameters(values);

    // Without --seed a random seed is drawn. It is reported in the summary so that the same render
    // can be repeated.
    const auto seed = options.seed.value_or(juce::Random::getSystemRandom().nextInt64());
    processor.setRandomSeed(seed);
    // The block size given here is the largest that Render::run ever passes to processBlock.
    processor.prepareToPlay(input->sampleRate, options.blockSize);

    // Created only after every check that can refuse the render, so a refusal never leaves a
    // temporary file.
    render::AudioFileOutput output(options.output, input->sampleRate,
                                   static_cast<int>(input->numChannels), options.bits);
    // The bar is drawn only when stderr is a terminal and --quiet is not given, so redirected
    // stderr gets no carriage-return lines.
    ProgressBar progress(!options.quiet && isatty(STDERR_FILENO) != 0);
    render::Render render(processor, *input, options);
    const auto result =
        render.run([&output](auto& buffer, int n) { output.write(buffer, n); }, interrupted,
                   [&](juce::int64 done, juce::int64 expected)
                   { progress.update(done, expected, input->sampleRate); });
    progress.clear();
    // Returning here destroys output without a commit, which deletes the temporary file; 130 is
    // the shell's exit code for SIGINT.
    if (result.interrupted)
    {
        std::cerr << "vantrelfx-render: interrupted; nothing written" << std::endl;
        return 130;
    }
    // Render::run still writes non-finite samples but counts them, and any count at all refuses
    // the whole file.
    if (result.nonFiniteSamples > 0)
    {
        std::cerr << "vantrelfx-render: " << result.nonFiniteSamples
                  << " output samples are not finite numbers; nothing written" << std::endl;
        return 1;
    }
    output.commit();

    // The summary goes to stdout only once the file is in place; progress and errors stay on
    // stderr.
    if (options.json)
        std::cout << juce::JSON::toString(
                         summary(options, *input, result, parameters, seed, progress.seconds()))
                  << std::endl;
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
    {
        // Every argument must be valid UTF-8 before anything is parsed; the argument number in the
        // message counts from 1, as in argv.
        const auto argument = untrustedText::fromUtf8(argv[i], std::strlen(argv[i]));
        if (!argument)
        {
            std::cerr << "vantrelfx-render: argument " << i << " is not UTF-8 text" << std::endl;
            return 2;
        }
        arguments.add(*argument);
    }

    // --help and --version are answered before signal handlers and JUCE are set up, wherever they
    // appear among the arguments.
    if (arguments.contains("--help") || arguments.contains("-h"))
    {
        std::cout << render::usage() << std::endl;
        return 0;
    }
    if (arguments.contains("--version"))
    {
        std::cout << "vantrelfx-render " << VANTRELFX_RELEASE << std::endl;
        return 0;
    }

    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    const juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        return run(arguments);
    }
    catch (const render::UsageError& error)
    {
        // A UsageError exits with 2 and any other exception with 1; both print a single line.
        std::cerr << "vantrelfx-render: " << oneLine(error.what()) << std::endl;
        return 2;
    }
    catch (const std::exception& error)
    {
        std::cerr << "vantrelfx-render: " << oneLine(error.what()) << std::endl;
        return 1;
    }
}
