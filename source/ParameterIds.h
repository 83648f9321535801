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

// The words for a parameter's values 0, 1, 2...: what the editor shows and
// what the hosts are told; none for an amount.
struct Words
{
    const char* const* first = nullptr;
    size_t count = 0;

    constexpr const char* const* begin() const { return first; }
    constexpr const char* const* end() const { return first + count; }
    constexpr bool empty() const { return count == 0; }
    constexpr const char* operator[](size_t index) const { return first[index]; }
};

template <size_t count> constexpr Words wordsOf(const char* const (&words)[count])
{
    return {words, count};
}

struct Parameter
{
    const char* id;
    const char* name;
    Kind kind;
    float maximum;
    float defaultValue;
    Words words = {};
};

// The voicings as the "Preset" parameter names them.
inline constexpr const char* presetChoices[] = {
    "Angel Choir (Bright)", "Glass Ping (Bright)",  "Starfall (Bright)",     "Prism Flood (Bright)",
    "Velvet Cave (Dark)",   "Basement Fog (Dark)",  "Midnight Tape (Dark)",  "Undertow (Dark)",
    "Coral Reef (Bright)",  "Sunken Bell (Dark)",   "Bubble Drift (Bright)", "Abyss Drone (Dark)",
    "Neon Rain (Bright)",   "Solar Flare (Bright)", "Dust Radio (Dark)",     "Ruins (Dark)"};

inline constexpr const char* onOffWords[] = {"OFF", "ON"};
inline constexpr const char* rhythmPatternWords[] = {"PUMP", "OFFBEAT", "STUTTER", "SYNCOP"};
// Note lengths: a sixteenth, a dotted eighth, an eighth, a quarter, a half, a bar.
inline constexpr const char* divisionWords[] = {"1/16", "1/8.", "1/8", "1/4", "1/2", "1 BAR"};

// The 26 parameters in the order hosts see them.
inline constexpr Parameter table[] = {
    {preset, "Preset", Kind::choice, 15.0f, 0.0f, wordsOf(presetChoices)},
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
    {rhythmPattern, "Rhythm Pattern", Kind::whole, 3.0f, 0.0f, wordsOf(rhythmPatternWords)},
    {spread, "Spread", Kind::amount, 1.0f, 0.0f},
    {bounce, "Bounce", Kind::amount, 1.0f, 1.0f},
    {autoPan, "Auto-Pan", Kind::amount, 1.0f, 0.0f},
    {tempoSync, "Tempo Sync", Kind::whole, 1.0f, 0.0f, wordsOf(onOffWords)},
    {division, "Division", Kind::whole, 5.0f, 2.0f, wordsOf(divisionWords)},
    {freeze, "Freeze", Kind::toggle, 1.0f, 0.0f, wordsOf(onOffWords)},
};

// A parameter's place in the table; the table's size for an unknown ID.
constexpr size_t indexOf(std::string_view id)
{
    for (size_t i = 0; i < std::size(table); ++i)
        if (id == table[i].id)
            return i;
    return std::size(table);
}

// Every parameter with words has one for each whole value of its range.
static_assert(
    []
    {
        for (const auto& parameter : table)
            if (!parameter.words.empty() &&
                parameter.words.count != static_cast<size_t>(parameter.maximum) + 1)
                return false;
        return true;
    }(),
    "a parameter's words must name each of its values");
} // namespace ids
