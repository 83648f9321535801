#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// A framed panel with an optional centred title.
class Box : public juce::Component
{
public:
    Box(const juce::String& title, juce::Colour colour, float fontHeight);
    ~Box() override;

    void paint(juce::Graphics&) override;

private:
    juce::String title;
    juce::Colour colour;
    float fontHeight;
};

// The local bounds less one pixel all round, never negative.
juce::Rectangle<float> innerFrame(const juce::Component& component);

// The house panel: dark fill, thin outline and an inner frame in the given colour.
void drawPanel(juce::Graphics& g, const juce::Component& component, juce::Colour frameColour);
} // namespace ui
