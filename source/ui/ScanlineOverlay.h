#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// A cathode-ray screen over the whole editor: vignette, flickering
// scanlines and a rare phosphor band. Every mouse event passes through.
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
};
} // namespace ui
