#include "ui/GlitchTitle.h"
#include "Palette.h"
#include "ui/Box.h"

namespace ui
{
GlitchTitle::GlitchTitle(const juce::String& titleText) : text(titleText), glitchFrames(0)
{
    startTimerHz(18);
}

GlitchTitle::~GlitchTitle() = default;

// A calm frame looks exactly like the calm frame before it, so only the
// frames of a burst and the one that ends it are drawn.
void GlitchTitle::timerCallback()
{
    const bool wasGlitching = isGlitching();
    if (glitchFrames >= 1)
        --glitchFrames;
    else if (random.nextFloat() < 0.07f)
        glitchFrames = 2 + random.nextInt(4);
    if (wasGlitching || isGlitching())
        repaint();
}

void GlitchTitle::paint(juce::Graphics& g)
{
    drawPanel(g, *this, phosphorColour);

    g.setFont(mono(28.0f, true));
    const int w = getWidth(), h = getHeight();
    const auto drawAt = [&](int x, juce::Colour colour)
    {
        g.setColour(colour);
        g.drawText(text, x, 0, w, h, juce::Justification::centred, true);
    };

    drawAt(0, phosphorColour);
    if (glitchFrames < 1)
        return;

    drawAt(-4, glitchColour.withAlpha(0.8f));
    drawAt(4, stereoColour.withAlpha(0.8f));
    for (int slice = 0; slice < 3; ++slice)
    {
        const int sliceY = random.nextInt(std::max(h, 1));
        const int sliceH = 3 + random.nextInt(6);
        const int shift = random.nextInt(juce::Range<int>(-16, 17));
        juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(0, sliceY, w, sliceH);
        drawAt(shift, textColour);
    }
}
} // namespace ui
