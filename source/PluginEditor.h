#pragma once

#include "PluginProcessor.h"
#include "presets/UserPresets.h"
#include "ui/Box.h"
#include "ui/GlitchTitle.h"
#include "ui/KnobPage.h"
#include "ui/LookAndFeel.h"
#include "ui/ScanlineOverlay.h"
#include "ui/ZoomSetting.h"

// The plug-in's window: title and preset selector across the top, five pages
// of knobs below, and the scanline overlay over everything.
class DelayReverbEditor : public juce::AudioProcessorEditor
{
public:
    explicit DelayReverbEditor(DelayReverbProcessor&);
    ~DelayReverbEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // A right-click anywhere but on a control opens the context menu.
    void mouseDown(const juce::MouseEvent&) override;

    // The context menu: user presets, A/B comparison and zoom.
    juce::PopupMenu createContextMenu();
    void handleContextMenu(int choice);

    // The zoom chosen from the menu is kept for every new editor; setZoom
    // alone changes only this one.
    float getZoom() const { return zoom; }
    void setZoom(float newZoom);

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

    DelayReverbProcessor& owner;
    UserPresets userPresets;
    juce::Array<UserPresets::Preset> menuPresets; // as listed when the menu opened
    ui::ZoomSetting zoomSetting;
    float zoom = 1.0f;

    void askForName(const juce::String& title, const juce::String& initial,
                    std::function<void(const juce::String&)> then);
    void savePreset(const juce::String& name);
    void tell(const juce::String& title, const juce::String& message);

    friend struct EditorProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelayReverbEditor)
};
