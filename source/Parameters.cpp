/*
 * Turns each row of ids::table into a host parameter and builds the processor's parameter tree
 * from the result. Every parameter gets version 1 of its ID.
 */
#include "EditableProcessor.h"
#include "ValueText.h"

juce::AudioProcessorValueTreeState::ParameterLayout EditableProcessor::createParameterLayout()
{
    using Float = juce::AudioParameterFloat;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& p : ids::table)
    {
        const juce::ParameterID id{p.id, 1};
        switch (p.kind)
        {
        // The words become the choices, and the default, a float in the table, is cast to the
        // index of a choice: preset's 0.0f selects its first voicing.
        case ids::Kind::choice:
            layout.add(std::make_unique<juce::AudioParameterChoice>(
                id, p.name, valueText::asStrings(p.words), static_cast<int>(p.defaultValue)));
            break;
        // Width runs 0 to 2 in steps of 0.001; every other amount runs 0 to 1.
        case ids::Kind::amount:
            layout.add(std::make_unique<Float>(
                id, p.name, juce::NormalisableRange<float>(0.0f, p.maximum, 0.001f),
                p.defaultValue));
            break;
        // A float with a step of 1 holds whole numbers: division moves over 0 to 5 and starts at
        // 2.
        case ids::Kind::whole:
            layout.add(std::make_unique<Float>(
                id, p.name, juce::NormalisableRange<float>(0.0f, p.maximum, 1.0f), p.defaultValue));
            break;
        // The float default becomes a bool by a 0.5 threshold, so freeze's 0.0f starts off.
        case ids::Kind::toggle:
            layout.add(
                std::make_unique<juce::AudioParameterBool>(id, p.name, p.defaultValue > 0.5f));
            break;
        }
    }
    return layout;
}

// The tree is given no undo manager, and ids::stateTag names the saved tree.
EditableProcessor::EditableProcessor(const BusesProperties& buses)
    : AudioProcessor(buses), parameters(*this, nullptr, ids::stateTag, createParameterLayout()),
      abCompare(*this), undoHistory(*this)
{
}
