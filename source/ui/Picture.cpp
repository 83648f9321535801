#include "ui/Picture.h"
#include "Palette.h"

namespace ui
{
Picture::Picture()
{
    setOpaque(true);
    setCachedComponentImage(new WholePixelCache(*this));
    setInterceptsMouseClicks(false, true);
}

void Picture::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
}

// The screen darkens towards its corners, over everything on it.
void Picture::paintOverChildren(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setGradientFill(juce::ColourGradient(
        juce::Colours::transparentBlack, static_cast<float>(w / 2), static_cast<float>(h / 2),
        juce::Colours::black.withAlpha(0.55f), static_cast<float>(w), static_cast<float>(h), true));
    g.fillRect(getLocalBounds());
}

Picture::WholePixelCache::WholePixelCache(juce::Component& owner_) : owner(owner_) {}

void Picture::WholePixelCache::paint(juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * scale;
    if (image.isNull() || image.getBounds() != imageBounds)
    {
        image = juce::Image(juce::Image::RGB, std::max(1, imageBounds.getWidth()),
                            std::max(1, imageBounds.getHeight()), false);
        stale = bounds;
    }

    if (!stale.isEmpty())
    {
        juce::RectangleList<int> pixels;
        for (const auto& area : stale)
            pixels.add(area.toFloat()
                           .transformedBy(juce::AffineTransform::scale(scale))
                           .getSmallestIntegerContainer());
        juce::Graphics imageGraphics(image);
        imageGraphics.reduceClipRegion(pixels);
        imageGraphics.addTransform(juce::AffineTransform::scale(scale));
        owner.paintEntireComponent(imageGraphics, true);
        stale.clear();
    }

    g.drawImageTransformed(
        image,
        juce::AffineTransform::scale(
            static_cast<float>(bounds.getWidth()) / static_cast<float>(imageBounds.getWidth()),
            static_cast<float>(bounds.getHeight()) / static_cast<float>(imageBounds.getHeight())),
        false);
}

bool Picture::WholePixelCache::invalidateAll()
{
    stale = owner.getLocalBounds();
    return true;
}

bool Picture::WholePixelCache::invalidate(const juce::Rectangle<int>& area)
{
    stale.add(area);
    return true;
}

void Picture::WholePixelCache::releaseResources()
{
    image = {};
}
} // namespace ui
