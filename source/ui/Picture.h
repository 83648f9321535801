#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// Everything under the scanlines that holds still between their frames: the
// background, every panel and knob on it, and the screen's vignette over
// them. The overlay's frames would otherwise redraw all of it twelve times a
// second; kept as an image at the display's pixel size, each frame costs a
// copy of that image, and only a widget that changes is drawn again. Opaque,
// so the image is plain RGB and the copy is exact.
class Picture : public juce::Component
{
public:
    Picture();

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;

private:
    // JUCE's own cache draws a changed area again clipped to its exact
    // outline, which at a fractional scale cuts through pixels and blends the
    // new drawing into the old. This one draws whole pixels again, so a
    // changed area comes out exactly as a fresh drawing of the window would.
    class WholePixelCache : public juce::CachedComponentImage
    {
    public:
        explicit WholePixelCache(juce::Component& owner);

        void paint(juce::Graphics&) override;
        bool invalidateAll() override;
        bool invalidate(const juce::Rectangle<int>& area) override;
        void releaseResources() override;

    private:
        juce::Component& owner;
        juce::Image image;
        juce::RectangleList<int> stale; // in the owner's coordinates
    };
};
} // namespace ui
