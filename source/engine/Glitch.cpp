#include "engine/Glitch.h"

#include <algorithm>

using namespace engine;

// Captures the most recent input, the current sample last, to repeat it 2 to 8 times.
void DelayReverbProcessor::armStutter(engine::InlineRandom& draws, float sampleRate)
{
    const float r = draws.nextFloat();
    const int32_t length =
        roundToEven((stutterLengthMin + r * (stutterLengthMax - stutterLengthMin)) * sampleRate);
    stutterLength = std::max(length, 1);

    const int32_t repeats = 2 + draws.nextInt(9 - 2);
    stutterRemaining = stutterLength * repeats;
    stutterStart = (cloudWritePos - stutterLength + 1 + cloudLength) % cloudLength;
    stutterPos = 0;
}
