// A state block a host hands the VST3 (and the Standalone): whatever it
// holds, every parameter stays a finite value within its range.
#include "PluginProcessor.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const juce::ScopedJuceInitialiser_GUI juce;
    static DelayReverbProcessor processor;
    processor.setStateInformation(data, static_cast<int>(std::min<size_t>(size, 1 << 24)));
    for (auto* parameter : processor.getParameters())
        if (const float value = parameter->getValue(); !(value >= 0.0f && value <= 1.0f))
            std::abort();
    return 0;
}
