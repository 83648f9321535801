#include "PluginEditor.h"
#include "Palette.h"
#include "ValueText.h"
#include "presets/FactorySounds.h"

namespace
{
enum MenuId
{
    undoId = 10,
    redoId,
    savePresetId = 1,
    compareId,
    copyAToBId,
    copyBToAId,
    zoomIds = 100,
    factoryIds = 500,
    loadIds = 1000,
    renameIds = 3000,
    deleteIds = 5000
};

// The words a knob shows for its parameter's values, as the hosts show them.
std::vector<juce::String> wordsOf(const char* id)
{
    const auto strings = valueText::asStrings(ids::table[ids::indexOf(id)].words);
    return {strings.begin(), strings.end()};
}

// A click on a knob, toggle or selector is theirs; anywhere else the menu's.
bool isControl(const juce::Component* component, const juce::Component* editor)
{
    for (; component != nullptr && component != editor; component = component->getParentComponent())
        if (dynamic_cast<const juce::Slider*>(component) != nullptr ||
            dynamic_cast<const juce::Button*>(component) != nullptr ||
            dynamic_cast<const juce::ComboBox*>(component) != nullptr)
            return true;
    return false;
}
} // namespace

DelayReverbEditor::DelayReverbEditor(EditableProcessor& pluginProcessor)
    : AudioProcessorEditor(pluginProcessor), titleBanner("VANTREL FX"),
      presetPanel({}, ui::phosphorColour, 15.0f),
      presetAttachment(pluginProcessor.parameters, "preset", presetBox),
      intensityPage(pluginProcessor.parameters, "INTENSITY", ui::accentColour,
                    {{"feedbackAmt", "Feedback", ui::accentColour},
                     {"echoAmt", "Echo", ui::accentColour},
                     {"pitchAmt", "Pitch", ui::accentColour},
                     {"reverbAmt", "Reverb", ui::accentColour},
                     {"cloudAmt", "Cloud", ui::accentColour},
                     {"driftAmt", "Drift", ui::accentColour},
                     {"grainSize", "Grain Size", ui::accentColour},
                     {"revAmt", "Reverse", ui::accentColour}},
                    2, false),
      mainPage(pluginProcessor.parameters, "MAIN", ui::phosphorColour,
               {{"mix", "Mix", ui::mixColour, false, true},
                {"intensity", "Intensity", ui::accentColour},
                {"glitch", "Glitch", ui::glitchColour},
                {"stereo", "Stereo", ui::stereoColour},
                {"tempoSync", "Sync", ui::tempoColour, false, false, wordsOf(ids::tempoSync)}},
               1, true),
      glitchPage(pluginProcessor.parameters, "GLITCH", ui::glitchColour,
                 {{"stutterAmt", "Stutter", ui::glitchColour},
                  {"gateAmt", "Gate", ui::glitchColour},
                  {"crushAmt", "Crush", ui::glitchColour},
                  {"stutterLen", "Stutter Length", ui::glitchColour},
                  {"rhythmDepth", "Rhythm", ui::glitchColour},
                  {"rhythmPattern", "Pattern", ui::glitchColour, false, false,
                   wordsOf(ids::rhythmPattern)}},
                 2, false),
      stereoPage(pluginProcessor.parameters, "STEREO", ui::stereoColour,
                 {{"width", "Width", ui::stereoColour},
                  {"spread", "Spread", ui::stereoColour},
                  {"bounce", "Bounce", ui::stereoColour},
                  {"autoPan", "Auto-Pan", ui::stereoColour}},
                 2, false),
      syncPage(pluginProcessor.parameters, "SYNC", ui::tempoColour,
               {{"division", "Division", ui::tempoColour, false, false, wordsOf(ids::division)}}, 1,
               false),
      owner(pluginProcessor)
{
    setLookAndFeel(&lookAndFeel);

    // The attachment was made while the selector was still empty, so the
    // current preset is put on show here.
    if (auto* preset = dynamic_cast<juce::AudioParameterChoice*>(
            pluginProcessor.parameters.getParameter("preset")))
    {
        presetBox.addItemList(preset->choices, 1);
        presetBox.setSelectedItemIndex(
            juce::roundToInt(pluginProcessor.parameters.getRawParameterValue("preset")->load()),
            juce::dontSendNotification);
    }
    presetBox.setColour(juce::ComboBox::backgroundColourId, ui::boxColour.brighter(0.05f));
    presetBox.setColour(juce::ComboBox::textColourId, ui::textColour);
    presetBox.setColour(juce::ComboBox::outlineColourId, ui::boxOutline.brighter(0.2f));
    presetBox.setColour(juce::ComboBox::arrowColourId, ui::phosphorColour);

    presetLabel.setText("PRESET", juce::dontSendNotification);
    presetLabel.setJustificationType(juce::Justification::centredRight);
    presetLabel.setFont(ui::mono(14.0f, true));
    presetLabel.setColour(juce::Label::textColourId, ui::phosphorColour);

    // The picture covers the editor whole, so nothing behind it needs drawing.
    setOpaque(true);
    addAndMakeVisible(picture);
    picture.addAndMakeVisible(titleBanner);
    picture.addAndMakeVisible(presetPanel);
    presetPanel.addAndMakeVisible(presetLabel);
    presetPanel.addAndMakeVisible(presetBox);
    for (auto* page : {&intensityPage, &mainPage, &glitchPage, &stereoPage, &syncPage})
    {
        picture.addAndMakeVisible(*page);
        // A knob's own menu, where the host has none for it, carries this one.
        for (const auto& cell : page->getCells())
            if (auto* knob = dynamic_cast<ui::Knob*>(cell->getSlider()))
                knob->setEditorMenu({[this] { return createContextMenu(); },
                                     [this](int choice) { handleContextMenu(choice); }});
    }
    addAndMakeVisible(scanlines);
    addMouseListener(&menuOpener, true);
    setWantsKeyboardFocus(true);

    // A zoom chosen on a larger screen opens at the largest step that fits.
    zoom = ui::ZoomSetting::steps.front();
    for (const float step : ui::ZoomSetting::steps)
        if (step <= zoomSetting.get() && zoomFits(step))
            zoom = step;
    setSize(sizeAt(zoom).x, sizeAt(zoom).y);
}

