/*
 * Keeps two snapshots of every parameter's normalised value; each toggle or copy first captures
 * the live values into their slot, then sends only the values that differ to the host as one
 * grouped move.
 */
#include "editing/ABCompare.h"

ABCompare::ABCompare(juce::AudioProcessor& processor)
    : parameters(processor.getParameters().begin(), processor.getParameters().end())
{
}

// The parameters that differ move together, so that a host records the
// switch as one edit.
void ABCompare::apply(const Values& values)
{
    std::vector<std::pair<size_t, float>> changing;
    for (size_t i = 0; i < parameters.size(); ++i)
        if (!juce::exactlyEqual(parameters[i]->getValue(), values[i]))
            changing.emplace_back(i, values[i]);
    parameterMoves::moveTogether(parameters, changing);
}

void ABCompare::toggle()
{
    const auto other = liveSlot == a ? b : a;
    slots[liveSlot] = parameterMoves::currentValues(parameters);
    if (slots[other].empty())
        slots[other] = slots[liveSlot];
    apply(slots[other]);
    liveSlot = other;
}

void ABCompare::copy(Slot from, Slot to)
{
    slots[liveSlot] = parameterMoves::currentValues(parameters);
    // A source slot that was never filled counts as a copy of the live values just captured.
    slots[to] = slots[from].empty() ? slots[liveSlot] : slots[from];
    // Copying into the hidden slot only stores values; the parameters move only when the target is
    // the live slot.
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
