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
// The 26 parameters' values for one block, in their own units, declared in
// the order of the parameter table (ids::table), so that the values as the
// table lists them are the fields in turn.
struct ParameterValues
{
    float preset, intensity, glitch, mix, stereo, feedbackAmt, echoAmt, pitchAmt, reverbAmt,
        cloudAmt, driftAmt, grainSize, revAmt, width, stutterAmt, gateAmt, crushAmt, stutterLen,
        rhythmDepth, rhythmPattern, spread, bounce, autoPan, tempoSync, division, freeze;
};
static_assert(sizeof(ParameterValues) == sizeof(float) * std::size(ids::table),
              "one field for each parameter of the table");

// The values from an array in the order of the parameter table.
inline ParameterValues valuesInTableOrder(const float (&v)[std::size(ids::table)])
{
    return {v[0],  v[1],  v[2],  v[3],  v[4],  v[5],  v[6],  v[7],  v[8],
            v[9],  v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17],
            v[18], v[19], v[20], v[21], v[22], v[23], v[24], v[25]};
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