juce::Point<int> DelayReverbEditor::sizeAt(float zoom)
{
    return {juce::roundToInt(designWidth * zoom), juce::roundToInt(designHeight * zoom)};
}

DelayReverbEditor::~DelayReverbEditor()
{
    removeMouseListener(&menuOpener);
    setLookAndFeel(nullptr);
}

// Everything is laid out on the 1240 x 640 design and drawn scaled by the
// zoom: the picture and the overlay carry the zoom as their transform, so the
// drawing stays sharp (at 100 % the transform is the identity).
void DelayReverbEditor::resized()
{
    picture.setBounds(0, 0, designWidth, designHeight);
    auto area = picture.getLocalBounds().reduced(16);
    auto top = area.removeFromTop(std::min(50, area.getHeight()));
    titleBanner.setBounds(top.removeFromLeft(std::min(420, top.getWidth() / 2)));
    top.removeFromLeft(12);
    presetPanel.setBounds(top);

    auto inner = presetPanel.getLocalBounds().reduced(14, 8);
    presetLabel.setBounds(inner.removeFromLeft(80));
    inner.removeFromLeft(8);
    const int boxWidth = std::min(360, inner.getWidth());
    presetBox.setBounds(inner.getX() + (inner.getWidth() - boxWidth) / 2, inner.getY(), boxWidth,
                        inner.getHeight());

    area.removeFromTop(12);
    const int narrow = (area.getWidth() - 48) / 9;
    const int wide = (2 * (area.getWidth() - 48)) / 9;
    mainPage.setBounds(area.removeFromLeft(narrow));
    area.removeFromLeft(12);
    intensityPage.setBounds(area.removeFromLeft(wide));
    area.removeFromLeft(12);
    glitchPage.setBounds(area.removeFromLeft(wide));
    area.removeFromLeft(12);
    stereoPage.setBounds(area.removeFromLeft(wide));
    area.removeFromLeft(12);
    syncPage.setBounds(area);

    scanlines.setBounds(0, 0, designWidth, designHeight);

    for (auto* child : getChildren())
        child->setTransform(juce::AffineTransform::scale(zoom));
}

void DelayReverbEditor::setZoom(float newZoom)
{
    zoom = newZoom;
    setSize(sizeAt(zoom).x, sizeAt(zoom).y);
    resized();
}

