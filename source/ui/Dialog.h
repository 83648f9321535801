#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
// A dialog in the editor's own look, laid over the whole editor: a dimmed
// backdrop (the controls beneath are out of reach while it is open) and a
// framed panel with a title, a message or a name field, a line for a reason,
// and its buttons. Return presses the first button, Escape the last.
class Dialog : public juce::Component
{
public:
    // What a button press does. With a name field, a button that confirms may
    // refuse the name: it returns the reason, shown in the dialog, which stays
    // open; an empty reason closes it.
    using Confirm = std::function<juce::String(const juce::String& name)>;

    // A name to type: confirm receives it; cancel closes.
    static std::unique_ptr<Dialog> askForName(const juce::String& title,
                                              const juce::String& initialName,
                                              const juce::String& confirmText, Confirm confirm);
    // A question: confirm runs on the first button; the other closes.
    static std::unique_ptr<Dialog> confirm(const juce::String& title, const juce::String& message,
                                           const juce::String& confirmText,
                                           std::function<void()> onConfirm);
    // A message with one button.
    static std::unique_ptr<Dialog> tell(const juce::String& title, const juce::String& message);

    // Called once the dialog is done, before the button's action runs: its
    // owner takes it off the screen (and may delete it after the action).
    std::function<void(Dialog&)> onDismiss;

    // Puts the keyboard on the name field (or the dialog), once it is showing.
    void takeFocus();

    const juce::String& getTitle() const { return title; }
    juce::String getReason() const { return reason.getText(); }
    juce::TextEditor* getNameField() { return nameField.get(); }
    juce::TextButton& getButton(int index) { return *buttons[static_cast<size_t>(index)]; }

    void paint(juce::Graphics&) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;

private:
    Dialog(const juce::String& title, const juce::String& message, bool withNameField,
           const juce::StringArray& buttonTexts);

    void press(size_t button);
    juce::Rectangle<int> panelBounds() const;

    juce::String title, message;
    std::unique_ptr<juce::TextEditor> nameField;
    juce::Label reason;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    // What each button does; an empty one only closes.
    std::vector<Confirm> actions;
};
} // namespace ui
