/*
 * Test helpers that reach into the editor's members and drive its widgets the way a user or the
 * host window would. EditorProbe holds a reference to one editor and hands out its child
 * components, its five knob pages and the random generators of the overlay and title, so tests can
 * seed them; findCell searches those pages for a knob by caption. typeInto, mouseEvent and the
 * menu helpers build input and read popup menus without a window. ScratchHome points the XDG data
 * and config folders at a temporary directory for as long as it lives.
 */
#pragma once

#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <cstdlib>
#include <gtest/gtest.h>

// The tests' door into the editor's members.
struct EditorProbe
{
    // The probed editor, held by reference, so a probe must not outlive it.
    DelayReverbEditor& e;

    // The overlay is listed last because the stacking test takes back() as the topmost child.
    std::vector<std::pair<const char*, juce::Component*>> components()
    {
        return {{"picture", &e.picture},
                {"titleBanner", &e.titleBanner},
                {"presetPanel", &e.presetPanel},
                {"presetLabel", &e.presetLabel},
                {"presetBox", &e.presetBox},
                {"mainPage", &e.mainPage},
                {"intensityPage", &e.intensityPage},
                {"glitchPage", &e.glitchPage},
                {"stereoPage", &e.stereoPage},
                {"syncPage", &e.syncPage},
                {"scanlines", &e.scanlines}};
    }
    // findCell searches in this order, so a caption found on two pages resolves to the earlier one
    // here.
    std::vector<ui::KnobPage*> pages()
    {
        return {&e.intensityPage, &e.mainPage, &e.glitchPage, &e.stereoPage, &e.syncPage};
    }
    juce::ComboBox& presetBox() { return e.presetBox; }
    ui::Box& presetPanel() { return e.presetPanel; }
    ui::KnobPage& mainPage() { return e.mainPage; }
    ui::KnobPage& syncPage() { return e.syncPage; }
    ui::KnobPage& stereoPage() { return e.stereoPage; }
    // Null when no dialog is open, since this only unwraps the editor's owning pointer.
    ui::Dialog* dialog() { return e.dialog.get(); }
    ui::ScanlineOverlay& scanlines() { return e.scanlines; }
    ui::GlitchTitle& title() { return e.titleBanner; }
    ui::Picture& picture() { return e.picture; }
    // Seeding these two generators makes the overlay's band and the title's tearing repeat from
    // one frame to the next.
    juce::Random& overlayRandom() { return e.scanlines.random; }
    juce::Random& titleRandom() { return e.titleBanner.random; }

    // Tears the title for this many frames, as a burst of its timer would.
    void glitchTitle(int frames)
    {
        // The title's own timerCallback ticks end the burst; the cached-frame test ticks it three
        // times after three frames.
        e.titleBanner.glitchFrames = frames;
        e.titleBanner.repaint();
    }
};

// Exact, case-sensitive match on the label text; callers that dereference the result rely on the
// caption existing.
inline ui::KnobCell* findCell(EditorProbe& probe, const juce::String& caption)
{
    for (auto* page : probe.pages())
        for (auto& cell : page->getCells())
            if (cell->getLabel().getText() == caption)
                return cell.get();
    return nullptr;
}

// Types into a knob's text box, as a user does.
inline void typeInto(juce::Slider& knob, const juce::String& text)
{
    // The slider's text box is its Label child; a synchronous notification makes the slider parse
    // the text at once, as pressing Return would.
    for (auto* child : knob.getChildren())
        if (auto* box = dynamic_cast<juce::Label*>(child))
            return box->setText(text, juce::sendNotificationSync);
    // A non-fatal failure: the test goes on with the knob's value unchanged.
    ADD_FAILURE() << "no text box";
}

// A mouse event on a component, as the window would deliver it.
inline juce::MouseEvent mouseEvent(juce::Component& component, juce::Point<float> position,
                                   juce::ModifierKeys mods, int clicks = 1)
{
    // One timestamp serves as both event time and mouse-down time.
    const auto now = juce::Time::getCurrentTime();
    // Event and originating component are the same and the mouse-down position equals the event
    // position, so positions are in the component's own coordinates; the last argument says the
    // mouse was not dragged.
    return {juce::Desktop::getInstance().getMainMouseSource(),
            position,
            mods,
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &component,
            &component,
            now,
            position,
            now,
            clicks,
            false};
}

// Searches submenus as well; 0 means no item with that text, which callers assert against.
inline int menuItemId(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text)
            return it.getItem().itemID;
    return 0;
}

// Ticked items gain " [x]", so a test can check a tick by string, e.g. "100 % [x]".
inline juce::StringArray menuItems(const juce::PopupMenu& menu)
{
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        items.add(it.getItem().text + (it.getItem().isTicked ? " [x]" : ""));
    return items;
}

// Points the user's preset and settings folders at a scratch folder while it lives.
struct ScratchHome
{
    // Supplies only a unique path; a directory is created there. Declared before folder, which is
    // initialised from it.
    juce::TemporaryFile name;
    juce::File folder = name.getFile();

    // The previous values, captured before the constructor overrides them and written back by the
    // destructor.
    const juce::String dataHome = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
    const juce::String configHome =
        juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});

    ScratchHome()
    {
        folder.createDirectory();
        setenv("XDG_DATA_HOME", folder.getChildFile("data").getFullPathName().toRawUTF8(), 1);
        // The third argument 1 overwrites any value already set.
        setenv("XDG_CONFIG_HOME", folder.getChildFile("config").getFullPathName().toRawUTF8(), 1);
    }
    ~ScratchHome()
    {
        setenv("XDG_DATA_HOME", dataHome.toRawUTF8(), 1);
        setenv("XDG_CONFIG_HOME", configHome.toRawUTF8(), 1);
        // Runs after the variables are restored, so nothing later points into the deleted folder.
        folder.deleteRecursively();
    }

    // The user preset folder the plugin is expected to use under the scratch data folder.
    juce::File presets() const { return folder.getChildFile("data/QORVA/VantrelFx/Presets"); }
};
