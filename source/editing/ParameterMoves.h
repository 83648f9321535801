#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

// What the editor's A/B pair and undo history do to a whole set of
// parameters. Message thread only.
namespace parameterMoves
{
using Parameters = std::vector<juce::AudioProcessorParameter*>;

// Every parameter's normalised value, in order.
std::vector<float> currentValues(const Parameters& parameters);

// Sets parameters (by their place) to normalised values inside one set of
// overlapping gestures, so that a host records the move as one edit.
void moveTogether(const Parameters& parameters,
                  const std::vector<std::pair<size_t, float>>& targets);
} // namespace parameterMoves
