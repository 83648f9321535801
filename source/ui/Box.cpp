/*
 * Draws the shared framed panel and a component that paints it under a centred title. drawPanel
 * fills and outlines the frame, then draws a second frame 4 pixels inside it in the given colour
 * at 55% alpha.
 */
#include "ui/Box.h"
#include "Palette.h"

namespace ui
{
juce::Rectangle<float> innerFrame(const juce::Component& component)
{
    return component.getLocalBounds().toFloat().reduced(1.0f);
}

void drawPanel(juce::Graphics& g, const juce::Component& component, juce::Colour frameColour)
{
    const auto r = innerFrame(component);
    g.setColour(boxColour);
    g.fillRect(r);
    g.setColour(boxOutline);
    g.drawRect(r, 1.0f);
    g.setColour(frameColour.withAlpha(0.55f));
    g.drawRect(r.reduced(4.0f), 1.0f);
}

Box::Box(const juce::String& titleText, juce::Colour frameColour, float height)
    : title(titleText), colour(frameColour), fontHeight(height)
{
}

Box::~Box() = default;

void Box::paint(juce::Graphics& g)
{
    drawPanel(g, *this, colour);

    if (title.isNotEmpty())
    {
        g.setColour(colour);
        g.setFont(mono(fontHeight, true));
        // Centred over the whole bounds, not the frame; the final true shortens a title that does
        // not fit with an ellipsis.
        g.drawText(title, getLocalBounds(), juce::Justification::centred, true);
    }
}
} // namespace ui
