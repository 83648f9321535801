#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The finished sounds that ship with the plug-in, built into it so that every
// format and the renderer have them without an install of their own. Each is
// a preset document of all 26 parameters with a name and a category; they
// load like a user preset and are never written.
namespace factorySounds
{
struct Sound
{
    juce::String name, category;
    const char* document;
    int size;
};

// The categories in the order the menu and the manual show them.
const juce::StringArray& categories();

// Every sound, by category in that order, then by name.
const std::vector<Sound>& all();

// A sound by its name, ignoring case; none for another name.
const Sound* find(const juce::String& name);

void load(const Sound& sound, juce::AudioProcessor& processor,
          juce::AudioProcessorValueTreeState& parameters);
} // namespace factorySounds
