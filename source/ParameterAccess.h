#pragma once

#include "PluginProcessor.h"

// How the tests, the benchmark and the tools reach the parameters: as a host
// or the editor would.

// Sets a parameter in its own units.
inline void setPlainValue(DelayReverbProcessor& processor, juce::StringRef id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
}

// The sixteen voicings as the "Preset" parameter names them, "Glass Ping (Bright)".
inline const juce::StringArray& voicingNames(const DelayReverbProcessor& processor)
{
    return dynamic_cast<const juce::AudioParameterChoice&>(
               *processor.parameters.getParameter("preset"))
        .choices;
}
