#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace render
{
// A WAV or AIFF file from outside, read by libsndfile (fuzzed continuously
// upstream) from a descriptor that outsideFile opened: a regular file only,
// never a FIFO or a device. Its header is judged before any sample is read:
// a container other than WAV or AIFF, more than two channels, or a rate the
// effect cannot run at is refused, and the length is what the file really
// holds rather than what its header claims. Throws render::UsageError.
std::unique_ptr<juce::AudioFormatReader> openAudioFile(const juce::File& file);
} // namespace render
