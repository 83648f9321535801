#pragma once

#include "engine/EngineMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace engine
{
// Sample-and-hold plus quantiser on the reverberated wet signal, while
// "Glitch" is above 0; the hold pattern runs on across blocks.
class Crusher
{
public:
    struct Controls
    {
        float crushAmount = 0.0f; // blend towards the held values
        float levels = 0.0f;      // quantiser steps per unit
        int hold = 1;             // samples each value is held
    };

    void prepare()
    {
        crushCounter[0] = crushCounter[1] = 0;
        crushHeld[0] = crushHeld[1] = 0.0f;
    }

    void process(juce::AudioBuffer<float>& buffer, int numChannels, const Controls& c);

    // Whether silence through the crusher stays silence: each channel holds
    // +0.0, and what it takes from silence (+0.0 rounded, over a positive
    // number of levels) is +0.0 again. Only the hold counters then move.
    bool holdsSilence(int numChannels, const Controls& c) const
    {
        return c.levels > 0.0f && std::isfinite(c.levels) && isPositiveZero(crushHeld[0]) &&
               (numChannels < 2 || isPositiveZero(crushHeld[1]));
    }

    // As process on silence would count: a counter left above a shrunken
    // hold wraps on its first step, then counts round the hold.
    void rest(int numSamples, int numChannels, const Controls& c)
    {
        for (int channel = 0; channel < std::min(numChannels, 2); ++channel)
            crushCounter[channel] = (crushCounter[channel] + numSamples) % c.hold;
    }

    int32_t crushCounter[2] = {0, 0};
    float crushHeld[2] = {0.0f, 0.0f};
};
} // namespace engine
