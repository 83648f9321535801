#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>

void DelayReverbProcessor::prepareToPlay(double sampleRate, int)
{
    // A rate no audio runs at (zero or NaN from a host that does not know its
    // device yet) leaves the engine unprepared until a real preparation.
    if (!runsAtSampleRate(sampleRate))
    {
        delayLength = cloudLength = 0;
        return;
    }

    currentSampleRate = sampleRate;
    delayLength = cloudLength = static_cast<int32_t>(std::lrint(4.0 * sampleRate));

    for (auto& channel : delayBuffer)
        channel.assign(static_cast<size_t>(delayLength), 0.0f);
    for (auto& channel : cloudBuffer)
        channel.assign(static_cast<size_t>(cloudLength), 0.0f);

    delayWritePos = cloudWritePos = samplesToNextGrain = 0;
    driftPhase = autoPanPhase = 0.0f;
    reversePhase[0] = reversePhase[1] = 0.0f;
    beatPosition = 0.0;
    stutterRemaining = stutterPos = gateCountdown = 0;
    crushCounter[0] = crushCounter[1] = 0;
    crushHeld[0] = crushHeld[1] = 0.0f;
    stutterOut[0] = stutterOut[1] = 0.0f;
    stutterMix = 0.0f;
    rhythmGain = gateGain = 1.0f;

    grains.fill(Grain{});

    for (auto& shifter : pitchShifters)
    {
        std::fill(std::begin(shifter.buffer), std::end(shifter.buffer), 0.0f);
        shifter.writePos = 0;
        shifter.phase = 0.0f;
    }

    toneState = {}; // the tone filters' state

    const auto prepareSmoother = [sampleRate](Smoothed& smoother, double seconds, float initial)
    {
        smoother.reset(sampleRate, seconds);
        smoother.setCurrentAndTargetValue(initial);
    };
    prepareSmoother(smoothedFeedback, 0.03, 0.0f);
    prepareSmoother(smoothedEchoLevel, 0.03, 0.0f);
    prepareSmoother(smoothedCloudLevel, 0.03, 0.0f);
    prepareSmoother(smoothedPitchMix, 0.03, 0.0f);
    prepareSmoother(smoothedDelaySamples, 0.1, static_cast<float>(0.35 * sampleRate));
    prepareSmoother(smoothedMix, 0.03, load(mixParam, "mix"));
    prepareSmoother(smoothedWidth, 0.03, load(widthParam, "width"));
    prepareSmoother(smoothedInputGain, 0.03, 1.0f);
    prepareSmoother(smoothedSpread, 0.05, 0.0f);
    prepareSmoother(smoothedBounce, 0.03, 0.0f);
    prepareSmoother(smoothedAutoPan, 0.05, 0.0f);
    prepareSmoother(smoothedReverse, 0.03, 0.0f);

    lastPresetIndex = -1;

    reverb.setSampleRate(sampleRate);
    reverb.reset();
}
