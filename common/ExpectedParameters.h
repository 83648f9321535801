/*
 * Declares one inline table that every including file shares as a single array. Each entry holds
 * only string literals and floats.
 */
#pragma once

// The 26 parameters in host order: ID, display name, range, step and default.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float minimum, maximum, interval, defaultValue;
};

// A step of 1 marks a choice or switch. Preset has 16 values from 0 to 15, rhythmPattern 4 and
// division 6, while tempoSync and freeze are off or on. Width alone reaches 2, with a default of
// 1.
inline const ExpectedParameter expectedParameters[26] = {
    {"preset", "Preset", 0, 15, 1, 0},
    {"intensity", "Intensity", 0, 1, 0.001f, 0.75f},
    {"glitch", "Glitch", 0, 1, 0.001f, 0.3f},
    {"mix", "Mix", 0, 1, 0.001f, 1},
    {"stereo", "Stereo", 0, 1, 0.001f, 1},
    {"feedbackAmt", "Feedback", 0, 1, 0.001f, 1},
    {"echoAmt", "Echo", 0, 1, 0.001f, 1},
    {"pitchAmt", "Pitch", 0, 1, 0.001f, 1},
    {"reverbAmt", "Reverb", 0, 1, 0.001f, 1},
    {"cloudAmt", "Cloud", 0, 1, 0.001f, 1},
    {"driftAmt", "Drift", 0, 1, 0.001f, 0.5f},
    {"grainSize", "Grain Size", 0, 1, 0.001f, 0.5f},
    {"revAmt", "Reverse", 0, 1, 0.001f, 0},
    {"width", "Width", 0, 2, 0.001f, 1},
    {"stutterAmt", "Stutter", 0, 1, 0.001f, 1},
    {"gateAmt", "Gate", 0, 1, 0.001f, 1},
    {"crushAmt", "Crush", 0, 1, 0.001f, 1},
    {"stutterLen", "Stutter Length", 0, 1, 0.001f, 0.5f},
    {"rhythmDepth", "Rhythm", 0, 1, 0.001f, 0},
    {"rhythmPattern", "Rhythm Pattern", 0, 3, 1, 0},
    {"spread", "Spread", 0, 1, 0.001f, 0},
    {"bounce", "Bounce", 0, 1, 0.001f, 1},
    {"autoPan", "Auto-Pan", 0, 1, 0.001f, 0},
    {"tempoSync", "Tempo Sync", 0, 1, 1, 0},
    {"division", "Division", 0, 5, 1, 2},
    {"freeze", "Freeze", 0, 1, 1, 0},
};
