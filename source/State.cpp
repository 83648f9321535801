#include "EditableProcessor.h"
#include "UntrustedXml.h"

#include <cmath>
#include <cstring>
#include <string_view>

void EditableProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary(*xml, destData);
}

namespace
{
// An entry whose value is not a finite number would hand NaN to the engine;
// it is dropped, so its parameter keeps the value it has.
void dropNonFiniteValues(juce::ValueTree& tree)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto& value = tree.getChild(i).getProperty("value");
        if (!value.isVoid() && !std::isfinite(static_cast<double>(value)))
            tree.removeChild(i, nullptr);
    }
}
} // namespace

// Anything that is not our own parameter tree is ignored and changes nothing.
// Parameters the document does not mention keep their current values.
void EditableProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml =
        untrustedXml::fromBinary(data, sizeInBytes > 0 ? static_cast<size_t>(sizeInBytes) : 0);
    if (xml == nullptr || !xml->hasTagName(parameters.state.getType()))
        return;
    // JUCE reads each value as a number itself: its text must be safe to read.
    for (auto* param : xml->getChildIterator())
        if (param->hasAttribute("value"))
            param->setAttribute(
                "value", untrustedXml::withBoundedExponent(param->getStringAttribute("value")));

    auto tree = juce::ValueTree::fromXml(*xml);
    dropNonFiniteValues(tree);

    for (auto* parameter : getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged != nullptr && !tree.getChildWithProperty("id", ranged->paramID).isValid())
            tree.appendChild(
                juce::ValueTree("PARAM", {{"id", ranged->paramID},
                                          {"value", ranged->convertFrom0to1(ranged->getValue())}}),
                nullptr);
    }

    parameters.replaceState(tree);
    settleNormalisedValues();
}

// A bool parameter keeps whatever normalised value a host last gave it (0.34
// reads as off), and a restore skips every value equal to the current plain
// one; without this a host would read back 0.34 rather than the saved 0.
void EditableProcessor::settleNormalisedValues()
{
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
        {
            const float plain = parameters.getRawParameterValue(ranged->paramID)->load();
            const float normalised = ranged->convertTo0to1(plain);
            if (!juce::exactlyEqual(ranged->getValue(), normalised))
                ranged->setValueNotifyingHost(normalised);
        }
}
