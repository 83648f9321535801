#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

// The parameters' IDs, as hosts and saved states know them, the tag of the
// saved parameter tree, and the table of the parameters in host order.
namespace ids
{
inline constexpr const char* preset = "preset";
inline constexpr const char* intensity = "intensity";
inline constexpr const char* glitch = "glitch";
inline constexpr const char* mix = "mix";
inline constexpr const char* stereo = "stereo";
inline constexpr const char* feedbackAmt = "feedbackAmt";
inline constexpr const char* echoAmt = "echoAmt";
inline constexpr const char* pitchAmt = "pitchAmt";
inline constexpr const char* reverbAmt = "reverbAmt";
inline constexpr const char* cloudAmt = "cloudAmt";
inline constexpr const char* driftAmt = "driftAmt";
inline constexpr const char* grainSize = "grainSize";
inline constexpr const char* revAmt = "revAmt";
inline constexpr const char* width = "width";
inline constexpr const char* stutterAmt = "stutterAmt";
inline constexpr const char* gateAmt = "gateAmt";
inline constexpr const char* crushAmt = "crushAmt";
inline constexpr const char* stutterLen = "stutterLen";
inline constexpr const char* rhythmDepth = "rhythmDepth";
inline constexpr const char* rhythmPattern = "rhythmPattern";
inline constexpr const char* spread = "spread";
inline constexpr const char* bounce = "bounce";
inline constexpr const char* autoPan = "autoPan";
inline constexpr const char* tempoSync = "tempoSync";
inline constexpr const char* division = "division";
inline constexpr const char* freeze = "freeze";

inline constexpr const char* stateTag = "PARAMETERS";

// How a parameter moves: a choice among names, an amount in steps of 0.001, a
// whole number, or on and off. Every range starts at 0.
enum class Kind
{
    choice,
    amount,
    whole,
    toggle
};

struct Parameter
{
    const char* id;
    const char* name;
    Kind kind;
    float maximum;
    float defaultValue;
};

// The voicings as the "Preset" parameter names them.
inline constexpr const char* presetChoices[] = {
    "Angel Choir (Bright)", "Glass Ping (Bright)",  "Starfall (Bright)",     "Prism Flood (Bright)",
    "Velvet Cave (Dark)",   "Basement Fog (Dark)",  "Midnight Tape (Dark)",  "Undertow (Dark)",
    "Coral Reef (Bright)",  "Sunken Bell (Dark)",   "Bubble Drift (Bright)", "Abyss Drone (Dark)",
    "Neon Rain (Bright)",   "Solar Flare (Bright)", "Dust Radio (Dark)",     "Ruins (Dark)"};

// The 26 parameters in the order hosts see them.
inline constexpr Parameter table[] = {
    {preset, "Preset", Kind::choice, 15.0f, 0.0f},
    {intensity, "Intensity", Kind::amount, 1.0f, 0.75f},
    {glitch, "Glitch", Kind::amount, 1.0f, 0.3f},
    {mix, "Mix", Kind::amount, 1.0f, 1.0f},
    {stereo, "Stereo", Kind::amount, 1.0f, 1.0f},
    {feedbackAmt, "Feedback", Kind::amount, 1.0f, 1.0f},
    {echoAmt, "Echo", Kind::amount, 1.0f, 1.0f},
    {pitchAmt, "Pitch", Kind::amount, 1.0f, 1.0f},
    {reverbAmt, "Reverb", Kind::amount, 1.0f, 1.0f},
    {cloudAmt, "Cloud", Kind::amount, 1.0f, 1.0f},
    {driftAmt, "Drift", Kind::amount, 1.0f, 0.5f},
    {grainSize, "Grain Size", Kind::amount, 1.0f, 0.5f},
    {revAmt, "Reverse", Kind::amount, 1.0f, 0.0f},
    {width, "Width", Kind::amount, 2.0f, 1.0f},
    {stutterAmt, "Stutter", Kind::amount, 1.0f, 1.0f},
    {gateAmt, "Gate", Kind::amount, 1.0f, 1.0f},
    {crushAmt, "Crush", Kind::amount, 1.0f, 1.0f},
    {stutterLen, "Stutter Length", Kind::amount, 1.0f, 0.5f},
    {rhythmDepth, "Rhythm", Kind::amount, 1.0f, 0.0f},
    {rhythmPattern, "Rhythm Pattern", Kind::whole, 3.0f, 0.0f},
    {spread, "Spread", Kind::amount, 1.0f, 0.0f},
    {bounce, "Bounce", Kind::amount, 1.0f, 1.0f},
    {autoPan, "Auto-Pan", Kind::amount, 1.0f, 0.0f},
    {tempoSync, "Tempo Sync", Kind::whole, 1.0f, 0.0f},
    {division, "Division", Kind::whole, 5.0f, 2.0f},
    {freeze, "Freeze", Kind::toggle, 1.0f, 0.0f},
};

// A parameter's place in the table; the table's size for an unknown ID.
constexpr size_t indexOf(std::string_view id)
{
    for (size_t i = 0; i < std::size(table); ++i)
        if (id == table[i].id)
            return i;
    return std::size(table);
}
} // namespace ids
