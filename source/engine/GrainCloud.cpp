/*
 * Starts a grain in the pool's first free slot, drawing its interval, start, length and pan from
 * the shared random source in that order; render then plays it until its window phase reaches 1.
 */
#include "engine/GrainCloud.h"

#include <algorithm>
#include <cmath>

namespace engine
{
// A grain replays 0.5 to 1.5 s of history at one of the voicing's intervals,
// never reading past what was recorded before it started.
void GrainCloud::spawnGrain(const Controls& c, const InputHistory& history, InlineRandom& draws)
{
    const auto slot = std::find_if(grains.begin(), grains.end(),
                                   [](const Grain& grain) { return !grain.active; });
    // A full pool draws nothing, so later stages get the draws this spawn would have used.
    if (slot == grains.end())
        return;

    const float sampleRate = c.sampleRate;

    const int semitones = c.row->grainIntervals[draws.nextInt(4)];
    const auto ratio = static_cast<float>(std::exp2(semitones / 12.0));

    const float back = (draws.nextFloat() + 0.5f) * sampleRate;

    const float r2 = draws.nextFloat();
    float length = (c.grainLengthMin + r2 * (c.grainLengthMax - c.grainLengthMin)) * sampleRate;
    // At ratio samples a step the grain reads length*ratio of history; capping that at 0.9*back
    // keeps it behind where it started, e.g. back 48000 at ratio 2 allows 21600.
    const float limit = back * 0.9f / ratio;
    if (limit < length)
        length = limit;

    float start = static_cast<float>(history.cloudWritePos) - back;
    if (start < 0.0f)
        start += static_cast<float>(history.cloudLength);

    const float theta = draws.nextFloat() * halfPi;

    slot->active = true;
    slot->readPosition = start;
    slot->rate = ratio;
    slot->windowPhase = 0.0f;
    // A length of one sample or less gives a step of 1, retiring the grain after one sample.
    slot->phaseIncrement = length > 1.0f ? 1.0f / length : 1.0f;
    // Cosine and sine of one angle make equal-power gains.
    slot->gainLeft = std::cos(theta);
    slot->gainRight = std::sin(theta);
}
} // namespace engine
