/*
 * Opens an outside audio file for the renderer. The file is opened through outsideFile under a
 * size cap, libsndfile reads its header from that descriptor, and the header is checked before any
 * reader is returned. SndfileReader then serves JUCE's reader interface by reading interleaved
 * floats and spreading them over the destination channels. It keeps the descriptor open as long as
 * the libsndfile handle, and it remembers its read position so that sequential reads need no seek.
 */
#include "AudioFileInput.h"
#include "RenderOptions.h"

#include "OutsideFile.h"
#include "PluginProcessor.h"

#include <sndfile.h>

#include <vector>

namespace render
{
namespace
{
// No audio file of ours is larger; this only stops a size that cannot be.
constexpr juce::int64 largestAudioFileBytes = juce::int64{1} << 40;

struct SndfileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// Reports 32-bit floating-point data, so JUCE hands readSamples int pointers that really hold
// floats, which it casts back.
class SndfileReader : public juce::AudioFormatReader
{
public:
    SndfileReader(outsideFile::Descriptor descriptor_, SndfileHandle file_, const SF_INFO& info)
        : juce::AudioFormatReader(nullptr, "libsndfile"), descriptor(std::move(descriptor_)),
          file(std::move(file_))
    {
        sampleRate = info.samplerate;
        numChannels = static_cast<unsigned int>(info.channels);
        lengthInSamples = info.frames;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override
    {
        const auto channels = static_cast<int>(numChannels);
        // Seeks only when a request does not continue where the last read stopped; a seek that
        // lands anywhere else fails the read.
        if (startSampleInFile != position &&
            sf_seek(file.get(), startSampleInFile, SEEK_SET) != startSampleInFile)
            return false;

        interleaved.resize(static_cast<size_t>(numSamples) * static_cast<size_t>(channels));
        const auto got =
            static_cast<int>(sf_readf_float(file.get(), interleaved.data(), numSamples));
        position = startSampleInFile + got;

        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            auto* dest = reinterpret_cast<float*>(destChannels[ch]);
            if (dest == nullptr)
                continue;
            dest += startOffsetInDestBuffer;
            // A mono file feeds every destination channel from its one channel; a stereo file maps
            // channel for channel.
            const int source = std::min(ch, channels - 1);
            for (int i = 0; i < got; ++i)
                dest[i] = interleaved[static_cast<size_t>(i * channels + source)];
            // A short read near the end of the file leaves the rest of the request zeroed rather
            // than holding stale samples.
            std::fill(dest + got, dest + numSamples, 0.0f);
        }
        return true;
    }

private:
    // Declared before file so that it is destroyed after it: members are destroyed in reverse
    // order, so sf_close runs while the descriptor is still open.
    outsideFile::Descriptor descriptor; // closed after libsndfile lets go of it
    SndfileHandle file;
    juce::int64 position = 0;
    std::vector<float> interleaved;
};

bool isWavOrAiff(int format)
{
    switch (format & SF_FORMAT_TYPEMASK)
    {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_AIFF:
        return true;
    default:
        return false;
    }
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openAudioFile(const juce::File& file)
{
    const auto name = file.getFullPathName().toStdString();
    auto opened = outsideFile::open(file, largestAudioFileBytes);
    if (opened.refusal != outsideFile::Refusal::none)
        throw UsageError(name + ": " + outsideFile::describe(opened.refusal));

    SF_INFO info{};
    // SF_FALSE leaves closing the descriptor to the reader's own Descriptor rather than to
    // libsndfile.
    SndfileHandle handle(sf_open_fd(opened.descriptor.get(), SFM_READ, &info, SF_FALSE));
    if (handle == nullptr)
        throw UsageError(name + ": not a WAV or AIFF file that can be read");

    if (!isWavOrAiff(info.format))
        throw UsageError(name + ": not a WAV or AIFF file that can be read");
    if (info.channels > 2)
        throw UsageError(name + ": has " + std::to_string(info.channels) +
                         " channels; only mono and stereo are supported");
    // A channel count below one is refused here as well, under the sample-rate message.
    if (info.channels < 1 || !DelayReverbProcessor::runsAtSampleRate(info.samplerate))
        throw UsageError(name + ": its sample rate, " + std::to_string(info.samplerate) +
                         " Hz, is outside the 1 kHz to 1 MHz the effect runs at");
    if (info.frames <= 0)
        throw UsageError(name + ": holds no audio");
    return std::make_unique<SndfileReader>(std::move(opened.descriptor), std::move(handle), info);
}
} // namespace render
