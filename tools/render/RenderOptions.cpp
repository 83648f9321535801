/*
 * Turns the command line into a RenderOptions, checking each value against the processor's
 * parameters and throwing UsageError for anything it cannot accept. parseOptions walks the
 * arguments once and hands each option's value to small parsers: parseNumber for plain numbers,
 * parseSetting and parseParameterValue for ID=VALUE, and findVoicing or the factory sounds for
 * --preset. Any argument that is not an option is collected as a file. After the loop the listing
 * flags return early; otherwise exactly two files are required, OUT is checked against IN, its
 * kind and its extension, --tail is resolved, and the automation is ordered by time.
 */
#include "RenderOptions.h"

#include "OutsideFile.h"
#include "presets/FactorySounds.h"

#include "ParameterAccess.h"
#include "PluginProcessor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sys/stat.h>

namespace render
{
juce::String usage()
{
    // A raw string literal, so the quotes and line breaks inside are printed exactly as written.
    return R"(usage: vantrelfx-render IN OUT [options]
Runs VantrelFx over an audio file (WAV or AIFF, mono or stereo) and writes the
result at the input's rate and channel count, the effect's tail included.

  --preset N|NAME        voicing by number 0-15 or by name ("glass ping"), or a
                         factory sound by name ("tape ping-pong")
  --set ID=VALUE         a parameter in its own units, from the start (repeatable)
  --at SECONDS:ID=VALUE  a parameter change at that time, to the sample
                         (repeatable; a time past the longest output is refused)
  --state FILE           start from a saved state block or a preset file
  --tempo BPM            host tempo (default 120)
  --ppq BEATS            beat position at the first sample (default 0)
  --block N              block size (default 512)
  --tail auto|SECONDS    after the input: until the output stays below -90 dBFS
                         for half a second (at most 30 s), or a fixed length
                         (default auto)
  --seed N               seed of the random draws: the same seed, the same output
  --bits 16|24|32        output format: 16 or 24-bit dithered, or 32-bit float
                         (default 32)
  --quiet                no progress bar
  --json                 a JSON summary on standard output
  --list-presets         print the voicings and the factory sounds and exit
  --list-parameters      print the parameters and exit
  --version              print the version and exit
  --help                 print this and exit

Exit status: 0 done, 1 the output could not be written, 2 a bad option or
input file, 130 interrupted.)";
}

