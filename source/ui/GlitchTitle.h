#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct EditorProbe;

namespace ui
{
// The plug-in's name in phosphor letters that now and then tear and ghost.
class GlitchTitle : public juce::Component, public juce::Timer
{
public:
    explicit GlitchTitle(const juce::String& text);
    ~GlitchTitle() override;

    void paint(juce::Graphics&) override;
    void timerCallback() override;

    // Whether the letters are torn this frame.
    bool isGlitching() const { return glitchFrames >= 1; }

private:
    juce::String text;
    int glitchFrames;
    juce::Random random;

    friend struct ::EditorProbe;
};
} // namespace ui
