// The grain cloud's per-sample members, inline in the sample loop; only the block
// frame and GrainCloud.cpp include this.
#pragma once

#include "PluginProcessor.h"
#include "engine/EngineMath.h"

#include <algorithm>

inline float DelayReverbProcessor::readCloud(size_t channel, float position) const
{
    return engine::readInterpolated(cloudBuffer[channel], cloudLength, position);
}

// The grains that are sounding, one bit per slot of the pool, so that the
// sample loop visits only those instead of all sixteen.
inline uint32_t DelayReverbProcessor::activeGrainMask() const
{
    uint32_t mask = 0;
    for (size_t slot = 0; slot < grains.size(); ++slot)
        mask |= grains[slot].active ? 1u << slot : 0u;
    return mask;
}

// Sums the sounding grains in slot order and retires those whose window ends.
inline void DelayReverbProcessor::renderGrains(int numChannels, uint32_t& active, float& cloudL,
                                               float& cloudR)
{
    const bool mono = numChannels < 2;
    const auto length = static_cast<float>(cloudLength);

    for (uint32_t pending = active; pending != 0; pending &= pending - 1)
    {
        const auto slot = static_cast<size_t>(__builtin_ctz(pending));
        auto& grain = grains[slot];

        const float window = engine::sinSquaredPiOfPhase(grain.windowPhase);

        if (mono)
        {
            cloudL += (window * 0.7f) * readCloud(0, grain.readPosition);
        }
        else
        {
            cloudL += (window * grain.gainLeft) * readCloud(0, grain.readPosition);
            cloudR += (window * grain.gainRight) * readCloud(1, grain.readPosition);
        }

        grain.readPosition += grain.rate;
        if (grain.readPosition >= length)
            grain.readPosition -= length;

        grain.windowPhase += grain.phaseIncrement;
        if (grain.windowPhase >= 1.0f)
        {
            grain.active = false;
            active &= ~(1u << slot);
        }
    }
}

// Spawns come at random gaps of 0.04 to 0.25 s, divided by the voicing's density.
inline void DelayReverbProcessor::runSpawnTimer(const PresetInfo& row, float sampleRate,
                                                engine::InlineRandom& draws, uint32_t& active)
{
    if (--samplesToNextGrain > 0)
        return;

    spawnGrain(row, draws);
    active = activeGrainMask();

    const float r = draws.nextFloat();
    const int32_t gap =
        engine::roundToEven(((0.04f + (0.25f - 0.04f) * r) * sampleRate) / row.cloudDensity);
    samplesToNextGrain = std::max(gap, 1);
}
