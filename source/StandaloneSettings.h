#pragma once

#include <juce_core/juce_core.h>

// The Standalone's settings (audio device, window place, the plug-in's last
// state), kept in $XDG_CONFIG_HOME/VantrelFx.settings (~/.config without
// it) in juce::PropertiesFile's XML layout, which earlier versions wrote.
// PropertiesFile would read the file with JUCE's recursive parser and no
// limits, and PropertySet::getXmlValue parses a value the same way: here the
// file is read through the project's reader for outside documents, and a
// value that is XML is kept only when that reader takes it too. Every change
// is written at once, under a temporary name renamed into place.
class StandaloneSettings : public juce::PropertySet
{
public:
    StandaloneSettings();
    explicit StandaloneSettings(const juce::File& file);

    // Longer than any value the Standalone keeps; a longer one is dropped.
    static constexpr int longestValueBytes = 256 * 1024;

    static juce::File defaultFile();

protected:
    void propertyChanged() override;

private:
    void load();
    juce::File file;
    bool loading = false;
};
