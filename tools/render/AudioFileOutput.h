#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace render
{
// A WAV or AIFF file written under a temporary name beside its target and
// renamed onto it only once complete, so that a failure or an interruption
// never leaves a half-written OUT. Until commit() succeeds, destroying it
// removes the temporary file.
class AudioFileOutput
{
public:
    // Throws std::runtime_error naming the file and the reason.
    AudioFileOutput(const juce::File& target, double sampleRate, int numChannels, int bits);
    ~AudioFileOutput();

    // 16 and 24-bit files get triangular dither of one step, drawn from its own
    // generator so that the effect's random draws stay untouched.
    void write(juce::AudioBuffer<float>& buffer, int numSamples);
    void commit();

private:
    juce::File target, temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::Random dither;
    float ditherStep = 0.0f;

    JUCE_DECLARE_NON_COPYABLE(AudioFileOutput)
};
} // namespace render
