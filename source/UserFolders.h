#pragma once

#include <juce_core/juce_core.h>

// The XDG base folders for the user's settings and data. By the XDG rule a
// relative path in the variable is ignored.
namespace userFolders
{
inline juce::File xdgFolder(const char* variable, const char* fallbackUnderHome)
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable(variable, {});
    return juce::File::isAbsolutePath(xdg)
               ? juce::File(xdg)
               : juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                     .getChildFile(fallbackUnderHome);
}

// $XDG_CONFIG_HOME, or ~/.config
inline juce::File config()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

// $XDG_DATA_HOME, or ~/.local/share
inline juce::File data()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}
} // namespace userFolders
