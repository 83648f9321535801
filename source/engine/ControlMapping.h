#pragma once

#include "ParameterIds.h"

#include "engine/Crusher.h"
#include "engine/DriftingReverb.h"
#include "engine/EchoVoice.h"
#include "engine/GlitchStep.h"
#include "engine/GrainCloud.h"
#include "engine/OutputStage.h"
#include "engine/RhythmGate.h"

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
inline ParameterValues valuesInTableOrder(const float (&v)[std::size(ids::table)])
{
    const auto at = [&v](std::string_view id) { return v[ids::indexOf(id)]; };
    return {at(ids::preset),      at(ids::intensity),   at(ids::glitch),        at(ids::mix),
            at(ids::feedbackAmt), at(ids::echoAmt),     at(ids::pitchAmt),      at(ids::reverbAmt),
            at(ids::cloudAmt),    at(ids::driftAmt),    at(ids::grainSize),     at(ids::width),
            at(ids::revAmt),      at(ids::stutterAmt),  at(ids::gateAmt),       at(ids::crushAmt),
            at(ids::stutterLen),  at(ids::rhythmDepth), at(ids::rhythmPattern), at(ids::freeze),
            at(ids::spread),      at(ids::bounce),      at(ids::autoPan),       at(ids::stereo),
            at(ids::tempoSync),   at(ids::division)};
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
