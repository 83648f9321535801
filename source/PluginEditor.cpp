/*
 * Builds the editor's widget tree, lays it out on a fixed design size and scales it by a zoom. The
 * constructor ties the preset selector to the "preset" parameter, hands the editor's context menu
 * to each page's knobs, and picks a starting zoom from the saved setting and the display. resized
 * places every widget in design pixels, then sets the zoom as a transform on each direct child.
 * Undo and redo keys go to the processor's undo history, and focus returning to the window passes
 * to any dialog on show.
 */
#include "PluginEditor.h"
#include "Palette.h"
#include "ValueText.h"

namespace
{
// The words a knob shows for its parameter's values, as the hosts show them.
std::vector<juce::String> wordsOf(const char* id)
{
    // The parameter's row is found by ID and its words are copied out as juce::Strings.
    const auto strings = valueText::asStrings(ids::table[ids::indexOf(id)].words);
    return {strings.begin(), strings.end()};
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
    // The destructor puts this back to nullptr before the lookAndFeel member is destroyed.
    setLookAndFeel(&lookAndFeel);

    // The attachment was made while the selector was still empty, so the
    // current preset is put on show here.
    if (auto* preset = dynamic_cast<juce::AudioParameterChoice*>(
            pluginProcessor.parameters.getParameter("preset")))
    {
        // Item IDs start at 1 because a ComboBox keeps 0 for no selection; the index comes from
        // the parameter's raw value, rounded, without a notification that would echo back to the
        // parameter.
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
    // The scanlines are added after the picture, so they are drawn on top of it.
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
    // With true the opener also hears mouse events from every child, not only the editor's own.
    addMouseListener(&menuOpener, true);
    // Without focus keyPressed would never see the undo and redo keys.
    setWantsKeyboardFocus(true);

    // A zoom chosen on a larger screen opens at the largest step that fits.
    zoom = ui::ZoomSetting::steps.front();
    // The last step in list order that is no larger than the saved zoom and fits is kept,
    // otherwise the first step. With steps 1, 1.25, 1.5, a saved 1.5 and room only for 1.25, the
    // zoom becomes 1.25.
    for (const float step : ui::ZoomSetting::steps)
        if (step <= zoomSetting.get() && zoomFits(step))
            zoom = step;
    setSize(sizeAt(zoom).x, sizeAt(zoom).y);
}

// At zoom 1.25 the design becomes 1550 x 800 pixels.
juce::Point<int> DelayReverbEditor::sizeAt(float zoom)
{
    return {juce::roundToInt(designWidth * zoom), juce::roundToInt(designHeight * zoom)};
}

DelayReverbEditor::~DelayReverbEditor()
{
    // The opener is a member, so it is taken off before it is destroyed.
    removeMouseListener(&menuOpener);
    setLookAndFeel(nullptr);
}

// Everything is laid out on the 1240 x 640 design and drawn scaled by the
// zoom: the picture and the overlay carry the zoom as their transform, so the
// drawing stays sharp (at 100 % the transform is the identity).
void DelayReverbEditor::resized()
{
    // With the 16-pixel margin the working area is 1208 x 608, the top band 50 tall, and the title
    // 420 wide.
    picture.setBounds(0, 0, designWidth, designHeight);
    auto area = picture.getLocalBounds().reduced(16);
    auto top = area.removeFromTop(std::min(50, area.getHeight()));
    titleBanner.setBounds(top.removeFromLeft(std::min(420, top.getWidth() / 2)));
    top.removeFromLeft(12);
    presetPanel.setBounds(top);

    // The panel is 776 wide: after its padding, the label and the gap, 660 remain, and the
    // 360-wide box sits 150 in from the gap.
    auto inner = presetPanel.getLocalBounds().reduced(14, 8);
    presetLabel.setBounds(inner.removeFromLeft(80));
    inner.removeFromLeft(8);
    const int boxWidth = std::min(360, inner.getWidth());
    presetBox.setBounds(inner.getX() + (inner.getWidth() - boxWidth) / 2, inner.getY(), boxWidth,
                        inner.getHeight());

    area.removeFromTop(12);
    // The 1160 pixels left after four 12-pixel gaps are split into ninths: 128 for the main page
    // and 257 for each wide page. The sync page takes the remaining 261, rounding included.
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

    // Bounds stay in design pixels while the editor itself is sized by sizeAt, so the scale fills
    // the window.
    for (auto* child : getChildren())
        child->setTransform(juce::AffineTransform::scale(zoom));
}

// This does not touch zoomSetting.
void DelayReverbEditor::setZoom(float newZoom)
{
    zoom = newZoom;
    setSize(sizeAt(zoom).x, sizeAt(zoom).y);
    // JUCE calls resized from setSize only when the size changes, so this call keeps the
    // transforms current when it does not.
    resized();
}

bool DelayReverbEditor::keyPressed(const juce::KeyPress& key)
{
    using juce::ModifierKeys;
    auto& history = owner.undoHistory;
    // commandModifier is Command on macOS and Ctrl elsewhere.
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
    // An unhandled key returns false so it can pass on to the parent or the host.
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
    // Before the editor shows, its screen bounds mean nothing, so the main display is used.
    const auto* display =
        isShowing() ? displays.getDisplayForRect(getScreenBounds()) : displays.getPrimaryDisplay();
    if (display == nullptr)
        return true;
    // At 1.5 zoom and a host scale of 1.25 the design needs 2325 x 1200 pixels, which fails on a
    // user area 1920 wide.
    const float hostScale = juce::Component::getApproximateScaleFactorForComponent(this);
    return static_cast<float>(designWidth) * step * hostScale <=
               static_cast<float>(display->userArea.getWidth()) &&
           static_cast<float>(designHeight) * step * hostScale <=
               static_cast<float>(display->userArea.getHeight());
}