namespace
{
juce::String squashed(const juce::String& text)
{
    // Spaces and tabs go and case is folded, so "Glass Ping", "glassping" and "GLASS  PING" all
    // compare equal.
    return text.removeCharacters(" \t").toLowerCase();
}

double parseNumber(const juce::String& text, const juce::String& what)
{
    // Kept in a named variable so that the pointer from toRawUTF8 stays valid while strtod reads
    // it.
    const auto trimmed = text.trim();
    const auto* start = trimmed.toRawUTF8();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // Refused when empty, when nothing was read, when characters remain or when the result is not
    // finite: "12ms" stops at 'm', and "1e999" overflows to infinity.
    if (trimmed.isEmpty() || end == start || *end != '\0' || !std::isfinite(value))
        throw UsageError(what.toStdString() + ": '" + text.toStdString() + "' is not a number");
    return value;
}

// The same file on disk under any name: through links, hard links or a
// folder reached two ways.
bool isSameFile(const juce::File& a, const juce::File& b)
{
    struct stat first
    {
    }, second{};
    // True only if both paths exist and share device and inode; if OUT does not exist yet, stat
    // fails and the result is false.
    return stat(a.getFullPathName().toRawUTF8(), &first) == 0 &&
           stat(b.getFullPathName().toRawUTF8(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

juce::String knownIds(const DelayReverbProcessor& processor)
{
    juce::StringArray ids;
    // Every parameter's ID, joined for the message that lists the known parameters.
    for (auto* parameter : processor.getParameters())
        ids.add(dynamic_cast<juce::RangedAudioParameter*>(parameter)->paramID);
    return ids.joinIntoString(", ");
}

ParameterChange parseSetting(const DelayReverbProcessor& processor, const juce::String& text)
{
    if (!text.containsChar('='))
        throw UsageError("'" + text.toStdString() + "' is not ID=VALUE");
    ParameterChange change;
    // Split at the first '=': "mix = 0.5" gives the ID "mix" and the text " 0.5", which
    // parseNumber trims.
    change.id = text.upToFirstOccurrenceOf("=", false, false).trim();
    change.value =
        parseParameterValue(processor, change.id, text.fromFirstOccurrenceOf("=", false, false));
    return change;
}
} // namespace

std::optional<int> findVoicing(const juce::StringArray& names, const juce::String& text)
{
    // Text made only of digits is an index; isNotEmpty is needed because empty text passes
    // containsOnly.
    if (text.trim().containsOnly("0123456789") && text.trim().isNotEmpty())
    {
        const auto digits = text.trim().toStdString();
        int index = 0;
        // from_chars reports out of range for something like "99999999999", which then yields no
        // voicing rather than a wrapped index.
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), index);
        return error == std::errc() && index < names.size() ? std::optional<int>(index)
                                                            : std::nullopt;
    }
    for (int index = 0; index < names.size(); ++index)
    {
        // Everything before the last " (": "Glass Ping (Bright)" becomes "Glass Ping", so either
        // form matches; the first match wins.
        const auto withoutTone = names[index].upToLastOccurrenceOf(" (", false, false);
        if (squashed(text) == squashed(names[index]) || squashed(text) == squashed(withoutTone))
            return index;
    }
    return std::nullopt;
}

float parseParameterValue(const DelayReverbProcessor& processor, const juce::String& id,
                          const juce::String& text)
{
    const auto* parameter = processor.parameters.getParameter(id);
    if (parameter == nullptr)
        throw UsageError("unknown parameter '" + id.toStdString() +
                         "'; the parameters are: " + knownIds(processor).toStdString());
    const double value = parseNumber(text, id);
    const auto& range = parameter->getNormalisableRange();
    // Both ends inclusive and in plain units: with a range of 0 to 1, "1" is accepted and "1.5"
    // refused.
    if (value < range.start || value > range.end)
        throw UsageError(id.toStdString() + " = " + text.toStdString() + " is outside " +
                         juce::String(range.start).toStdString() + " to " +
                         juce::String(range.end).toStdString());
    return static_cast<float>(value);
}

RenderOptions parseOptions(const juce::StringArray& arguments,
                           const DelayReverbProcessor& processor)
{
    RenderOptions options;
    juce::StringArray files;
    std::optional<juce::String> tail;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // Takes the next argument by advancing i, so the loop does not read it again as an option
        // or a file; throws if the option is last.
        const auto value = [&]() -> juce::String
        {
            if (i + 1 >= arguments.size())
                throw UsageError(argument.toStdString() + " needs a value");
            return arguments[++i];
        };

        if (argument == "--preset")
        {
            const auto name = value();
            // A voicing is tried first, so a name matching both a voicing and a factory sound
            // picks the voicing.
            options.preset = findVoicing(voicingNames(processor), name);
            if (const auto* sound = factorySounds::find(name); !options.preset && sound != nullptr)
                options.factorySound = sound->name;
            else if (!options.preset)
                throw UsageError("unknown voicing or factory sound '" + name.toStdString() +
                                 "'; --list-presets lists them");
        }
        else if (argument == "--set")
            options.settings.push_back(parseSetting(processor, value()));
        else if (argument == "--at")
        {
            const auto text = value();
            if (!text.containsChar(':'))
                throw UsageError("--at '" + text.toStdString() + "' is not SECONDS:ID=VALUE");
            // The setting after the first ':' is parsed before the time: "2.5:mix=0.3" gives 2.5
            // seconds, mix, 0.3, and an unknown ID is reported before a bad time.
            auto change = parseSetting(processor, text.fromFirstOccurrenceOf(":", false, false));
            change.seconds =
                parseNumber(text.upToFirstOccurrenceOf(":", false, false), "--at time");
            // Only the lower bound is checked here; sample stays 0 at this point.
            if (change.seconds < 0.0)
                throw UsageError("--at time " + text.toStdString() + " is before the start");
            options.automation.push_back(change);
        }
        else if (argument == "--state")
            options.state = juce::File::getCurrentWorkingDirectory().getChildFile(value());
        else if (argument == "--tempo")
        {
            options.tempo = parseNumber(value(), "--tempo");
            // Exclusive at 1 and inclusive at 1000: 1 is refused, 1000 accepted.
            if (options.tempo <= 1.0 || options.tempo > 1000.0)
                throw UsageError("--tempo must be above 1 and at most 1000 BPM");
        }
        else if (argument == "--ppq")
            options.ppq = parseNumber(value(), "--ppq");
        else if (argument == "--block")
        {
            const double size = parseNumber(value(), "--block");
            // "256" and "256.0" pass; "256.5", "0" and "65537" are refused.
            if (!juce::exactlyEqual(size, std::floor(size)) || size < 1 || size > 65536)
                throw UsageError("--block must be a whole number from 1 to 65536");
            options.blockSize = static_cast<int>(size);
        }
        else if (argument == "--tail")
            tail = value();
        else if (argument == "--seed")
        {
            const auto text = value().trim();
            // Up to 18 characters keeps any accepted number within a 64-bit integer:
            // 999999999999999999 is below 9.2e18.
            if (!text.containsOnly("-0123456789") || text.isEmpty() || text.length() > 18)
                throw UsageError("--seed '" + text.toStdString() + "' is not a whole number");
            options.seed = text.getLargeIntValue();
        }
        else if (argument == "--bits")
        {
            const auto text = value();
            // An exact text match, so " 24" or "24.0" is refused.
            if (text != "16" && text != "24" && text != "32")
                throw UsageError("--bits must be 16, 24 or 32");
            options.bits = text.getIntValue();
        }
        else if (argument == "--quiet")
            options.quiet = true;
        else if (argument == "--json")
            options.json = true;
        else if (argument == "--list-presets")
            options.listPresets = true;
        else if (argument == "--list-parameters")
            options.listParameters = true;
        else if (argument.startsWith("-") && argument.length() > 1)
            throw UsageError("unknown option " + argument.toStdString() +
                             " (see vantrelfx-render --help)");
        else
            files.add(argument);
    }

