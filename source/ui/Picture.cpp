#include "ui/Picture.h"
#include "Palette.h"

#include <cmath>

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

// The image stands for the picture only where its pixels are the screen's:
// when the picture covers a whole number of physical pixels. At other scales
// (a zoom of 125 % on a display scaled by 1.25: 1937.5 pixels across) its
// edge cuts through a pixel and the copy would have to be resampled, so the
// picture is drawn directly there instead.
void Picture::WholePixelCache::paint(juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto physical = bounds.toFloat() * scale;
    if (!juce::exactlyEqual(physical.getWidth(), std::round(physical.getWidth())) ||
        !juce::exactlyEqual(physical.getHeight(), std::round(physical.getHeight())))
    {
        image = {};
        owner.paintEntireComponent(g, false);
        return;
    }

    const auto imageBounds = physical.toNearestInt();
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
