/*
 * Turns a KnobSpec into a working control. makeValueText and makeTextValue build matching text
 * conversions, preferring choice names, then a unit suffix, then a percentage. Knob is the rotary
 * slider bound to one parameter. It routes right-clicks to the host's menu or its own, slows drags
 * under Shift or Ctrl and steps with the wheel, treating each change as one gesture. KnobCell
 * builds either a Knob or a toggle from the spec, attaches it to the parameter state, and repaints
 * its frame from level() when a 20 Hz timer sees the value move.
 */
#include "ui/KnobCell.h"
#include "Palette.h"
#include "ValueText.h"
#include "ui/Box.h"

namespace ui
{
std::function<juce::String(double)> makeValueText(const KnobSpec& spec)
{
    // Choice names win over a suffix when a spec has both.
    if (!spec.items.empty())
        return [items = juce::StringArray(spec.items.data(), static_cast<int>(spec.items.size()))](
                   double value) { return valueText::word(items, value); };

    if (spec.suffix != nullptr)
        return [suffix = juce::String(spec.suffix)](double value)
        { return juce::String(juce::roundToInt(value)) + " " + suffix; };

    return valueText::percent;
}

std::function<std::optional<double>(const juce::String&)> makeTextValue(const KnobSpec& spec,
                                                                        juce::Range<double> range)
{
    // Clamps a numeric reading into the slider's range, for example 1.4 to 1 on a 0 to 1 range,
    // and passes an unreadable one through as none.
    const auto clamped = [range](std::optional<double> value) -> std::optional<double>
    {
        if (!value)
            return std::nullopt;
        return range.clipValue(*value);
    };

    // Choice names are read by fromWord alone; only the number and percent readings go through
    // clamped.
    if (!spec.items.empty())
        return [items = juce::StringArray(spec.items.data(), static_cast<int>(spec.items.size()))](
                   const juce::String& text) { return valueText::fromWord(items, text); };

    if (spec.suffix != nullptr)
        return [suffix = juce::String(spec.suffix), clamped](const juce::String& text)
        { return clamped(valueText::fromNumber(text, suffix)); };

    return [clamped](const juce::String& text) { return clamped(valueText::fromPercent(text)); };
}

Knob::Knob(juce::RangedAudioParameter& parameter_)
    : juce::Slider(juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow),
      parameter(parameter_)
{
    // The default is stored normalised, so it is converted to the parameter's real range before it
    // becomes the double-click value.
    setDoubleClickReturnValue(true, parameter.convertFrom0to1(parameter.getDefaultValue()));
}

// A right-click shows the host's menu for the parameter (automate, MIDI
// learn, as the host decides) where the host offers one, and the knob's own
// where it does not (no host, or one without menus, as Ardour's VST3 hosting).
// A drag that starts with Shift or Ctrl held covers the range in ten times
// the distance.
void Knob::mouseDown(const juce::MouseEvent& event)
{
    // A popup click returns before the slider's own handling, so it never starts a drag or moves
    // the value.
    if (event.mods.isPopupMenu())
    {
        showMenu();
        return;
    }

    const bool fine = event.mods.isShiftDown() || event.mods.isCtrlDown();
    // Sensitivity is set on every press, so a fine drag does not carry over: 250 pixels cover the
    // range normally and 2500 when fine.
    setMouseDragSensitivity(fine ? 10 * normalDragSensitivity : normalDragSensitivity);
    juce::Slider::mouseDown(event);
}

void Knob::showMenu()
{
    auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    // When the knob sits in no editor, or the editor has no host context, host stays null and the
    // knob's own menu is used.
    auto* host = editor != nullptr ? editor->getHostContext() : nullptr;
    if (const auto menu = host != nullptr ? host->getContextMenuForParameter(&parameter) : nullptr)
        menu->showNativeMenu(editor->getMouseXYRelative());
    else
        createOwnMenu().showMenuAsync(
            juce::PopupMenu::Options().withParentComponent(editor).withMousePosition(),
            [safe = juce::Component::SafePointer<Knob>(this)](int choice)
            {
                if (safe != nullptr && choice != 0)
                    safe->handleOwnMenu(choice);
            });
}

// The slider makes its text box anew when its look or style changes.
void Knob::childrenChanged()
{
    // The base builds the text box first, then every Label child gets the right-click listener,
    // including a newly made one.
    juce::Slider::childrenChanged();
    for (auto* child : getChildren())
        if (auto* textBox = dynamic_cast<juce::Label*>(child))
            textBox->addMouseListener(&textBoxMenu, false);
}

juce::PopupMenu Knob::createOwnMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    menu.addItem(typeValueId, "Type a value...");
    menu.addItem(defaultId,
                 "Back to default (" + getTextFromValue(getDoubleClickReturnValue()) + ")");
    if (editorMenu.create)
    {
        menu.addSeparator();
        const auto editorItems = editorMenu.create();
        // The editor's items keep their ids, which are positive, so they never collide with the
        // negative ids that handleOwnMenu checks first.
        for (juce::PopupMenu::MenuItemIterator item(editorItems); item.next();)
            menu.addItem(item.getItem());
    }
    return menu;
}

