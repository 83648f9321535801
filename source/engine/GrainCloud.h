// The grain cloud: up to sixteen pitched grains replaying the input history.
// Its per-sample members are inline, to be inlined into the sample loop.
#pragma once

#include "engine/PresetInfo.h"
#include "engine/EngineMath.h"
#include "engine/InputHistory.h"

#include <algorithm>
#include <array>

namespace engine
{
// One voice of the grain cloud.
struct Grain
{
    bool active = false;
    float readPosition = 0.0f;
    float rate = 1.0f;
    float windowPhase = 0.0f;
    float phaseIncrement = 0.0f;
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
};

class GrainCloud
{
public:
    struct Controls
    {
        const PresetInfo* row = nullptr;
        float sampleRate = 0.0f;
        float grainLengthMin = 0.0f, grainLengthMax = 0.0f; // seconds
    };

    void prepare()
    {
        grains.fill(Grain{});
        samplesToNextGrain = 0;
    }

    uint32_t activeGrainMask() const;
    void render(const InputHistory& history, bool mono, uint32_t& active, StereoSample& cloud);
    // One sample of the sounding grains over a silent history: they sum to
    // +0.0 (their gains are at least +0.0), so they only move on.
    void rest(const InputHistory& history, uint32_t& active);
    void runSpawnTimer(const Controls& c, const InputHistory& history, InlineRandom& draws,
                       uint32_t& active);

    std::array<Grain, 16> grains;
    int32_t samplesToNextGrain = 0;

private:
    void moveOn(size_t slot, float historyLength, uint32_t& active);
    void spawnGrain(const Controls& c, const InputHistory& history, InlineRandom& draws);
};

// The grains that are sounding, one bit per slot of the pool, so that the
// sample loop visits only those instead of all sixteen.
inline uint32_t GrainCloud::activeGrainMask() const
{
    uint32_t mask = 0;
    for (size_t slot = 0; slot < grains.size(); ++slot)
        mask |= grains[slot].active ? 1u << slot : 0u;
    return mask;
}

// Sums the sounding grains in slot order into the cloud and retires those
// whose window ends.
inline void GrainCloud::render(const InputHistory& history, bool mono, uint32_t& active,
                               StereoSample& cloud)
{
    const auto length = static_cast<float>(history.cloudLength);

    for (uint32_t pending = active; pending != 0; pending &= pending - 1)
    {
        const auto slot = static_cast<size_t>(__builtin_ctz(pending));
        auto& grain = grains[slot];

        const float window = sinSquaredPiOfPhase(grain.windowPhase);

        if (mono)
        {
            cloud.left += (window * 0.7f) * history.read(0, grain.readPosition);
        }
        else
        {
            cloud.left += (window * grain.gainLeft) * history.read(0, grain.readPosition);
            cloud.right += (window * grain.gainRight) * history.read(1, grain.readPosition);
        }

        moveOn(slot, length, active);
    }
}

inline void GrainCloud::rest(const InputHistory& history, uint32_t& active)
{
    const auto length = static_cast<float>(history.cloudLength);
    for (uint32_t pending = active; pending != 0; pending &= pending - 1)
        moveOn(static_cast<size_t>(__builtin_ctz(pending)), length, active);
}

// A grain moves on by a sample, and retires when its window ends.
inline void GrainCloud::moveOn(size_t slot, float historyLength, uint32_t& active)
{
    auto& grain = grains[slot];
    grain.readPosition += grain.rate;
    if (grain.readPosition >= historyLength)
        grain.readPosition -= historyLength;

    grain.windowPhase += grain.phaseIncrement;
    if (grain.windowPhase >= 1.0f)
    {
        grain.active = false;
        active &= ~(1u << slot);
    }
}

// Spawns come at random gaps of 0.04 to 0.25 s, divided by the voicing's density.
inline void GrainCloud::runSpawnTimer(const Controls& c, const InputHistory& history,
                                      InlineRandom& draws, uint32_t& active)
{
    if (--samplesToNextGrain > 0)
        return;

    spawnGrain(c, history, draws);
    active = activeGrainMask();

    const float r = draws.nextFloat();
    const int32_t gap =
        roundToEven(((0.04f + (0.25f - 0.04f) * r) * c.sampleRate) / c.row->cloudDensity);
    samplesToNextGrain = std::max(gap, 1);
}
} // namespace engine
