#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// Tick-ring knobs and the monospaced, dark combo box and popup menu.
class VantrelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VantrelLookAndFeel();
    ~VantrelLookAndFeel() override;

    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float position,
                          float startAngle, float endAngle, juce::Slider&) override;
};
} // namespace ui
