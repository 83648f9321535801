#include "PluginProcessor.h"

#include <cmath>
#include <cstring>
#include <string_view>

void DelayReverbProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary(*xml, destData);
}

namespace
{
// JUCE's XML reader descends one call per level, so a block nested tens of
// thousands deep (a corrupt or hostile project) would overflow the stack and
// take the host down with it. Our documents are two levels deep.
constexpr int deepestNesting = 32;

// Follows the XML text far enough to see how deep its elements nest: over
// comments, CDATA and processing instructions, and over quoted attribute
// values that may hold a '>'. A DTD is never ours and counts as too deep.
bool nestsTooDeep(std::string_view text)
{
    int depth = 0;
    size_t i = 0;
    const auto at = [&](std::string_view token)
    { return text.compare(i, token.size(), token) == 0; };
    const auto skipPast = [&](std::string_view end)
    {
        const auto found = text.find(end, i);
        i = found == std::string_view::npos ? text.size() : found + end.size();
    };

    while ((i = text.find('<', i)) != std::string_view::npos)
    {
        if (at("<!--"))
            skipPast("-->");
        else if (at("<![CDATA["))
            skipPast("]]>");
        else if (at("<?"))
            skipPast("?>");
        else if (at("<!"))
            return true;
        else if (at("</"))
        {
            --depth;
            skipPast(">");
        }
        else
        {
            if (++depth > deepestNesting)
                return true;
            char quote = 0;
            for (++i; i < text.size(); ++i)
            {
                const char c = text[i];
                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                {
                    if (text[i - 1] == '/')
                        --depth;
                    break;
                }
            }
        }
    }
    return false;
}

// The XML text of a binary frame, as far as JUCE's reader would take it.
std::string_view frameText(const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return {};
    uint32_t storedLength = 0;
    std::memcpy(&storedLength, static_cast<const char*>(data) + 4, 4);
    const auto available = static_cast<size_t>(sizeInBytes) - 8;
    return {
        static_cast<const char*>(data) + 8,
        std::min(static_cast<size_t>(juce::ByteOrder::swapIfBigEndian(storedLength)), available)};
}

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
void DelayReverbProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (nestsTooDeep(frameText(data, sizeInBytes)))
        return;

    const auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName(parameters.state.getType()))
        return;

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
void DelayReverbProcessor::settleNormalisedValues()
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
