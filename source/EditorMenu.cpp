// The editor's context menu and what its choices do: undo and redo, the
// user's presets and the factory sounds, A/B comparison and zoom, and the
// dialogs that ask for a name or say what went wrong.
#include "PluginEditor.h"
#include "presets/FactorySounds.h"

namespace
{
// Fixed items sit at 1 to 4 and 10 to 11; lists take base plus index, as with load at 1000 + i and
// rename at 3000 + i. 0 is left free because a dismissed menu reports 0. The load, rename and
// delete ranges stay apart only while there are fewer than 2000 presets, and the factory range
// only while there are fewer than 500 sounds.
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

// A click on a knob, toggle or selector is theirs; anywhere else the menu's.
bool isControl(const juce::Component* component, const juce::Component* editor)
{
    // Walks up the parents from the clicked component, stopping at the editor.
    for (; component != nullptr && component != editor; component = component->getParentComponent())
        if (dynamic_cast<const juce::Slider*>(component) != nullptr ||
            dynamic_cast<const juce::Button*>(component) != nullptr ||
            dynamic_cast<const juce::ComboBox*>(component) != nullptr)
            return true;
    return false;
}
} // namespace

void DelayReverbEditor::ContextMenuOpener::mouseDown(const juce::MouseEvent& event)
{
    // Only a popup-menu click outside any control opens the menu.
    if (!event.mods.isPopupMenu() || isControl(event.eventComponent, &editor))
        return;
    editor.createContextMenu().showMenuAsync(
        juce::PopupMenu::Options().withParentComponent(&editor).withMousePosition(),
        [safe = juce::Component::SafePointer<DelayReverbEditor>(&editor)](int choice)
        {
            // The menu answers asynchronously, so the editor may be gone by then; a choice of 0
            // means the menu was dismissed.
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

    // The list is kept as shown, so a choice is decoded against the same presets even if the
    // folder changes while the menu is open.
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
        // Items carry their index in the full sound list, not their place within the category, so
        // handleContextMenu can index all() directly.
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
        // A step is enabled only when zoomFits allows it, and ticked when it equals the current
        // zoom.
        zooms.addItem(zoomIds + static_cast<int>(i),
                      juce::String(juce::roundToInt(step * 100.0f)) + " %", zoomFits(step),
                      juce::exactlyEqual(step, zoom));
    }
    menu.addSubMenu("Zoom", zooms);
    return menu;
}

void DelayReverbEditor::handleContextMenu(int choice)
{
    // Out-of-range indices give null, which lets the else-if chain below fall through from one ID
    // range to the next.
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
        // The setting is stored first and its own value is then applied, so the editor shows
        // whatever the setting holds.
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
        // An empty error text means the preset loaded.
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
    // An open dialog is dismissed first, so at most one shows at a time.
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
    // A dismissal from a dialog that has already been replaced is ignored.
    if (dialog.get() != &which)
        return;
    picture.removeChildComponent(dialog.get());
    // The dialog is moved aside, not destroyed, because this runs from its own onDismiss call; it
    // stays alive until a later dismissal replaces it.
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
            // An empty result from fileFor means the name gives no usable file.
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
    // Only an existing file of that name asks first; otherwise the preset saves at once.
    if (const auto file = userPresets.fileFor(name); file && file->exists())
        showDialog(ui::Dialog::confirm(
            "Replace preset", "A preset called \"" + name.trim() + "\" exists. Replace it?",
            "Replace", save));
    else
        save();
    // An empty answer lets the name dialog close; any save error comes later as its own dialog.
    return {};
}

void DelayReverbEditor::tell(const juce::String& title, const juce::String& message)
{
    showDialog(ui::Dialog::tell(title, message));
}
