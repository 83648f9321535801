#pragma once

#include "editing/ParameterMoves.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

// Two complete sets of parameter values, A and B, one of them live. The pair
// belongs to the processor, so closing the editor loses neither, and it is
// not part of the saved state. Runs on the message thread.
class ABCompare
{
public:
    explicit ABCompare(juce::AudioProcessor& processor);

    enum Slot
    {
        a,
        b
    };

    Slot live() const { return liveSlot; }

    // Keeps the live values in their slot and brings in the other's, each
    // change one host gesture. The first switch finds B a copy of A.
    void toggle();
    void copyAToB();
    void copyBToA();

private:
    using Values = std::vector<float>;

    void apply(const Values& values);
    void copy(Slot from, Slot to);

    parameterMoves::Parameters parameters;
    std::array<Values, 2> slots;
    Slot liveSlot = a;
};
