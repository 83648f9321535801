#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>

class DelayReverbProcessor;

namespace render
{
// The automatic tail ends here at the latest.
inline constexpr double longestTailSeconds = 30.0;

// What a render heard and wrote, for the summary.
struct RenderResult
{
    juce::int64 inputSamples = 0, outputSamples = 0;
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 nonFiniteSamples = 0; // none, unless the engine has a fault
    bool interrupted = false;
};

// Streams the input through the processor block by block, parameter changes
// landing on their exact samples, then the tail; the output goes to the
// writer as it is made, so memory does not grow with the file's length.
class Render
{
public:
    using Progress = std::function<void(juce::int64 done, juce::int64 expected)>;

    Render(DelayReverbProcessor& processor, juce::AudioFormatReader& input,
           const RenderOptions& options);

    RenderResult run(const std::function<void(juce::AudioBuffer<float>&, int)>& write,
                     const std::atomic<bool>& interrupt, const Progress& progress);

private:
    struct HostClock;

    DelayReverbProcessor& processor;
    juce::AudioFormatReader& input;
    const RenderOptions& options;
    const int channels;
    const double sampleRate;
};
} // namespace render
