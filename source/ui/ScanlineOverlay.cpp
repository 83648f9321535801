/*
 * Twelve times a second the timer picks a new scanline darkness and repaints. Each paint darkens
 * every third pixel row and, now and then, adds a faint phosphor band at a random row.
 */
#include "ui/ScanlineOverlay.h"
#include "Palette.h"

namespace ui
{
ScanlineOverlay::ScanlineOverlay() : lineAlpha(0.14f)
{
    setInterceptsMouseClicks(false, false);
    startTimerHz(12);
}

ScanlineOverlay::~ScanlineOverlay() = default;

void ScanlineOverlay::timerCallback()
{
    // The darkness lands in [0.1, 0.17), so the lines shimmer without ever vanishing.
    lineAlpha = 0.1f + 0.07f * random.nextFloat();
    repaint();
}

void ScanlineOverlay::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    g.setColour(juce::Colours::black.withAlpha(lineAlpha));
    for (int row = 0; row < h; row += 3)
        g.fillRect(0, row, w, 1);

    if (random.nextFloat() < 0.04f)
    {
        g.setColour(phosphorColour.withAlpha(0.05f));
        g.fillRect(0, random.nextInt(std::max(h, 1)), w, 8);
    }
}
} // namespace ui
