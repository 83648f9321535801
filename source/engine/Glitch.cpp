#include "engine/Glitch.h"

#include <algorithm>

using namespace engine;

// Captures the most recent input, the current sample last, to repeat it 2 to 8 times.
void DelayReverbProcessor::armStutter(float sampleRate)
{
    const float r = random.nextFloat();
    const int32_t length =
        roundToEven((stutterLengthMin + r * (stutterLengthMax - stutterLengthMin)) * sampleRate);
    stutterLength = std::max(length, 1);

    const int32_t repeats = random.nextInt(juce::Range<int>(2, 9));
    stutterRemaining = stutterLength * repeats;
    stutterStart = (cloudWritePos - stutterLength + 1 + cloudLength) % cloudLength;
    stutterPos = 0;
}
