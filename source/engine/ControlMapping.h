#pragma once

#include "ParameterIds.h"

#include "engine/Crusher.h"
#include "engine/DriftingReverb.h"
#include "engine/EchoVoice.h"
#include "engine/GlitchStep.h"
#include "engine/GrainCloud.h"
#include "engine/OutputStage.h"
#include "engine/RhythmGate.h"

#include <array>

namespace engine
{
// The 26 parameters' values for one block, in their own units.
struct ParameterValues
{
    float preset, intensity, glitch, mix, feedbackAmt, echoAmt, pitchAmt, reverbAmt, cloudAmt,
        driftAmt, grainSize, width, revAmt, stutterAmt, gateAmt, crushAmt, stutterLen, rhythmDepth,
        rhythmPattern, freeze, spread, bounce, autoPan, stereo, tempoSync, division;
};

// The values from an array in the order of the parameter table (ids::table).
// Each field's place in the table, in the order of ParameterValues (found when
// compiling, so that a block's values are read without looking names up).
inline constexpr std::array<size_t, std::size(ids::table)> tablePlaces{
    ids::indexOf(ids::preset),        ids::indexOf(ids::intensity),
    ids::indexOf(ids::glitch),        ids::indexOf(ids::mix),
    ids::indexOf(ids::feedbackAmt),   ids::indexOf(ids::echoAmt),
    ids::indexOf(ids::pitchAmt),      ids::indexOf(ids::reverbAmt),
    ids::indexOf(ids::cloudAmt),      ids::indexOf(ids::driftAmt),
    ids::indexOf(ids::grainSize),     ids::indexOf(ids::width),
    ids::indexOf(ids::revAmt),        ids::indexOf(ids::stutterAmt),
    ids::indexOf(ids::gateAmt),       ids::indexOf(ids::crushAmt),
    ids::indexOf(ids::stutterLen),    ids::indexOf(ids::rhythmDepth),
    ids::indexOf(ids::rhythmPattern), ids::indexOf(ids::freeze),
    ids::indexOf(ids::spread),        ids::indexOf(ids::bounce),
    ids::indexOf(ids::autoPan),       ids::indexOf(ids::stereo),
    ids::indexOf(ids::tempoSync),     ids::indexOf(ids::division)};

inline ParameterValues valuesInTableOrder(const float (&v)[std::size(ids::table)])
{
    const auto at = [&v](size_t field) { return v[tablePlaces[field]]; };
    return {at(0),  at(1),  at(2),  at(3),  at(4),  at(5),  at(6),  at(7),  at(8),
            at(9),  at(10), at(11), at(12), at(13), at(14), at(15), at(16), at(17),
            at(18), at(19), at(20), at(21), at(22), at(23), at(24), at(25)};
}

// The host's tempo, and the beat at the block's first sample.
struct HostPosition
{
    double bpm = 120.0;
    double ppq = 0.0;
};

// What each stage is given for a block.
struct BlockControls
{
    int numChannels = 0;
    float sampleRate = 0.0f; // the rate as float, for the per-sample stages
    int32_t presetIndex = 0;
    const PresetInfo* row = nullptr;
    float glitch = 0.0f;

    EchoVoice::Controls echo{};
    float pitchStep = 0.0f; // the shifters' sweep per sample
    GrainCloud::Controls cloud;
    GlitchStep::Controls glitchStep;
    DriftingReverb::Controls reverb;
    Crusher::Controls crusher;
    RhythmGate::Controls rhythm;
    OutputStage::Controls output;
};

// The controls of every stage for a block, from the parameters and the
// host's position; delayLength bounds the echo time.
BlockControls mapControls(const ParameterValues& v, const HostPosition& host, double sampleRate,
                          int32_t delayLength, int numChannels);
} // namespace engine
