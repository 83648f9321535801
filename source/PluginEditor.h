#pragma once

#include "EditableProcessor.h"
#include "presets/UserPresets.h"
#include "ui/Box.h"
#include "ui/Dialog.h"
#include "ui/GlitchTitle.h"
#include "ui/KnobPage.h"
#include "ui/LookAndFeel.h"
#include "ui/Picture.h"
#include "ui/ScanlineOverlay.h"
#include "ui/ZoomSetting.h"

// The plug-in's window: title and preset selector across the top, five pages
// of knobs below, and the scanline overlay over everything. The widgets under
// the overlay live in one cached picture, so the overlay's frames do not
// redraw them.
class DelayReverbEditor : public juce::AudioProcessorEditor
{
public:
    explicit DelayReverbEditor(EditableProcessor&);
    ~DelayReverbEditor() override;

    void resized() override;

    // Ctrl+Z undoes the last edit, Ctrl+Shift+Z and Ctrl+Y redo it.
    bool keyPressed(const juce::KeyPress& key) override;
    // The keyboard, coming back to the window (after a menu, say), goes on
    // to the dialog on show.
    void focusGained(FocusChangeType) override;

    // The context menu: undo and redo, user presets, A/B comparison and zoom.
    juce::PopupMenu createContextMenu();
    void handleContextMenu(int choice);

    // The zoom chosen from the menu is kept for every new editor; setZoom
    // alone changes only this one.
    float getZoom() const { return zoom; }
    void setZoom(float newZoom);

    // The design's size in pixels at 100 %.
    static constexpr int designWidth = 1240, designHeight = 640;

    // The window's size in pixels at a zoom: the design scaled.
    static juce::Point<int> sizeAt(float zoom);

    // Whether the editor at this zoom fits the display it is on (the main
    // display before it shows), at the scale the host adds. Where no display
    // is known every step fits.
    bool zoomFits(float step) const;

private:
    // Opens the context menu on a right-click anywhere but on a control, on
    // the editor's own background as on any child. It listens apart from the
    // editor: an editor listening to its own events hears its own clicks twice.
    struct ContextMenuOpener : juce::MouseListener
    {
        DelayReverbEditor& editor;
        explicit ContextMenuOpener(DelayReverbEditor& e) : editor(e) {}
        void mouseDown(const juce::MouseEvent&) override;
    };

    ui::VantrelLookAndFeel lookAndFeel;
    ui::Picture picture; // holds every widget below the scanlines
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

    EditableProcessor& owner;
    UserPresets userPresets;
    juce::Array<UserPresets::Preset> menuPresets; // as listed when the menu opened
    ui::ZoomSetting zoomSetting;
    float zoom = 1.0f;
    ContextMenuOpener menuOpener{*this};

    // The dialog on show, and the last one dismissed: kept until the next,
    // since a dialog is dismissed from inside its own button's callback.
    std::unique_ptr<ui::Dialog> dialog, dismissedDialog;

    void showDialog(std::unique_ptr<ui::Dialog> next);
    void dismissDialog(ui::Dialog& which);
    void askForName(const juce::String& title, const juce::String& initial,
                    const juce::String& confirmText,
                    std::function<juce::String(const juce::String&)> withName);
    juce::String savePreset(const juce::String& name);
    void tell(const juce::String& title, const juce::String& message);

    friend struct EditorProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelayReverbEditor)
};
