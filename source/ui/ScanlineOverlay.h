#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct EditorProbe;

namespace ui
{
// What flickers on the cathode-ray screen over the whole editor: the
// scanlines and a rare phosphor band (the still vignette is drawn with the
// picture beneath). Every mouse event passes through.
class ScanlineOverlay : public juce::Component, public juce::Timer
{
public:
    ScanlineOverlay();
    ~ScanlineOverlay() override;

    void paint(juce::Graphics&) override;
    void timerCallback() override;

private:
    float lineAlpha;
    juce::Random random;

    friend struct ::EditorProbe;
};
} // namespace ui
