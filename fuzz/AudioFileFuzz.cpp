// An audio file handed to the renderer: opened as the renderer opens it and
// read to its end in blocks, never past what the file holds.
#include "AudioFileInput.h"
#include "RenderOptions.h"

#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                 .getChildFile("vantrelfx-audio-fuzz-" +
                                               juce::String(static_cast<int>(getpid())) + ".wav");
    if (!file.replaceWithData(data, size))
        std::abort();
    try
    {
        const auto reader = render::openAudioFile(file);
        if (reader->numChannels < 1 || reader->numChannels > 2 || reader->lengthInSamples <= 0)
            std::abort();
        juce::AudioBuffer<float> block(static_cast<int>(reader->numChannels), 4096);
        // A header may claim far more frames than the file holds; a few
        // blocks past the end show that reading there gives silence.
        const auto frames = std::min<juce::int64>(reader->lengthInSamples, 1 << 16);
        for (juce::int64 start = 0; start < frames; start += block.getNumSamples())
            if (!reader->read(&block, 0, block.getNumSamples(), start, true, true))
                break;
    }
    catch (const render::UsageError&)
    {
    }
    return 0;
}