void Knob::handleOwnMenu(int choice)
{
    if (choice == typeValueId)
        showTextBox();
    else if (choice == defaultId)
    {
        // The reset is one host gesture; the synchronous notification lets the attachment pass the
        // value to the parameter before the gesture ends.
        parameter.beginChangeGesture();
        setValue(getDoubleClickReturnValue(), juce::sendNotificationSync);
        parameter.endChangeGesture();
    }
    else if (editorMenu.handle)
        editorMenu.handle(choice);
}

// One wheel notch moves 1 % of the range (0.1 % with Shift), or one whole
// step of a whole-number control.
void Knob::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Whichever wheel axis moved more decides, with the horizontal sign flipped; a zero delta or a
    // disabled knob does nothing.
    const float delta =
        std::abs(wheel.deltaX) > std::abs(wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    if (!isEnabled() || juce::exactlyEqual(delta, 0.0f))
        return;

    const auto& range = parameter.getNormalisableRange();
    const double fraction = event.mods.isShiftDown() ? 0.001 : 0.01;
    // The step is the parameter's interval or the fraction of its span, whichever is larger. A
    // continuous 0 to 100 range moves 1 per notch (0.1 with Shift); a 0 to 3 choice with interval
    // 1 moves 1 either way.
    const double step =
        std::max(static_cast<double>(range.interval), fraction * (range.end - range.start));
    // A negative delta lowers the value, unless the wheel reports itself reversed, which swaps the
    // direction.
    const double direction = (delta < 0.0f) != wheel.isReversed ? -1.0 : 1.0;

    parameter.beginChangeGesture();
    setValue(snapValue(getValue() + direction * step, notDragging), juce::sendNotificationSync);
    parameter.endChangeGesture();
}

KnobCell::KnobCell(juce::AudioProcessorValueTreeState& state, const KnobSpec& spec)
    : colour(spec.colour), highlight(spec.highlight), lastValue(-1.0f)
{
    startTimerHz(20);

    label.setText(juce::String(spec.label).toUpperCase(), juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centred);
    label.setFont(mono(12.0f, true));
    label.setColour(juce::Label::textColourId, highlight ? phosphorColour : textColour);
    addAndMakeVisible(label);

    if (spec.isToggle)
    {
        toggle = std::make_unique<juce::ToggleButton>("ON");
        toggle->setColour(juce::ToggleButton::textColourId, textColour);
        toggle->setColour(juce::ToggleButton::tickColourId, colour);
        buttonAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
            state, spec.paramId, *toggle);
        addAndMakeVisible(*toggle);
        // A toggle cell returns here and leaves slider null; level and resized check which control
        // exists.
        return;
    }

    // spec.paramId must name a parameter in state, since the returned pointer is dereferenced
    // directly.
    slider = std::make_unique<Knob>(*state.getParameter(spec.paramId));
    slider->setTextBoxStyle(juce::Slider::TextBoxBelow, false, 80, 18);
    slider->setColour(juce::Slider::rotarySliderFillColourId, colour);
    slider->setColour(juce::Slider::rotarySliderOutlineColourId, boxOutline);
    slider->setColour(juce::Slider::thumbColourId, textColour);
    slider->setColour(juce::Slider::textBoxTextColourId, textColour);
    slider->setColour(juce::Slider::textBoxBackgroundColourId, backgroundColour);
    slider->setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    // The attachment is made first because it installs its own text functions, which the next
    // lines replace; updateText then shows the new wording at once.
    sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        state, spec.paramId, *slider);
    // Replaces the attachment's wording, and reads typed text the way the
    // cell words it (the attachment's parser would read "60%" as 60).
    slider->textFromValueFunction = makeValueText(spec);
    // Text that parses to nothing yields the knob's current value, so the knob stays where it was.
    slider->valueFromTextFunction = [parse = makeTextValue(spec, slider->getRange()),
                                     knob = slider.get()](const juce::String& text)
    { return parse(text).value_or(knob->getValue()); };
    slider->updateText();
    addAndMakeVisible(*slider);
}

