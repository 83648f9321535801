// What an open editor costs to draw: the editor sits in a stand-in window
// that records what its timers ask to repaint, and each frame draws just
// that, offscreen, as the window system would. The overlay's timer runs at
// 12 Hz and the title's at 18 Hz, so an idle editor costs 12 overlay frames
// and 18 title ticks a second; a knob drag adds a repaint per mouse move.
#include "EditorHelpers.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace
{
constexpr double overlayRate = 12.0, titleRate = 18.0, mouseRate = 60.0;
constexpr int framesPerRun = 60, runs = 7;

// Collects the areas the editor asks to repaint, as a window would.
struct DirtyRegion : juce::CachedComponentImage
{
    juce::RectangleList<int> areas;
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return false; }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas.add(area);
        return true;
    }
    void releaseResources() override {}
};

struct Scene
{
    DelayReverbProcessor processor;
    DelayReverbEditor editor{processor};
    EditorProbe probe{editor};
    juce::Component window;
    DirtyRegion* dirty = new DirtyRegion;
    float displayScale;
    juce::Image screen;

    Scene(float zoom, float scale) : displayScale(scale)
    {
        editor.setZoom(zoom);
        window.setCachedComponentImage(dirty);
        window.setBounds(editor.getLocalBounds());
        window.addAndMakeVisible(editor);
        window.setVisible(true);
        screen = juce::Image(juce::Image::RGB, juce::roundToInt(editor.getWidth() * scale),
                             juce::roundToInt(editor.getHeight() * scale), true);
        dirty->areas.add(editor.getLocalBounds());
        drawDirty(); // the first frame, as the window opens
    }

    ~Scene() { window.removeChildComponent(&editor); }

    // Draws what was asked for since the last frame; returns milliseconds.
    double drawDirty()
    {
        const auto start = std::chrono::steady_clock::now();
        if (!dirty->areas.isEmpty())
        {
            juce::Graphics g(screen);
            g.addTransform(juce::AffineTransform::scale(displayScale));
            g.reduceClipRegion(dirty->areas);
            editor.paintEntireComponent(g, true);
            dirty->areas.clear();
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }

    // The median over runs of the mean time of a frame that follows tick().
    template <typename Tick> double msPerFrame(Tick&& tick)
    {
        std::vector<double> means;
        for (int run = 0; run < runs; ++run)
        {
            double total = 0.0;
            for (int frame = 0; frame < framesPerRun; ++frame)
            {
                dirty->areas.clear();
                tick(frame);
                total += drawDirty();
            }
            means.push_back(total / framesPerRun);
        }
        std::nth_element(means.begin(), means.begin() + runs / 2, means.end());
        return means[runs / 2];
    }

    double overlayFrame()
    {
        return msPerFrame([this](int) { probe.scanlines().timerCallback(); });
    }

    // A title tick while the title is calm, or (glitching) one that draws a
    // glitch frame.
    double titleTick(bool glitching)
    {
        auto& title = probe.title();
        return msPerFrame(
            [&](int)
            {
                if (glitching)
                    while (!title.isGlitching())
                        title.timerCallback();
                title.timerCallback();
            });
    }

    // One mouse move of a knob drag: the knob moves and its cell's frame
    // follows at its next tick.
    double dragStep()
    {
        auto* cell = findCell(probe, "FEEDBACK");
        return msPerFrame(
            [cell](int frame)
            {
                cell->getSlider()->setValue(0.3 + 0.005 * (frame % 100),
                                            juce::sendNotificationSync);
                cell->timerCallback();
            });
    }
};

double share(double msPerSecond)
{
    return msPerSecond / 10.0; // per cent of one core
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    std::cout << "editor drawing cost, medians of " << runs << " runs of " << framesPerRun
              << " frames\n"
              << std::left << std::setw(34) << "case" << std::right << std::setw(12) << "overlay ms"
              << std::setw(12) << "title ms" << std::setw(12) << "% of core"
              << "\n";
    const auto row = [](const std::string& name, double overlayMs, double titleMs, double percent,
                        const std::string& note = {})
    {
        std::cout << std::left << std::setw(34) << name << std::right << std::fixed
                  << std::setprecision(3) << std::setw(12) << overlayMs << std::setw(12) << titleMs
                  << std::setprecision(2) << std::setw(12) << percent << note << "\n";
    };

    for (const auto& [name, zoom, scale] :
         {std::tuple{"idle at 100 %", 1.0f, 1.0f}, std::tuple{"idle at 200 %", 2.0f, 1.0f},
          std::tuple{"idle at 100 % on a 2x display", 1.0f, 2.0f}})
    {
        Scene scene(zoom, scale);
        const double overlay = scene.overlayFrame();
        const double title = scene.titleTick(false);
        row(name, overlay, title, share(overlayRate * overlay + titleRate * title));
    }

    Scene scene(1.0f, 1.0f);
    const double overlay = scene.overlayFrame();
    const double calmTitle = scene.titleTick(false);
    const double glitchTitle = scene.titleTick(true);
    row("title glitching at 100 %", overlay, glitchTitle,
        share(overlayRate * overlay + titleRate * glitchTitle));
    const double drag = scene.dragStep();
    std::ostringstream note;
    note << std::fixed << std::setprecision(3) << "   (" << drag << " ms per mouse move, "
         << mouseRate << " a second)";
    row("knob dragged at 100 %", overlay, calmTitle,
        share(overlayRate * overlay + titleRate * calmTitle + mouseRate * drag), note.str());
    return 0;
}
