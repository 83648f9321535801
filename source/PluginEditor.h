#pragma once

#include "PluginProcessor.h"
#include "ui/Box.h"
#include "ui/GlitchTitle.h"
#include "ui/KnobPage.h"
#include "ui/LookAndFeel.h"
#include "ui/ScanlineOverlay.h"

// The plug-in's window: title and preset selector across the top, five pages
// of knobs below, and the scanline overlay over everything.
class DelayReverbEditor : public juce::AudioProcessorEditor
{
public:
    explicit DelayReverbEditor(DelayReverbProcessor&);
    ~DelayReverbEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    ui::VantrelLookAndFeel lookAndFeel;
    ui::GlitchTitle titleBanner;
    ui::Box presetPanel;
    juce::Label presetLabel;
    juce::ComboBox presetBox;
    juce::AudioProcessorValueTreeState::ComboBoxAttachment presetAttachment;
    ui::KnobPage intensityPage;
    ui::KnobPage mainPage;
    ui::KnobPage glitchPage;
    ui::KnobPage stereoPage;
    ui::KnobPage syncPage;
    ui::ScanlineOverlay scanlines;

    friend struct EditorProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelayReverbEditor)
};
