#pragma once

#include "EditableProcessor.h"

#include <functional>

// The DPF plug-in's parameters on the editor's side. The editor edits this
// mirror as it edits the VST3 processor; every value it sets and every gesture
// it makes goes on to the plug-in, and every value the host or the plug-in
// reports comes in without going back out. It makes no sound.
class ParameterMirror final : public EditableProcessor, private juce::AudioProcessorListener
{
public:
    // Where edits go: a parameter's place in the table with its value in its
    // own units, and a gesture's start or end.
    struct Outlet
    {
        std::function<void(uint32_t index, float plainValue)> setValue;
        std::function<void(uint32_t index, bool started)> gesture;
    };

    explicit ParameterMirror(Outlet outlet);
    ~ParameterMirror() override;

    // A value the plug-in reports, by its place in the table, in its own units.
    void reportValue(uint32_t index, float plainValue);

    const juce::String getName() const override { return "VantrelFx"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

private:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;
    void audioProcessorChanged(juce::AudioProcessor*,
                               const juce::AudioProcessorListener::ChangeDetails&) override
    {
    }

    juce::RangedAudioParameter& parameterAt(int index) const;

    Outlet outlet;
    bool reporting = false; // a reported value is on its way to the listeners
};
