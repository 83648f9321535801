#include "PluginEditor.h"
#include "Palette.h"

DelayReverbEditor::DelayReverbEditor(DelayReverbProcessor& processor)
    : AudioProcessorEditor(processor), titleBanner("VANTREL FX"),
      presetPanel({}, ui::phosphorColour, 15.0f),
      presetAttachment(processor.parameters, "preset", presetBox),
      intensityPage(processor.parameters, "INTENSITY", ui::accentColour,
                    {{"feedbackAmt", "Feedback", ui::accentColour},
                     {"echoAmt", "Echo", ui::accentColour},
                     {"pitchAmt", "Pitch", ui::accentColour},
                     {"reverbAmt", "Reverb", ui::accentColour},
                     {"cloudAmt", "Cloud", ui::accentColour},
                     {"driftAmt", "Drift", ui::accentColour},
                     {"grainSize", "Grain Size", ui::accentColour},
                     {"revAmt", "Reverse", ui::accentColour}},
                    2, false),
      mainPage(processor.parameters, "MAIN", ui::phosphorColour,
               {{"mix", "Mix", ui::mixColour, false, true},
                {"intensity", "Intensity", ui::accentColour},
                {"glitch", "Glitch", ui::glitchColour},
                {"stereo", "Stereo", ui::stereoColour},
                {"tempoSync", "Sync", ui::tempoColour, false, false, {"OFF", "ON"}}},
               1, true),
      glitchPage(processor.parameters, "GLITCH", ui::glitchColour,
                 {{"stutterAmt", "Stutter", ui::glitchColour},
                  {"gateAmt", "Gate", ui::glitchColour},
                  {"crushAmt", "Crush", ui::glitchColour},
                  {"stutterLen", "Stutter Length", ui::glitchColour},
                  {"rhythmDepth", "Rhythm", ui::glitchColour},
                  {"rhythmPattern",
                   "Pattern",
                   ui::glitchColour,
                   false,
                   false,
                   {"PUMP", "OFFBEAT", "STUTTER", "SYNCOP"}}},
                 2, false),
      stereoPage(processor.parameters, "STEREO", ui::stereoColour,
                 {{"width", "Width", ui::stereoColour},
                  {"spread", "Spread", ui::stereoColour},
                  {"bounce", "Bounce", ui::stereoColour},
                  {"autoPan", "Auto-Pan", ui::stereoColour}},
                 2, false),
      syncPage(processor.parameters, "SYNC", ui::tempoColour,
               {{"division",
                 "Division",
                 ui::tempoColour,
                 false,
                 false,
                 {"1/16", "1/8.", "1/8", "1/4", "1/2", "1 BAR"}}},
               1, false)
{
    setLookAndFeel(&lookAndFeel);

    // The attachment was made while the selector was still empty, so the
    // current preset is put on show here.
    if (auto* preset =
            dynamic_cast<juce::AudioParameterChoice*>(processor.parameters.getParameter("preset")))
    {
        presetBox.addItemList(preset->choices, 1);
        presetBox.setSelectedItemIndex(
            juce::roundToInt(processor.parameters.getRawParameterValue("preset")->load()),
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

    addAndMakeVisible(titleBanner);
    addAndMakeVisible(presetPanel);
    presetPanel.addAndMakeVisible(presetLabel);
    presetPanel.addAndMakeVisible(presetBox);
    for (auto* page : {&intensityPage, &mainPage, &glitchPage, &stereoPage, &syncPage})
        addAndMakeVisible(*page);
    addAndMakeVisible(scanlines);

    setSize(1240, 640);
}

DelayReverbEditor::~DelayReverbEditor()
{
    setLookAndFeel(nullptr);
}

void DelayReverbEditor::paint(juce::Graphics& g)
{
    g.fillAll(ui::backgroundColour);
}

void DelayReverbEditor::resized()
{
    auto area = getLocalBounds().reduced(16);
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

    scanlines.setBounds(getLocalBounds());
}