bool DelayReverbEditor::keyPressed(const juce::KeyPress& key)
{
    using juce::ModifierKeys;
    auto& history = owner.undoHistory;
    if (key == juce::KeyPress('z', ModifierKeys::commandModifier, 0))
    {
        history.undo();
        return true;
    }
    if (key ==
            juce::KeyPress('z', ModifierKeys::commandModifier | ModifierKeys::shiftModifier, 0) ||
        key == juce::KeyPress('y', ModifierKeys::commandModifier, 0))
    {
        history.redo();
        return true;
    }
    return false;
}

void DelayReverbEditor::focusGained(FocusChangeType)
{
    if (dialog != nullptr)
        dialog->takeFocus();
}

bool DelayReverbEditor::zoomFits(float step) const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display =
        isShowing() ? displays.getDisplayForRect(getScreenBounds()) : displays.getPrimaryDisplay();
    if (display == nullptr)
        return true;
    const float hostScale = juce::Component::getApproximateScaleFactorForComponent(this);
    return static_cast<float>(designWidth) * step * hostScale <=
               static_cast<float>(display->userArea.getWidth()) &&
           static_cast<float>(designHeight) * step * hostScale <=
               static_cast<float>(display->userArea.getHeight());
}

void DelayReverbEditor::ContextMenuOpener::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isPopupMenu() || isControl(event.eventComponent, &editor))
        return;
    editor.createContextMenu().showMenuAsync(
        juce::PopupMenu::Options().withParentComponent(&editor).withMousePosition(),
        [safe = juce::Component::SafePointer<DelayReverbEditor>(&editor)](int choice)
        {
            if (safe != nullptr && choice != 0)
                safe->handleContextMenu(choice);
        });
}

juce::PopupMenu DelayReverbEditor::createContextMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&lookAndFeel);
    const auto& history = owner.undoHistory;
    menu.addItem(undoId, history.canUndo() ? "Undo " + history.undoName() : "Undo",
                 history.canUndo());
    menu.addItem(redoId, history.canRedo() ? "Redo " + history.redoName() : "Redo",
                 history.canRedo());
    menu.addSeparator();
    menu.addItem(savePresetId, "Save preset...");

    menuPresets = userPresets.list();
    juce::PopupMenu load, rename, remove;
    for (int i = 0; i < menuPresets.size(); ++i)
    {
        load.addItem(loadIds + i, menuPresets[i].name);
        rename.addItem(renameIds + i, menuPresets[i].name);
        remove.addItem(deleteIds + i, menuPresets[i].name);
    }
    if (menuPresets.isEmpty())
        load.addItem(loadIds - 1, "(none saved yet)", false);
    juce::PopupMenu factory;
    const auto& sounds = factorySounds::all();
    for (const auto& category : factorySounds::categories())
    {
        juce::PopupMenu inCategory;
        for (size_t i = 0; i < sounds.size(); ++i)
            if (sounds[i].category == category)
                inCategory.addItem(factoryIds + static_cast<int>(i), sounds[i].name);
        factory.addSubMenu(category, inCategory);
    }
    menu.addSubMenu("Factory sounds", factory);
    menu.addSubMenu("User presets", load);
    menu.addSubMenu("Rename preset", rename, !menuPresets.isEmpty());
    menu.addSubMenu("Delete preset", remove, !menuPresets.isEmpty());

    menu.addSeparator();
    const bool aLive = owner.abCompare.live() == ABCompare::a;
    menu.addItem(compareId, juce::String("Compare A/B (") + (aLive ? "A" : "B") + " is live)");
    menu.addItem(copyAToBId, "Copy A to B");
    menu.addItem(copyBToAId, "Copy B to A");

    menu.addSeparator();
    juce::PopupMenu zooms;
    for (size_t i = 0; i < ui::ZoomSetting::steps.size(); ++i)
    {
        const auto step = ui::ZoomSetting::steps[i];
        zooms.addItem(zoomIds + static_cast<int>(i),
                      juce::String(juce::roundToInt(step * 100.0f)) + " %", zoomFits(step),
                      juce::exactlyEqual(step, zoom));
    }
    menu.addSubMenu("Zoom", zooms);
    return menu;
}

