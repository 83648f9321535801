#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Uniform noise between -amplitude/2 and +amplitude/2, channel by channel,
// the same for the same seed: the test signal of the tests and benchmarks.
inline juce::AudioBuffer<float> noise(int channels, int samples, juce::int64 seed,
                                      float amplitude = 1.0f)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(ch, i, amplitude * (random.nextFloat() - 0.5f));
    return buffer;
}
