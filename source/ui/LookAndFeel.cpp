/*
 * Sets the dark combo box and popup menu colours once in the constructor, and gives menus, combo
 * boxes and text buttons the same 14-point mono font. Rotary sliders are drawn as a ring of ticks
 * with a short pointer and a square hub.
 */
#include "ui/LookAndFeel.h"
#include "Palette.h"

namespace ui
{
VantrelLookAndFeel::VantrelLookAndFeel()
{
    setColour(juce::ComboBox::backgroundColourId, boxColour.brighter(0.05f));
    setColour(juce::ComboBox::textColourId, textColour);
    setColour(juce::ComboBox::outlineColourId, boxOutline.brighter(0.2f));
    setColour(juce::ComboBox::arrowColourId, phosphorColour);
    setColour(juce::PopupMenu::backgroundColourId, boxColour);
    setColour(juce::PopupMenu::textColourId, textColour);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, phosphorColour.withAlpha(0.25f));
    setColour(juce::PopupMenu::highlightedTextColourId, textColour);
}

VantrelLookAndFeel::~VantrelLookAndFeel() = default;

juce::Font VantrelLookAndFeel::getPopupMenuFont()
{
    return mono(14.0f, true);
}

juce::Font VantrelLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return mono(14.0f, true);
}

juce::Font VantrelLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return mono(14.0f, true);
}

// A ring of 28 ticks lit up to the value, a stubby pointer and a square hub.
void VantrelLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                          float position, float startAngle, float endAngle,
                                          juce::Slider& slider)
{
    // A 4-pixel margin on each side, clamped so that a small slider gets zero size rather than a
    // negative one.
    const float fx = static_cast<float>(x) + 4.0f;
    const float fy = static_cast<float>(y) + 4.0f;
    const float fw = static_cast<float>(std::max(width - 8, 0));
    const float fh = static_cast<float>(std::max(height - 8, 0));
    const float cx = fx + fw / 2.0f, cy = fy + fh / 2.0f;
    const float outer = std::min(fw, fh) / 2.0f, inner = 0.8f * outer;
    const auto fill = slider.findColour(juce::Slider::rotarySliderFillColourId);

    // Angles run clockwise from straight up: angle 0 points up, so x adds the sine and y subtracts
    // the cosine.
    const auto pointAt = [cx, cy](float angle, float radius)
    { return juce::Point<float>(cx + radius * std::sin(angle), cy - radius * std::cos(angle)); };

    for (int i = 0; i < 28; ++i)
    {
        // Dividing by 27 puts the first tick on startAngle and the 28th on endAngle.
        const float t = static_cast<float>(i) / 27.0f;
        const float angle = startAngle + t * (endAngle - startAngle);
        // The small tolerance lets a tick that sits exactly at the position light despite
        // rounding; position 0 lights only the first tick.
        const bool lit = t <= position + 0.001f;
        g.setColour(lit ? fill : boxOutline.brighter(0.4f));
        g.drawLine(juce::Line<float>(pointAt(angle, inner), pointAt(angle, outer)),
                   lit ? 2.5f : 1.5f);
    }

    g.setColour(fill);
    // The pointer reaches 0.6 of the outer radius, inside the ring, which starts at 0.8.
    g.drawLine(juce::Line<float>({cx, cy}, pointAt(startAngle + position * (endAngle - startAngle),
                                                   0.6f * outer)),
               3.0f);
    g.fillRect(cx - 3.0f, cy - 3.0f, 6.0f, 6.0f);
}
} // namespace ui
