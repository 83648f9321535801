#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <memory>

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
    ~ZoomSetting();

    // 100 % until the user chooses; anything but one of the steps reads as 100 %.
    float get() const;
    void set(float zoom);

private:
    std::unique_ptr<juce::PropertiesFile> properties;
};
} // namespace ui
