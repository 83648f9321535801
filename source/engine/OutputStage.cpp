#include "engine/OutputStage.h"
#include "engine/EngineMath.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace engine
{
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
inline std::pair<float, float> panGains(float pan, float phase)
{
    if constexpr (libraryMath)
    {
        const float angle = (pan * std::sin(phase) + 1.0f) * quarterPi;
        return {std::cos(angle) * sqrtTwo, std::sin(angle) * sqrtTwo};
    }
    // The angle lies in 0..π/2, where cos θ = sin(π/2 − θ).
    const float angle = (pan * sinOfPhase(phase) + 1.0f) * quarterPi;
    return {sinNearZero(halfPi - angle) * sqrtTwo, sinNearZero(angle) * sqrtTwo};
}

// What the stepping part of the loop hands to its mixing part, per sample of
// a stretch. The smoothers, the gate's glide and the pan LFO each depend on
// the sample before, the blend, width and pan gains do not: stepping 64
// samples first and then mixing them lets the mixing vectorise. Each sample
// still gets exactly the values the sample-by-sample order gives it (the
// block-size differential test holds it).
struct OutputStretch
{
    static constexpr int length = 64;
    float mix[length], width[length], pan[length], gate[length], panPhase[length];
};

// Blend, width and pan over a stretch: no sample depends on another here, so
// the loop vectorises.
void mixStretch(const OutputStretch& s, int count, const float* dryL, const float* dryR,
                float* wetL, float* wetR)
{
    for (int i = 0; i < count; ++i)
    {
        const float left = blend(dryL[i], wetL[i], s.mix[i], s.gate[i]);
        const float right = blend(dryR[i], wetR[i], s.mix[i], s.gate[i]);
        const auto [gainL, gainR] = panGains(s.pan[i], s.panPhase[i]);
        std::tie(wetL[i], wetR[i]) = widen(left, right, s.width[i], gainL, gainR);
    }
}
} // namespace

void OutputStage::prepare(double sampleRate, int maximumBlockSize, float mix, float width)
{
    dryBuffer.setSize(2, std::max(maximumBlockSize, 1));
    autoPanPhase = 0.0f;
    for (auto [smoother, seconds, initial] :
         {std::tuple{&smoothedMix, 0.03, mix}, std::tuple{&smoothedWidth, 0.03, width},
          std::tuple{&smoothedAutoPan, 0.05, 0.0f}})
    {
        smoother->reset(sampleRate, seconds);
        smoother->setCurrentAndTargetValue(initial);
    }
}

void OutputStage::setTargets(const Controls& c)
{
    smoothedAutoPan.setTargetValue(c.autoPan);
    smoothedWidth.setTargetValue(c.width);
    smoothedMix.setTargetValue(c.mix);
}

void OutputStage::process(juce::AudioBuffer<float>& buffer, int numChannels, const Controls& c,
                          RhythmGate& rhythm, const RhythmGate::Controls& rhythmControls)
{
    // As in the sample loop, smoothers at rest are read once for the block.
    if (ramping())
        process<true>(buffer, numChannels, c, rhythm, rhythmControls);
    else
        process<false>(buffer, numChannels, c, rhythm, rhythmControls);
}

bool OutputStage::ramping() const
{
    return smoothedMix.isSmoothing() || smoothedWidth.isSmoothing() ||
           smoothedAutoPan.isSmoothing();
}

template <bool ramping>
void OutputStage::process(juce::AudioBuffer<float>& buffer, int numChannels, const Controls& c,
                          RhythmGate& rhythm, const RhythmGate::Controls& r)
{
    const bool stereo = numChannels >= 2;
    const int n = buffer.getNumSamples();
    const float* dryL = dryBuffer.getReadPointer(0);
    const float* dryR = stereo ? dryBuffer.getReadPointer(1) : nullptr;
    float* wetL = buffer.getWritePointer(0);
    float* wetR = stereo ? buffer.getWritePointer(1) : nullptr;
    const float panStep = autoPanRate / c.sampleRate;

    float mix = smoothedMix.getNextValue();
    float width = smoothedWidth.getNextValue();
    float pan = smoothedAutoPan.getNextValue();

    // Nothing moving: no ramp, no auto-pan, and the gate at rest. The same
    // arithmetic then runs without a dependency between samples, so the
    // compiler can vectorise it; the pan phase still advances by itself, n
    // steps, as the sample-by-sample path would have stepped it. Held exact
    // by the block-size differential test's rhythm rows.
    const float gain = rhythm.rhythmGain;
    if (!ramping && rhythm.atRest(r) && juce::exactlyEqual(pan, 0.0f))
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
            advancePan(autoPanPhase, panStep);
        return;
    }

    // The gate's gain and the pan phase step in registers through the block.
    float gate = rhythm.rhythmGain;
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
            gate += r.onePole * (rhythm.target(r, start + i) - gate);
            stretch.mix[i] = mix;
            stretch.width[i] = width;
            stretch.pan[i] = pan;
            stretch.gate[i] = gate;
            if (stereo)
                advancePan(panPhase, panStep);
            stretch.panPhase[i] = panPhase;
        }

        if (!stereo)
        {
            for (int i = start; i < start + count; ++i)
                wetL[i] = blend(dryL[i], wetL[i], stretch.mix[i - start], stretch.gate[i - start]);
        }
        else
        {
            mixStretch(stretch, count, dryL + start, dryR + start, wetL + start, wetR + start);
        }
    }

    rhythm.rhythmGain = gate;
    autoPanPhase = panPhase;
}

// The steps of process without the mixing: the smoothers read once for the
// block and then, while they glide, once a sample; at rest (in mono the pan
// phase does not move there either) the gate holds.
OutputStage::RestingClock OutputStage::restingClock(int numChannels, const Controls& c,
                                                    const RhythmGate& rhythm,
                                                    const RhythmGate::Controls& r)
{
    const bool wasRamping = ramping();
    RestingClock clock{smoothedMix,
                       smoothedWidth,
                       smoothedAutoPan,
                       &rhythm,
                       r,
                       wasRamping,
                       false,
                       numChannels >= 2,
                       autoPanRate / c.sampleRate,
                       rhythm.rhythmGain,
                       autoPanPhase};
    clock.mix.getNextValue();
    clock.width.getNextValue();
    const float pan = clock.autoPan.getNextValue();
    clock.atRest = !wasRamping && rhythm.atRest(r) && juce::exactlyEqual(pan, 0.0f);
    return clock;
}

void OutputStage::resume(const RestingClock& clock, RhythmGate& rhythm)
{
    smoothedMix = clock.mix;
    smoothedWidth = clock.width;
    smoothedAutoPan = clock.autoPan;
    rhythm.rhythmGain = clock.gate;
    autoPanPhase = clock.panPhase;
}
} // namespace engine