    // Checked after the whole loop, so every option is still validated, but no IN or OUT is needed
    // for a listing.
    if (options.listPresets || options.listParameters)
        return options;

    if (files.size() != 2)
        throw UsageError("expected IN and OUT (see vantrelfx-render --help)");
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    options.input = cwd.getChildFile(files[0]);
    options.output = cwd.getChildFile(files[1]);
    // The path comparison catches the same name; isSameFile then catches links and other routes to
    // the same file.
    if (options.output == options.input || isSameFile(options.output, options.input))
        throw UsageError("OUT is the same file as IN: " +
                         options.input.getFullPathName().toStdString());
    if (options.output.isDirectory())
        throw UsageError(options.output.getFullPathName().toStdString() + ": OUT is a folder");
    // The finished file is renamed onto OUT: a device, a FIFO or a symbolic
    // link there would be replaced, never written through.
    if (outsideFile::existsAsOtherThanRegularFile(options.output))
        throw UsageError(options.output.getFullPathName().toStdString() +
                         ": OUT exists and is not a regular file");
    const auto extension = options.output.getFileExtension().toLowerCase();
    // Compared in lower case, so "OUT.WAV" and "take.AIFF" pass.
    if (extension != ".wav" && extension != ".aif" && extension != ".aiff")
        throw UsageError(options.output.getFullPathName().toStdString() +
                         ": OUT must end in .wav, .aif or .aiff");

    // Read after the loop, so the last --tail given wins; "auto" or no --tail leaves tailSeconds
    // empty.
    if (tail && *tail != "auto")
    {
        options.tailSeconds = parseNumber(*tail, "--tail");
        // 0 is allowed, for no tail at all; the upper limit is an hour.
        if (*options.tailSeconds < 0.0 || *options.tailSeconds > 3600.0)
            throw UsageError("--tail must be auto or 0 to 3600 seconds");
    }

    // stable_sort keeps the command-line order of changes at the same time: "--at 1:mix=0.2 --at
    // 1:mix=0.8" stays in that order, so 0.8 comes second.
    std::stable_sort(options.automation.begin(), options.automation.end(),
                     [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    return options;
}
} // namespace render
