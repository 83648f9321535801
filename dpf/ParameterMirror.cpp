/*
 * Carries parameter traffic both ways: the editor's edits reach the outlet through this mirror's
 * own listener, while reportValue sets the reporting flag around its notification so values coming
 * in are not sent back out. Gestures always pass straight through.
 */
#include "ParameterMirror.h"
#include "PluginEditor.h"

ParameterMirror::ParameterMirror(Outlet outlet_)
    : EditableProcessor(BusesProperties()), outlet(std::move(outlet_))
{
    // Listening to its own parameters is what turns each editor edit into an outlet call; the
    // destructor must remove it again.
    addListener(this);
}

ParameterMirror::~ParameterMirror()
{
    removeListener(this);
}

juce::AudioProcessorEditor* ParameterMirror::createEditor()
{
    return new DelayReverbEditor(*this);
}

// The editor's parameters are laid out in the table's order, which is the
// plug-in's order of ports and parameter IDs: a place is the same in both.
juce::RangedAudioParameter& ParameterMirror::parameterAt(int index) const
{
    return *static_cast<juce::RangedAudioParameter*>(getParameters()[index]);
}

void ParameterMirror::reportValue(uint32_t index, float plainValue)
{
    // Drops indices past the table and NaN or infinite values, so a bad report never touches a
    // parameter.
    if (index >= std::size(ids::table) || !std::isfinite(plainValue))
        return;
    auto& parameter = parameterAt(static_cast<int>(index));
    const float normalised = parameter.convertTo0to1(plainValue);
    // An unchanged value returns before notifying anyone.
    if (juce::exactlyEqual(parameter.getValue(), normalised))
        return;
    // Holds reporting true only for this call, so the change callback does not echo the value to
    // the outlet.
    const juce::ScopedValueSetter<bool> inward(reporting, true);
    parameter.setValueNotifyingHost(normalised);
}

void ParameterMirror::audioProcessorParameterChanged(juce::AudioProcessor*, int index,
                                                     float newValue)
{
    // The outlet takes values in plain units, so the normalised value is converted back first.
    if (!reporting)
        outlet.setValue(static_cast<uint32_t>(index), parameterAt(index).convertFrom0to1(newValue));
}

void ParameterMirror::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    outlet.gesture(static_cast<uint32_t>(index), true);
}

void ParameterMirror::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    outlet.gesture(static_cast<uint32_t>(index), false);
}
