/*
 * Keeps two slots, a and b, of normalised values for all ranged parameters and moves the processor
 * between them. Each Values vector is indexed in the order the constructor collected the
 * parameters, so apply needs one entry per parameter. toggle and copy first store the live
 * parameters into the live slot, so edits made since the last switch are kept.
 */
#include "presets/ABCompare.h"

ABCompare::ABCompare(juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            parameters.push_back(ranged);
}

ABCompare::Values ABCompare::currentValues() const
{
    Values values;
    for (const auto* parameter : parameters)
        values.push_back(parameter->getValue());
    return values;
}

// The parameters that differ move together inside one set of overlapping
// gestures, so that a host records the switch as one edit.
void ABCompare::apply(const Values& values)
{
    std::vector<size_t> changing;
    for (size_t i = 0; i < parameters.size(); ++i)
        if (!juce::exactlyEqual(parameters[i]->getValue(), values[i]))
            changing.push_back(i);

    for (const auto i : changing)
        parameters[i]->beginChangeGesture();
    for (const auto i : changing)
        parameters[i]->setValueNotifyingHost(values[i]);
    for (const auto i : changing)
        parameters[i]->endChangeGesture();
}

void ABCompare::toggle()
{
    const auto other = liveSlot == a ? b : a;
    slots[liveSlot] = currentValues();
    // A slot never filled yet takes the live values, so the first toggle changes no parameter.
    if (slots[other].empty())
        slots[other] = slots[liveSlot];
    apply(slots[other]);
    liveSlot = other;
}

void ABCompare::copy(Slot from, Slot to)
{
    slots[liveSlot] = currentValues();
    slots[to] = slots[from].empty() ? slots[liveSlot] : slots[from];
    // Only the live slot's values sit on the parameters; writing the other slot just stores it.
    if (to == liveSlot)
        apply(slots[to]);
}

void ABCompare::copyAToB()
{
    copy(a, b);
}

void ABCompare::copyBToA()
{
    copy(b, a);
}
