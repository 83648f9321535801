#pragma once

// The parameters' IDs, as hosts and saved states know them, and the tag of
// the saved parameter tree.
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
} // namespace ids
