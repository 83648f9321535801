#include "engine/PresetInfo.h"

// clang-format off
const PresetInfo engine::voicings[16] = {
    // name            dark   delayMs fb     echo   bounce pitch  toneHz roomSz damp   revLvl cloud  grainIntervals
    {"Angel Choir",    false, 420.0f, 0.75f, 0.6f,  false, 12.0f, 3500.0f, 0.9f,  0.1f,  0.7f,  0.5f, {12, 19, 24, 31}},
    {"Glass Ping",     false, 240.0f, 0.6f,  0.8f,  true,  0.0f,  5000.0f, 0.5f,  0.2f,  0.3f,  0.0f, {0, 0, 0, 0}},
    {"Starfall",       false, 1100.0f, 0.85f, 0.5f, false, 7.0f,  3000.0f, 0.95f, 0.05f, 0.9f,  0.9f, {7, 12, 19, 24}},
    {"Prism Flood",    false, 650.0f, 0.7f,  0.5f,  true,  5.0f,  4000.0f, 0.8f,  0.25f, 0.6f,  1.0f, {0, 4, 7, 11}},
    {"Velvet Cave",    true,  380.0f, 0.6f,  0.5f,  false, -12.0f, 900.0f, 0.85f, 0.9f,  0.6f,  0.0f, {0, 0, 0, 0}},
    {"Basement Fog",   true,  900.0f, 0.8f,  0.7f,  false, 0.0f,  700.0f,  0.5f,  0.95f, 0.7f,  0.5f, {-12, -19, -24, 0}},
    {"Midnight Tape",  true,  320.0f, 0.7f,  0.6f,  true,  -5.0f, 1500.0f, 0.65f, 0.7f,  0.4f,  0.2f, {0, -12, -5, -7}},
    {"Undertow",       true,  1300.0f, 0.9f, 0.8f,  false, -12.0f, 600.0f, 0.98f, 0.9f,  0.9f,  1.0f, {-12, -17, -24, -29}},
    {"Coral Reef",     false, 310.0f, 0.72f, 0.55f, true,  7.0f,  4500.0f, 0.85f, 0.35f, 0.65f, 0.6f, {7, 12, 14, 19}},
    {"Sunken Bell",    true,  700.0f, 0.85f, 0.6f,  false, -3.0f, 800.0f,  0.95f, 0.8f,  0.85f, 0.3f, {-12, -5, 0, 7}},
    {"Bubble Drift",   false, 180.0f, 0.55f, 0.7f,  true,  0.0f,  6000.0f, 0.6f,  0.4f,  0.45f, 1.0f, {12, 19, 24, 31}},
    {"Abyss Drone",    true,  1500.0f, 0.92f, 0.75f, false, -12.0f, 500.0f, 0.98f, 0.92f, 0.95f, 0.8f, {-24, -19, -12, -29}},
    {"Neon Rain",      false, 260.0f, 0.65f, 0.6f,  true,  0.0f,  7000.0f, 0.7f,  0.2f,  0.5f,  0.4f, {0, 12, 19, 24}},
    {"Solar Flare",    false, 500.0f, 0.8f,  0.55f, false, 12.0f, 5000.0f, 0.98f, 0.1f,  0.85f, 0.9f, {12, 19, 24, 36}},
    {"Dust Radio",     true,  220.0f, 0.5f,  0.8f,  false, -2.0f, 1100.0f, 0.4f,  0.9f,  0.35f, 0.6f, {-7, -12, 0, 5}},
    {"Ruins",          true,  1000.0f, 0.88f, 0.65f, true, -7.0f, 700.0f,  0.9f,  0.85f, 0.8f,  0.7f, {-7, -12, -19, -24}},
};
// clang-format on
