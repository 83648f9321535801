#pragma once

#include "PluginProcessor.h"
#include "engine/EngineMath.h"

#include <algorithm>

inline float DelayReverbProcessor::readCloud(size_t channel, float position) const
{
    return engine::readInterpolated(cloudBuffer[channel], cloudLength, position);
}

inline void DelayReverbProcessor::renderGrains(int numChannels, float& cloudL, float& cloudR)
{
    const bool mono = numChannels < 2;
    const auto length = static_cast<float>(cloudLength);

    for (auto& grain : grains)
    {
        if (!grain.active)
            continue;

        const float window = engine::sinSquaredPi(grain.windowPhase);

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
            grain.active = false;
    }
}

// Spawns come at random gaps of 0.04 to 0.25 s, divided by the voicing's density.
inline void DelayReverbProcessor::runSpawnTimer(const PresetInfo& row, float sampleRate)
{
    if (--samplesToNextGrain > 0)
        return;

    spawnGrain(row);

    const float r = random.nextFloat();
    const int32_t gap =
        engine::roundToEven(((0.04f + (0.25f - 0.04f) * r) * sampleRate) / row.cloudDensity);
    samplesToNextGrain = std::max(gap, 1);
}
