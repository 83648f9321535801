#include "engine/Crusher.h"

#include <algorithm>
#include <cmath>

namespace engine
{
// The held values of a stretch are found first; the blend towards them then
// runs vectorised.
void Crusher::process(juce::AudioBuffer<float>& buffer, int numChannels, const Controls& c)
{
    constexpr int stretch = 256;
    float heldValues[stretch];

    const int n = buffer.getNumSamples();
    for (int channel = 0; channel < std::min(numChannels, 2); ++channel)
    {
        float* samples = buffer.getWritePointer(channel);
        int32_t counter = crushCounter[channel];
        float held = crushHeld[channel];

        for (int start = 0; start < n; start += stretch)
        {
            const int count = std::min(stretch, n - start);
            for (int i = 0; i < count; ++i)
            {
                if (counter == 0)
                    held = std::round(samples[start + i] * c.levels) / c.levels;
                heldValues[i] = held;
                // A counter left above a shrunken hold wraps by modulo.
                const int32_t next = counter + 1;
                counter = next < c.hold ? next : (next == c.hold ? 0 : next % c.hold);
            }
            for (int i = 0; i < count; ++i)
                samples[start + i] += (heldValues[i] - samples[start + i]) * c.crushAmount;
        }

        crushCounter[channel] = counter;
        crushHeld[channel] = held;
    }
}
} // namespace engine
