#pragma once

#include "ParameterIds.h"

#include <juce_core/juce_core.h>

#include <optional>

// How a value is worded for people, in the editor and in the hosts' own
// controls alike, and what typed text means.
namespace valueText
{
// An amount as a percentage of 1: 0.75 is "75%".
juce::String percent(double value);

// The word for the nearest whole value, held to the words there are.
juce::String word(const juce::StringArray& words, double value);

// A percentage with or without "%", or none for text that is no number.
std::optional<double> fromPercent(const juce::String& text);

// A number with or without the unit after it.
std::optional<double> fromNumber(const juce::String& text, const juce::String& unit);

// The index of the word typed, in any letter case and spacing.
std::optional<double> fromWord(const juce::StringArray& words, const juce::String& text);

juce::StringArray asStrings(ids::Words words);
} // namespace valueText
