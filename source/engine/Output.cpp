#include "PluginProcessor.h"
#include "engine/EngineMath.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>

using namespace engine;

namespace
{
// Sixteenth-note patterns of the rhythm gate, one four-beat cycle each:
// PUMP, OFFBEAT, STUTTER, SYNCOP.
constexpr int32_t rhythmPatterns[4][16] = {
    {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0},
    {1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1},
    {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
};

} // namespace

// Sample-and-hold plus quantiser on the reverberated wet signal; the hold
// pattern runs on across blocks. The held values of a stretch are found
// first; the blend towards them then runs vectorised.
void DelayReverbProcessor::crush(juce::AudioBuffer<float>& buffer, const BlockControls& c)
{
    constexpr int stretch = 256;
    float heldValues[stretch];

    const int n = buffer.getNumSamples();
    for (int channel = 0; channel < std::min(c.numChannels, 2); ++channel)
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

// Where the rhythm gate's gain glides to at a sample of the block.
float DelayReverbProcessor::rhythmTarget(const BlockControls& c, int sampleIndex) const
{
    // At depth 0 every step opens fully: no need to find the step.
    if (juce::exactlyEqual(c.rhythmDepth, 0.0f))
        return 1.0f;

    const double beat = c.ppq + sampleIndex * c.beatsPerSample;
    // floor without a library call: truncate, then step down for negatives.
    auto step = static_cast<int64_t>(beat * 4.0);
    if (static_cast<double>(step) > beat * 4.0)
        --step;
    step &= 15;
    return rhythmPatterns[c.rhythmPattern][step] != 0 ? 1.0f : 1.0f - c.rhythmDepth;
}

// Dry/wet blend under the rhythm gate, then mid/side width and an
// equal-power auto-pan centred at unity.
void DelayReverbProcessor::runOutputLoop(juce::AudioBuffer<float>& buffer, const BlockControls& c)
{
    // As in the sample loop, smoothers at rest are read once for the block.
    if (smoothedMix.isSmoothing() || smoothedWidth.isSmoothing() || smoothedAutoPan.isSmoothing())
        runOutputLoop<true>(buffer, c);
    else
        runOutputLoop<false>(buffer, c);
}

namespace
{
// Dry/wet under the gate's gain, the one formula of both output paths.
inline float blend(float dry, float wet, float mix, float gain)
{
    return dry * (1.0f - mix) + gain * (mix * wet);
}

// Mid/side width, then each side's pan gain.
inline std::pair<float, float> widen(float left, float right, float width, float gainL, float gainR)
{
    const float mid = (left + right) * 0.5f;
    const float side = ((left - right) * 0.5f) * width;
    return {(mid + side) * gainL, (mid - side) * gainR};
}

// Without auto-pan the angle is π/4 whatever the phase. (The compiler folds
// these to constants.)
inline std::pair<float, float> centreGains()
{
    return {std::cos(quarterPi) * sqrtTwo, std::sin(quarterPi) * sqrtTwo};
}

// Equal-power gains of the auto-pan at its LFO's phase, centred at unity.
// At pan 0 both forms give exactly the centre gains.
template <bool libraryMath> inline std::pair<float, float> panGains(float pan, float phase)
{
    if (libraryMath)
    {
        const float angle = (pan * std::sin(phase) + 1.0f) * quarterPi;
        return {std::cos(angle) * sqrtTwo, std::sin(angle) * sqrtTwo};
    }
    // The angle lies in 0..π/2, where cos θ = sin(π/2 − θ).
    const float angle = (pan * sinOfPhase(phase) + 1.0f) * quarterPi;
    return {sinNearZero(halfPi - angle) * sqrtTwo, sinNearZero(angle) * sqrtTwo};
}

// What the output loop's stepping part hands to its mixing part, per sample
// of a stretch.
struct OutputStretch
{
    static constexpr int length = 64;
    float mix[length], width[length], pan[length], gate[length], panPhase[length];
};

// Blend, width and pan over a stretch: no sample depends on another here, so
// the loop vectorises.
template <bool libraryMath>
void mixStretch(const OutputStretch& s, int count, const float* dryL, const float* dryR,
                float* wetL, float* wetR)
{
    for (int i = 0; i < count; ++i)
    {
        const float left = blend(dryL[i], wetL[i], s.mix[i], s.gate[i]);
        const float right = blend(dryR[i], wetR[i], s.mix[i], s.gate[i]);
        const auto [gainL, gainR] = panGains<libraryMath>(s.pan[i], s.panPhase[i]);
        std::tie(wetL[i], wetR[i]) = widen(left, right, s.width[i], gainL, gainR);
    }
}
} // namespace

template <bool ramping>
void DelayReverbProcessor::runOutputLoop(juce::AudioBuffer<float>& buffer, const BlockControls& c)
{
    const bool stereo = c.numChannels >= 2;
    const int n = buffer.getNumSamples();
    const float* dryL = dryBuffer.getReadPointer(0);
    const float* dryR = stereo ? dryBuffer.getReadPointer(1) : nullptr;
    float* wetL = buffer.getWritePointer(0);
    float* wetR = stereo ? buffer.getWritePointer(1) : nullptr;
    const float panStep = autoPanRate / c.sampleRate;
    const auto advancePan = [panStep](float& phase)
    {
        phase += panStep;
        if (phase > twoPi)
            phase -= twoPi;
    };

    float mix = smoothedMix.getNextValue();
    float width = smoothedWidth.getNextValue();
    float pan = smoothedAutoPan.getNextValue();

    // Nothing moving: no ramp, no auto-pan, and the gate at rest. At depth 0
    // the gate glides towards 1, but in float its glide stalls a hair short
    // (0.9999971 at 48 kHz) once a step no longer changes it; from then on it
    // holds that gain exactly, sample after sample, as it does at 1. The same
    // arithmetic then runs without a dependency between samples, so the
    // compiler can vectorise it; the pan phase still advances by itself.
    const float gain = rhythmGain;
    const bool gateAtRest = juce::exactlyEqual(c.rhythmDepth, 0.0f) &&
                            juce::exactlyEqual(gain + c.onePole * (1.0f - gain), gain);
    if (!ramping && gateAtRest && juce::exactlyEqual(pan, 0.0f))
    {
        if (!stereo)
        {
            for (int i = 0; i < n; ++i)
                wetL[i] = blend(dryL[i], wetL[i], mix, gain);
            return;
        }
        const auto [centreL, centreR] = centreGains();
        for (int i = 0; i < n; ++i)
        {
            std::tie(wetL[i], wetR[i]) =
                widen(blend(dryL[i], wetL[i], mix, gain), blend(dryR[i], wetR[i], mix, gain), width,
                      centreL, centreR);
        }
        for (int i = 0; i < n; ++i)
            advancePan(autoPanPhase);
        return;
    }

    // The gate's gain and the pan phase step in registers through the block.
    float gate = rhythmGain;
    float panPhase = autoPanPhase;

    // The smoothers, the gate and the pan LFO step from sample to sample; a
    // stretch of them is stepped first, then mixed in one go.
    OutputStretch stretch;
    for (int start = 0; start < n; start += OutputStretch::length)
    {
        const int count = std::min(OutputStretch::length, n - start);
        for (int i = 0; i < count; ++i)
        {
            if (ramping && start + i > 0)
            {
                mix = smoothedMix.getNextValue();
                width = smoothedWidth.getNextValue();
                pan = smoothedAutoPan.getNextValue();
            }
            gate += c.onePole * (rhythmTarget(c, start + i) - gate);
            stretch.mix[i] = mix;
            stretch.width[i] = width;
            stretch.pan[i] = pan;
            stretch.gate[i] = gate;
            if (stereo)
                advancePan(panPhase);
            stretch.panPhase[i] = panPhase;
        }

        if (!stereo)
        {
            for (int i = start; i < start + count; ++i)
                wetL[i] = blend(dryL[i], wetL[i], stretch.mix[i - start], stretch.gate[i - start]);
        }
        else if (useLibraryMath)
        {
            mixStretch<true>(stretch, count, dryL + start, dryR + start, wetL + start,
                             wetR + start);
        }
        else
        {
            mixStretch<false>(stretch, count, dryL + start, dryR + start, wetL + start,
                              wetR + start);
        }
    }

    rhythmGain = gate;
    autoPanPhase = panPhase;
}
