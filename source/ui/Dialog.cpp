/*
 * A panel drawn over its parent component. The private constructor builds an optional name field,
 * a reason label and one button per text, and the three factories fill in what the first button
 * does. Every click, Return or Escape ends in press, which either shows a refusal and stays open
 * or calls onDismiss and then runs the button's action. actions matches buttons by index.
 * panelBounds is the one layout that both resized and paint use, so the widgets and the drawing
 * always agree.
 */
#include "ui/Dialog.h"
#include "Palette.h"

namespace ui
{
namespace
{
// Pixel sizes from which panelBounds, resized and paint all derive the panel's layout.
constexpr int panelWidth = 440, titleHeight = 34, lineHeight = 28, buttonHeight = 30, gap = 12;
} // namespace

Dialog::Dialog(const juce::String& titleText, const juce::String& messageText, bool withNameField,
               const juce::StringArray& buttonTexts)
    : title(titleText), message(messageText)
{
    setWantsKeyboardFocus(true);
    if (withNameField)
    {
        nameField = std::make_unique<juce::TextEditor>("name");
        nameField->setFont(mono(15.0f, false));
        nameField->setColour(juce::TextEditor::backgroundColourId, backgroundColour);
        nameField->setColour(juce::TextEditor::textColourId, textColour);
        nameField->setColour(juce::TextEditor::highlightColourId, phosphorColour.withAlpha(0.3f));
        nameField->setColour(juce::TextEditor::highlightedTextColourId, textColour);
        nameField->setColour(juce::TextEditor::outlineColourId, boxOutline);
        nameField->setColour(juce::TextEditor::focusedOutlineColourId, phosphorColour);
        nameField->setColour(juce::CaretComponent::caretColourId, phosphorColour);
        // Return and Escape typed into the field press the first and last buttons, the same as
        // keyPressed does on the dialog itself.
        nameField->onReturnKey = [this] { press(0); };
        nameField->onEscapeKey = [this] { press(buttons.size() - 1); };
        addAndMakeVisible(*nameField);
    }

    reason.setFont(mono(13.0f, false));
    reason.setColour(juce::Label::textColourId, glitchColour);
    reason.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(reason);

    for (const auto& text : buttonTexts)
    {
        auto& button = *buttons.emplace_back(std::make_unique<juce::TextButton>(text));
        button.setColour(juce::TextButton::buttonColourId, boxColour.brighter(0.05f));
        button.setColour(juce::TextButton::buttonOnColourId, phosphorColour.withAlpha(0.25f));
        button.setColour(juce::TextButton::textColourOffId, textColour);
        button.setColour(juce::TextButton::textColourOnId, textColour);
        button.setColour(juce::ComboBox::outlineColourId, boxOutline.brighter(0.2f));
        // Each button keeps its own index, read right after emplace_back: for {confirm, Cancel}
        // these are 0 and 1.
        button.onClick = [this, index = buttons.size() - 1] { press(index); };
        addAndMakeVisible(button);
    }
    // One action per button, all empty at first, so every button only closes until a factory fills
    // one in.
    actions.resize(buttons.size());
}

std::unique_ptr<Dialog> Dialog::askForName(const juce::String& title,
                                           const juce::String& initialName,
                                           const juce::String& confirmText, Confirm confirm)
{
    // The "Name:" prompt travels as the message, which paint draws on the line above the field.
    std::unique_ptr<Dialog> dialog(new Dialog(title, "Name:", true, {confirmText, "Cancel"}));
    dialog->nameField->setText(initialName, false);
    // The whole initial name is selected so that typing replaces it.
    dialog->nameField->selectAll();
    dialog->actions[0] = std::move(confirm);
    return dialog;
}

std::unique_ptr<Dialog> Dialog::confirm(const juce::String& title, const juce::String& message,
                                        const juce::String& confirmText,
                                        std::function<void()> onConfirm)
{
    std::unique_ptr<Dialog> dialog(new Dialog(title, message, false, {confirmText, "Cancel"}));
    // Wraps the void callback as a Confirm that never refuses; without a name field, press ignores
    // the returned text anyway.
    dialog->actions[0] = [onConfirm = std::move(onConfirm)](const juce::String&)
    {
        onConfirm();
        return juce::String();
    };
    return dialog;
}

std::unique_ptr<Dialog> Dialog::tell(const juce::String& title, const juce::String& message)
{
    return std::unique_ptr<Dialog>(new Dialog(title, message, false, {"OK"}));
}

void Dialog::takeFocus()
{
    if (nameField != nullptr)
        nameField->grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

// A confirming button whose action refuses the name keeps the dialog open
// with the reason; anything else dismisses it first, then acts, so that the
// action may open the next dialog.
void Dialog::press(size_t button)
{
    // The name and the action are copied out first, because onDismiss may destroy the dialog and
    // its members with it.
    const auto name = nameField != nullptr ? nameField->getText() : juce::String();
    auto action = std::move(actions[button]);
    // A moved-from std::function is left unspecified, so the slot is emptied explicitly; a press
    // that arrives while the action runs finds no action.
    actions[button] = nullptr;
    if (action && nameField != nullptr)
    {
        // The name-field action runs while the dialog is still open; a non-empty result is the
        // refusal.
        if (const auto refusal = action(name); refusal.isNotEmpty())
        {
            reason.setText(refusal, juce::dontSendNotification);
            // The action goes back into its slot so the name can be edited and the button pressed
            // again.
            actions[button] = std::move(action);
            takeFocus();
            return;
        }
        // Accepted: the action has already run, so only the dismissal follows.
        action = nullptr;
    }

    if (onDismiss)
        onDismiss(*this);
    // From here on this dialog may be gone.
    if (action)
        action(name);
}

bool Dialog::keyPressed(const juce::KeyPress& key)
{
    // Return means the first button and Escape the last; with the single button of tell, both
    // press it.
    if (key == juce::KeyPress::returnKey)
        press(0);
    else if (key == juce::KeyPress::escapeKey)
        press(buttons.size() - 1);
    else
        return false;
    return true;
}

juce::Rectangle<int> Dialog::panelBounds() const
{
    const int rows = nameField != nullptr ? 2 : 1;
    // With the name field: 34 + 12 + 2×28 + 28 + 30 + 24 = 184 pixels tall; without it, 156. The
    // rows are the prompt or message and the field, then the reason line, the buttons and the
    // gaps.
    const int height = titleHeight + gap + rows * lineHeight + lineHeight + buttonHeight + 2 * gap;
    return getLocalBounds().withSizeKeepingCentre(panelWidth, height);
}

void Dialog::resized()
{
    // The same inset as paint uses, so the widgets line up with the drawn title and message.
    auto area = panelBounds().reduced(gap + 4, gap);
    area.removeFromTop(titleHeight);
    area.removeFromTop(nameField != nullptr ? lineHeight : 0); // the "Name:" line
    if (nameField != nullptr)
        nameField->setBounds(area.removeFromTop(lineHeight));
    else
        area.removeFromTop(lineHeight); // the message
    reason.setBounds(area.removeFromTop(lineHeight));

    auto row = area.removeFromBottom(buttonHeight);
    // Buttons are 110 pixels wide, placed from the right edge in reverse, so the first button ends
    // up leftmost and the last at the right.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
    {
        (*it)->setBounds(row.removeFromRight(110));
        row.removeFromRight(gap);
    }
}

void Dialog::paint(juce::Graphics& g)
{
    // The translucent fill spans the whole component, dimming the editor beneath and not just the
    // panel.
    g.fillAll(backgroundColour.withAlpha(0.7f));

    const auto panel = panelBounds();
    g.setColour(boxColour);
    g.fillRect(panel);
    g.setColour(boxOutline);
    // A half-pixel inset puts the 1-pixel stroke on whole pixels; the second, phosphor frame sits
    // 4 pixels inside it.
    g.drawRect(panel.toFloat().reduced(0.5f), 1.0f);
    g.setColour(phosphorColour.withAlpha(0.55f));
    g.drawRect(panel.toFloat().reduced(4.5f), 1.0f);

    auto area = panel.reduced(gap + 4, gap);
    g.setColour(phosphorColour);
    g.setFont(mono(16.0f, true));
    g.drawText(title.toUpperCase(), area.removeFromTop(titleHeight),
               juce::Justification::centredLeft, true);
    g.setColour(textColour);
    g.setFont(mono(14.0f, false));
    // The message may wrap to two lines inside one 28-pixel row, shrinking to fit if it must.
    g.drawFittedText(message, area.removeFromTop(lineHeight), juce::Justification::centredLeft, 2);
}
} // namespace ui
