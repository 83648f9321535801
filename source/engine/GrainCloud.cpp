#include "engine/GrainCloud.h"

#include <algorithm>

using namespace engine;

// A grain replays 0.5 to 1.5 s of history at one of the voicing's intervals,
// never reading past what was recorded before it started.
void DelayReverbProcessor::spawnGrain(const PresetInfo& preset, engine::InlineRandom& draws)
{
    const auto slot = std::find_if(grains.begin(), grains.end(),
                                   [](const Grain& grain) { return !grain.active; });
    if (slot == grains.end())
        return;

    const auto sampleRate = static_cast<float>(currentSampleRate);

    const int semitones = preset.grainIntervals[draws.nextInt(4)];
    const auto ratio = static_cast<float>(std::exp2(semitones / 12.0));

    const float back = (draws.nextFloat() + 0.5f) * sampleRate;

    const float r2 = draws.nextFloat();
    float length = (grainLengthMin + r2 * (grainLengthMax - grainLengthMin)) * sampleRate;
    const float limit = back * 0.9f / ratio;
    if (limit < length)
        length = limit;

    float start = static_cast<float>(cloudWritePos) - back;
    if (start < 0.0f)
        start += static_cast<float>(cloudLength);

    const float theta = draws.nextFloat() * halfPi;

    slot->active = true;
    slot->readPosition = start;
    slot->rate = ratio;
    slot->windowPhase = 0.0f;
    slot->phaseIncrement = length > 1.0f ? 1.0f / length : 1.0f;
    slot->gainLeft = std::cos(theta);
    slot->gainRight = std::sin(theta);
}
