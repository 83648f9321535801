#pragma once

#include "ParameterIds.h"
#include "editing/ABCompare.h"
#include "editing/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

// What the editor edits: the 26 parameters as a host sees them (values, text,
// gestures and listeners through JUCE's parameter objects), their saved
// state, and the A/B pair and undo history that outlive any one editor. The
// VST3 and Standalone processor is one; on the LV2 and CLAP side the editor's
// mirror of the DPF plug-in's parameters is the other.
class EditableProcessor : public juce::AudioProcessor
{
public:
    explicit EditableProcessor(const BusesProperties& buses);

    // The saved state is the parameter document (State.cpp).
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    juce::AudioProcessorValueTreeState parameters;

    // The editor's A/B comparison; not part of the saved state.
    ABCompare abCompare;

    // The editor's undo and redo; not part of the saved state.
    UndoHistory undoHistory;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void settleNormalisedValues();
};