KnobCell::~KnobCell() = default;

float KnobCell::level() const
{
    // valueToProportionOfLength follows the slider's skew, so level is the knob's visual position
    // rather than the raw value.
    if (slider != nullptr)
        return static_cast<float>(slider->valueToProportionOfLength(slider->getValue()));
    if (toggle != nullptr)
        return toggle->getToggleState() ? 1.0f : 0.0f;
    return 0.0f;
}

void KnobCell::resized()
{
    auto area = getLocalBounds().reduced(10, 8);
    // Each cut is limited to the remaining height, so a tiny cell never gets a negative size.
    label.setBounds(area.removeFromTop(std::min(22, area.getHeight())));
    area.removeFromTop(std::min(2, area.getHeight()));

    if (slider != nullptr)
        slider->setBounds(area);
    if (toggle != nullptr)
        toggle->setBounds(area.getX() + (area.getWidth() - 110) / 2,
                          area.getY() + (area.getHeight() - 30) / 2, 110, 30);
}

void KnobCell::paint(juce::Graphics& g)
{
    const float l = level();
    const auto r = innerFrame(*this);

    // As level goes from 0 to 1, the fill tints from 4 % to 34 % of the accent and the outline
    // from 15 % to 75 %.
    g.setColour(boxColour.interpolatedWith(colour, 0.04f + 0.3f * l));
    g.fillRect(r);
    g.setColour(boxOutline.interpolatedWith(colour, 0.15f + 0.6f * l));
    g.drawRect(r, 1.0f);

    // Corner brackets, each two 9-pixel strokes running into the cell.
    g.setColour(colour.withAlpha(0.45f + 0.55f * l));
    const auto q = r.reduced(3.0f);
    // dx and dy point each bracket's arms inward from its corner: +1 goes right or down, -1 goes
    // left or up.
    const auto bracket = [&g](juce::Point<float> corner, float dx, float dy)
    {
        g.drawLine(corner.x, corner.y, corner.x + dx * 9.0f, corner.y, 2.0f);
        g.drawLine(corner.x, corner.y, corner.x, corner.y + dy * 9.0f, 2.0f);
    };
    bracket(q.getTopLeft(), 1.0f, 1.0f);
    bracket(q.getTopRight(), -1.0f, 1.0f);
    bracket(q.getBottomLeft(), 1.0f, -1.0f);
    bracket(q.getBottomRight(), -1.0f, -1.0f);

    if (highlight)
    {
        g.setColour(phosphorColour.withAlpha(0.1f));
        g.fillRect(r.reduced(5.0f));
        g.setColour(phosphorColour.withAlpha(0.8f));
        g.drawRect(r.reduced(4.0f), 1.5f);
    }

    // The value bar runs along the bottom, 6 pixels in from each side, its width kept non-negative
    // for narrow cells; at level 0.5 on a 100-pixel track it fills 50 pixels.
    const juce::Rectangle<float> track(r.getX() + 6.0f, r.getBottom() - 6.0f,
                                       std::max(r.getWidth() - 12.0f, 0.0f), 3.0f);
    g.setColour(boxOutline);
    g.fillRect(track);
    g.setColour(colour);
    g.fillRect(track.withWidth(std::max(l * track.getWidth(), 0.0f)));
}

// Repaints the frame only when the value has really moved.
void KnobCell::timerCallback()
{
    const float l = level();
    // A change under 0.0005 of the range, about one part in two thousand, does not repaint.
    if (std::abs(l - lastValue) > 0.0005f)
    {
        lastValue = l;
        repaint();
    }
}
} // namespace ui
