// A state block a host hands the VST3 (and the Standalone): whatever it
// holds, every parameter stays a finite value within its range, and a short
// block of audio after it comes out finite.
#include "PluginProcessor.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once and never destroyed: JUCE's own statics may go first at exit.
    static const auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    static auto& processor = *new DelayReverbProcessor();
    static const bool prepared =
        (initialiser != nullptr && (processor.prepareToPlay(48000.0, 64), true));
    static juce::MidiBuffer midi;
    processor.setStateInformation(data, static_cast<int>(std::min<size_t>(size, 1 << 24)));
    for (auto* parameter : processor.getParameters())
        if (const float value = parameter->getValue(); !(value >= 0.0f && value <= 1.0f))
            std::abort();

    juce::AudioBuffer<float> block(2, 64);
    for (int i = 0; i < block.getNumSamples(); ++i)
        block.setSample(i % 2, i, i % 3 == 0 ? 0.9f : -0.7f);
    processor.processBlock(block, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            if (!std::isfinite(block.getSample(channel, i)) || !prepared)
                std::abort();
    return 0;
}
