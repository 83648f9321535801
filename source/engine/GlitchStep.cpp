#include "engine/GlitchStep.h"

#include <algorithm>

namespace engine
{
// Captures the most recent input, the current sample last, to repeat it 2 to 8 times.
void GlitchStep::armStutter(const Controls& c, const InputHistory& history, InlineRandom& draws)
{
    const float r = draws.nextFloat();
    const int32_t length = roundToEven(
        (c.stutterLengthMin + r * (c.stutterLengthMax - c.stutterLengthMin)) * c.sampleRate);
    stutterLength = std::max(length, 1);

    const int32_t repeats = 2 + draws.nextInt(9 - 2);
    stutterRemaining = stutterLength * repeats;
    stutterStart =
        (history.cloudWritePos - stutterLength + 1 + history.cloudLength) % history.cloudLength;
    stutterPos = 0;
}
} // namespace engine
