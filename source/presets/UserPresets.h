#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The user's own presets: small XML files holding the parameter values (the
// same PARAM elements as the saved state, readable by hand) in
// $XDG_DATA_HOME/QORVA/VantrelFx/Presets, or ~/.local/share/... without it.
class UserPresets
{
public:
    // The folder from the environment, or any folder given (tests use a scratch one).
    UserPresets();
    explicit UserPresets(const juce::File& folder);

    const juce::File& getFolder() const { return folder; }

    struct Preset
    {
        juce::String name;
        juce::File file;
    };

    // The presets in the folder, by name.
    juce::Array<Preset> list() const;

    // Where a preset of this name lives: a file name made from it that stays
    // inside the folder whatever the name holds (slashes, dots, control
    // characters, any length). None for a name with nothing usable in it.
    std::optional<juce::File> fileFor(const juce::String& name) const;

    // Each returns an error message, empty when it worked; a failure changes nothing.
    juce::String save(const juce::String& name,
                      juce::AudioProcessorValueTreeState& parameters) const;
    juce::String rename(const Preset& preset, const juce::String& newName) const;
    juce::String remove(const Preset& preset) const;

    // Loads by the rules of a restored state: only the parameters the file
    // names change; a file that is missing, unreadable or not a preset changes
    // nothing. Entries for parameters this version does not have are skipped.
    static juce::String load(const juce::File& file, juce::AudioProcessor& processor,
                             juce::AudioProcessorValueTreeState& parameters);
    // The same for a preset document already read.
    static void load(const juce::XmlElement& preset, juce::AudioProcessor& processor,
                     juce::AudioProcessorValueTreeState& parameters);

private:
    juce::File folder;
};
