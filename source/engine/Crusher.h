#pragma once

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

    int32_t crushCounter[2] = {0, 0};
    float crushHeld[2] = {0.0f, 0.0f};
};
} // namespace engine
