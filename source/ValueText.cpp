/*
 * Formats parameter values as text and reads typed text back. Every reader gives nullopt unless
 * the text, less its unit or percent sign, is one finite number.
 */
#include "ValueText.h"

#include <cmath>
#include <cstdlib>

namespace valueText
{
namespace
{
// A whole typed number: digits as strtod reads them, nothing after but blanks.
std::optional<double> number(const juce::String& text)
{
    // The whole trimmed text must be consumed, so "3.5x" and "inf" give none while " 3.5 " gives
    // 3.5.
    const auto trimmed = text.trim();
    const char* start = trimmed.toRawUTF8();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (trimmed.isEmpty() || end == start || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

juce::String withoutBlanks(const juce::String& text)
{
    return text.removeCharacters(" \t").toLowerCase();
}
} // namespace

juce::String percent(double value)
{
    // 0.126 becomes 12.6, which rounds to "13%".
    return juce::String(juce::roundToInt(100.0 * value)) + "%";
}

juce::String word(const juce::StringArray& words, double value)
{
    // The value is rounded, then held to the list: 2.6 picks index 3, or the last word if there
    // are fewer.
    return words[juce::jlimit(0, words.size() - 1, juce::roundToInt(value))];
}

std::optional<double> fromPercent(const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto value = number(trimmed.endsWithChar('%') ? trimmed.dropLastCharacters(1) : trimmed);
    return value ? std::optional<double>(*value / 100.0) : std::nullopt;
}

std::optional<double> fromNumber(const juce::String& text, const juce::String& unit)
{
    const auto trimmed = text.trim();
    // The unit matches in any case: "250 MS" with unit "ms" leaves "250 ", which reads as 250.
    return number(trimmed.endsWithIgnoreCase(unit) ? trimmed.dropLastCharacters(unit.length())
                                                   : trimmed);
}

std::optional<double> fromWord(const juce::StringArray& words, const juce::String& text)
{
    // Spaces and tabs are dropped and case is folded on both sides, so "roomsize" matches "Room
    // Size"; the first match wins.
    for (int index = 0; index < words.size(); ++index)
        if (withoutBlanks(words[index]) == withoutBlanks(text))
            return static_cast<double>(index);
    return std::nullopt;
}

juce::StringArray asStrings(ids::Words words)
{
    juce::StringArray strings;
    for (const char* word : words)
        strings.add(word);
    return strings;
}
} // namespace valueText