void DelayReverbEditor::handleContextMenu(int choice)
{
    const auto presetAt = [this](int index) -> const UserPresets::Preset*
    {
        return juce::isPositiveAndBelow(index, menuPresets.size())
                   ? &menuPresets.getReference(index)
                   : nullptr;
    };

    auto& history = owner.undoHistory;
    auto& ab = owner.abCompare;
    if (choice == undoId)
        history.undo();
    else if (choice == redoId)
        history.redo();
    else if (choice == savePresetId)
        askForName("Save preset", {}, "Save",
                   [this](const juce::String& name) { return savePreset(name); });
    else if (choice == compareId)
    {
        // Switching back is the switch's undo, and again its redo.
        const UndoHistory::Step step(history, "A/B switch", [&ab](bool) { ab.toggle(); });
        ab.toggle();
    }
    else if (choice == copyAToBId)
    {
        const UndoHistory::Step step(history, "Copy A to B");
        ab.copyAToB();
    }
    else if (choice == copyBToAId)
    {
        const UndoHistory::Step step(history, "Copy B to A");
        ab.copyBToA();
    }
    else if (choice >= zoomIds &&
             choice < zoomIds + static_cast<int>(ui::ZoomSetting::steps.size()))
    {
        zoomSetting.set(ui::ZoomSetting::steps[static_cast<size_t>(choice - zoomIds)]);
        setZoom(zoomSetting.get());
    }
    else if (juce::isPositiveAndBelow(choice - factoryIds,
                                      static_cast<int>(factorySounds::all().size())))
    {
        const auto& sound = factorySounds::all()[static_cast<size_t>(choice - factoryIds)];
        const UndoHistory::Step step(history, "Load \"" + sound.name + "\"");
        factorySounds::load(sound, owner, owner.parameters);
    }
    else if (const auto* preset = presetAt(choice - loadIds))
    {
        const UndoHistory::Step step(history, "Load \"" + preset->name + "\"");
        const auto error = UserPresets::load(preset->file, owner, owner.parameters);
        if (error.isNotEmpty())
            tell("Preset not loaded", error);
    }
    else if (const auto* toRename = presetAt(choice - renameIds))
        askForName("Rename preset", toRename->name, "Rename",
                   [this, preset = *toRename](const juce::String& name)
                   { return userPresets.rename(preset, name); });
    else if (const auto* toDelete = presetAt(choice - deleteIds))
        showDialog(ui::Dialog::confirm(
            "Delete preset", "Delete \"" + toDelete->name + "\"?", "Delete",
            [this, preset = *toDelete]
            {
                if (const auto error = userPresets.remove(preset); error.isNotEmpty())
                    tell("Preset not deleted", error);
            }));
}

// Dialogs sit over the whole picture, under the vignette and the scanlines
// like everything else.
void DelayReverbEditor::showDialog(std::unique_ptr<ui::Dialog> next)
{
    if (dialog != nullptr)
        dismissDialog(*dialog);
    dialog = std::move(next);
    dialog->onDismiss = [this](ui::Dialog& which) { dismissDialog(which); };
    dialog->setBounds(picture.getLocalBounds());
    picture.addAndMakeVisible(*dialog);
    dialog->takeFocus();
}

void DelayReverbEditor::dismissDialog(ui::Dialog& which)
{
    if (dialog.get() != &which)
        return;
    picture.removeChildComponent(dialog.get());
    dismissedDialog = std::move(dialog);
}

// A name the preset folder cannot hold keeps the dialog open, saying why;
// so does whatever the action then refuses.
void DelayReverbEditor::askForName(const juce::String& title, const juce::String& initial,
                                   const juce::String& confirmText,
                                   std::function<juce::String(const juce::String&)> withName)
{
    showDialog(ui::Dialog::askForName(
        title, initial, confirmText,
        [this, withName = std::move(withName)](const juce::String& name)
        {
            if (name.trim().isEmpty())
                return juce::String("Type a name first.");
            if (!userPresets.fileFor(name))
                return juce::String("A name needs more than dots, slashes and blanks.");
            return withName(name);
        }));
}

// Asks before replacing a preset of the same name.
juce::String DelayReverbEditor::savePreset(const juce::String& name)
{
    const auto save = [this, name]
    {
        if (const auto error = userPresets.save(name, owner.parameters); error.isNotEmpty())
            tell("Preset not saved", error);
    };
    if (const auto file = userPresets.fileFor(name); file && file->exists())
        showDialog(ui::Dialog::confirm(
            "Replace preset", "A preset called \"" + name.trim() + "\" exists. Replace it?",
            "Replace", save));
    else
        save();
    return {};
}

void DelayReverbEditor::tell(const juce::String& title, const juce::String& message)
{
    showDialog(ui::Dialog::tell(title, message));
}
