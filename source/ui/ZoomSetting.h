#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace ui
{
// The editor's zoom: the steps it offers and the user's choice, kept for every
// new editor in $XDG_CONFIG_HOME/QORVA/VantrelFx/settings.xml (or under
// ~/.config without it).
class ZoomSetting
{
public:
    static constexpr std::array<float, 5> steps{0.75f, 1.0f, 1.25f, 1.5f, 2.0f};

    ZoomSetting();
    explicit ZoomSetting(const juce::File& file);

    // 100 % until the user chooses; anything but one of the steps reads as 100 %.
    float get() const;
    void set(float zoom);

private:
    juce::File file;
};
} // namespace ui
