/*
 * Writes rendered audio to a temporary sibling of the target and renames it onto the target in
 * commit(). The constructor picks WAV for a .wav target and AIFF for anything else, and it hands
 * the temporary stream to a JUCE writer. write() adds dither and passes each block on. The
 * destructor closes the writer and deletes the temporary file, which after a successful commit has
 * already been moved away.
 */
#include "AudioFileOutput.h"

#include <stdexcept>
#include <unistd.h>

namespace render
{
namespace
{
std::runtime_error failure(const juce::File& file, const juce::String& reason)
{
    return std::runtime_error((file.getFullPathName() + ": " + reason).toStdString());
}
} // namespace

// The temporary name carries the process id, so two renders of the same target in the same folder
// use different files. Dither uses a fixed seed, so the same render gives the same file each time.
// The step is one least significant bit: 1/32768 at 16 bits, and 0 for 32-bit float, which turns
// dither off.
AudioFileOutput::AudioFileOutput(const juce::File& target_, double sampleRate, int numChannels,
                                 int bits)
    : target(target_), temporary(target_.getSiblingFile("." + target_.getFileName() + ".partial-" +
                                                        juce::String(static_cast<int>(getpid())))),
      dither(0x5eed), ditherStep(bits < 32 ? 1.0f / static_cast<float>(1 << (bits - 1)) : 0.0f)
{
    if (!target.getParentDirectory().isDirectory())
        throw failure(target, "no such folder");

    std::unique_ptr<juce::AudioFormat> format;
    if (target.hasFileExtension("wav"))
        format = std::make_unique<juce::WavAudioFormat>();
    else
        format = std::make_unique<juce::AiffAudioFormat>();

    temporary.deleteFile(); // a stream appends to what is there
    auto stream = std::make_unique<juce::FileOutputStream>(temporary);
    if (!stream->openedOk())
        throw failure(target, "cannot write here (" + stream->getStatus().getErrorMessage() + ")");

    writer.reset(format->createWriterFor(stream.get(), sampleRate,
                                         static_cast<unsigned int>(numChannels), bits, {}, 0));
    // On failure the stream is still owned here, so it is closed before the empty temporary file
    // is deleted.
    if (writer == nullptr)
    {
        stream.reset();
        temporary.deleteFile();
        throw failure(target, "the format cannot hold " + juce::String(bits) + "-bit audio at " +
                                  juce::String(static_cast<juce::int64>(sampleRate)) + " Hz");
    }
    stream.release(); // the writer owns it now
}

AudioFileOutput::~AudioFileOutput()
{
    writer.reset();
    temporary.deleteFile();
}

void AudioFileOutput::write(juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (ditherStep > 0.0f)
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            float* samples = buffer.getWritePointer(ch);
            for (int i = 0; i < numSamples; ++i)
                samples[i] += (dither.nextFloat() - dither.nextFloat()) * ditherStep;
        }

    if (!writer->writeFromAudioSampleBuffer(buffer, 0, numSamples))
        throw failure(target, "write failed (disk full?)");
}

void AudioFileOutput::commit()
{
    writer.reset(); // flushes and closes, writing the final header
    if (!temporary.moveFileTo(target))
        throw failure(target, "could not move the finished file into place");
}
} // namespace render
