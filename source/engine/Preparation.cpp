#include "PluginProcessor.h"

#include <cmath>

void DelayReverbProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A rate no audio runs at (zero or NaN from a host that does not know its
    // device yet) leaves the engine unprepared until a real preparation.
    if (!runsAtSampleRate(sampleRate))
    {
        echo.delayLength = history.cloudLength = 0;
        return;
    }

    currentSampleRate = sampleRate;
    beatPosition = 0.0;

    history.prepare(static_cast<int32_t>(std::lrint(engine::historySeconds * sampleRate)));
    glitch.prepare();
    cloud.prepare();
    echo.prepare(sampleRate);
    reverb.prepare(sampleRate);
    crusher.prepare();
    rhythm.prepare();
    output.prepare(sampleRate, maximumExpectedSamplesPerBlock, load(mixParam), load(widthParam));
}
