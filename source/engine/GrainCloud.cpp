#include "PluginProcessor.h"
#include "engine/EngineMath.h"

#include <algorithm>

using namespace engine;

void DelayReverbProcessor::renderGrains(int numChannels, float& cloudL, float& cloudR)
{
    const bool mono = numChannels < 2;
    const auto length = static_cast<float>(cloudLength);

    for (auto& grain : grains)
    {
        if (!grain.active)
            continue;

        const float window = sinSquared(grain.windowPhase * pi);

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
void DelayReverbProcessor::runSpawnTimer(const PresetInfo& row, float sampleRate)
{
    if (--samplesToNextGrain > 0)
        return;

    spawnGrain(row);

    const float r = random.nextFloat();
    const int32_t gap =
        roundToEven(((0.04f + (0.25f - 0.04f) * r) * sampleRate) / row.cloudDensity);
    samplesToNextGrain = std::max(gap, 1);
}

// A grain replays 0.5 to 1.5 s of history at one of the voicing's intervals,
// never reading past what was recorded before it started.
void DelayReverbProcessor::spawnGrain(const PresetInfo& preset)
{
    const auto slot = std::find_if(grains.begin(), grains.end(),
                                   [](const Grain& grain) { return !grain.active; });
    if (slot == grains.end())
        return;

    const auto sampleRate = static_cast<float>(currentSampleRate);

    const int semitones = preset.grainIntervals[random.nextInt(4)];
    const auto ratio = static_cast<float>(std::exp2(semitones / 12.0));

    const float back = (random.nextFloat() + 0.5f) * sampleRate;

    const float r2 = random.nextFloat();
    float length = (grainLengthMin + r2 * (grainLengthMax - grainLengthMin)) * sampleRate;
    const float limit = back * 0.9f / ratio;
    if (limit < length)
        length = limit;

    float start = static_cast<float>(cloudWritePos) - back;
    if (start < 0.0f)
        start += static_cast<float>(cloudLength);

    const float theta = random.nextFloat() * 1.5707964f;

    slot->active = true;
    slot->readPosition = start;
    slot->rate = ratio;
    slot->windowPhase = 0.0f;
    slot->phaseIncrement = length > 1.0f ? 1.0f / length : 1.0f;
    slot->gainLeft = std::cos(theta);
    slot->gainRight = std::sin(theta);
}
