#pragma once

#include <cstdint>

// One factory voicing: the character of the echo, tone, reverb and cloud.
struct PresetInfo
{
    const char* name;
    bool dark;
    float delayMs;
    float feedback;
    float echoLevel;
    bool bounceEnabled;
    float pitchSemitones;
    float toneHz;
    float roomSize;
    float damping;
    float reverbLevel;
    float cloudDensity;
    int32_t grainIntervals[4];
};

namespace engine
{
// The sixteen voicings, in the order of the "Preset" parameter.
extern const PresetInfo voicings[16];
} // namespace engine
