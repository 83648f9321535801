#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <stdexcept>
#include <vector>

class DelayReverbProcessor;

namespace render
{
// A mistake in what the user asked for: reported on one line, exit code 2.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// One parameter value in the parameter's own units, from a given sample on.
struct ParameterChange
{
    juce::int64 sample = 0;
    double seconds = 0.0;
    juce::String id;
    float value = 0.0f;
};

struct RenderOptions
{
    juce::File input, output;
    std::optional<int> preset;               // a voicing
    juce::String factorySound;               // or a factory sound, by name
    std::vector<ParameterChange> settings;   // from the start, in the order given
    std::vector<ParameterChange> automation; // by time; sample positions set once the rate is known
    std::optional<juce::File> state;
    double tempo = 120.0;
    double ppq = 0.0;
    int blockSize = 512;
    std::optional<double> tailSeconds; // none: until the output falls silent
    std::optional<juce::int64> seed;
    int bits = 32;
    bool quiet = false;
    bool json = false;
    bool listPresets = false;
    bool listParameters = false;
};

juce::String usage();

// Reads the command line against the processor's parameters; throws
// UsageError for anything it cannot accept.
RenderOptions parseOptions(const juce::StringArray& arguments,
                           const DelayReverbProcessor& processor);

// A voicing by number 0–15 or by name, case and spaces ignored, with or
// without its tone ("glass ping", "Glass Ping (Bright)").
std::optional<int> findVoicing(const juce::StringArray& names, const juce::String& text);

// Plain parameter values as the user writes them: a finite number within the
// parameter's range.
float parseParameterValue(const DelayReverbProcessor& processor, const juce::String& id,
                          const juce::String& text);
} // namespace render
