/*
 * Derives every stage's controls for one block from the parameter values, the host's tempo and
 * beat, the sample rate and the echo line's length, keeping no state between calls. Table indices
 * go through roundedIndex with their tables' bounds, most amounts are clamped to 0..1, and the
 * chosen preset row is shared by pointer with the cloud and reverb controls.
 */
#include "engine/ControlMapping.h"

#include <cmath>

namespace engine
{
namespace
{
// Note lengths in beats that "Division" selects: 1/16, 1/8., 1/8, 1/4, 1/2, 1 bar.
constexpr float divisionBeats[6] = {0.25f, 0.75f, 0.5f, 1.0f, 2.0f, 4.0f};
constexpr int32_t numDivisions = static_cast<int32_t>(std::size(divisionBeats));
constexpr int32_t numPresets = static_cast<int32_t>(std::size(voicings));

// The echo's feedback never passes this, except frozen, where it holds at
// frozenFeedback.
constexpr float feedbackCeiling = 0.95f;
constexpr float frozenFeedback = 0.97f;
constexpr float cloudGain = 0.8f;
// Below this many semitones the shifter is not heard.
constexpr float pitchThreshold = 0.01f;
// The stutter mix, the gate holes and the rhythm gate glide over 2 ms.
constexpr float glideSeconds = 0.002f;
constexpr float stutterFadeSeconds = 0.002f;
// Bursts and holes a second at "Glitch", "Stutter" and "Gate" all at 1.
constexpr float stuttersPerSecond = 8.0f;
constexpr float holesPerSecond = 5.0f;
} // namespace

BlockControls mapControls(const ParameterValues& v, const HostPosition& host, double sampleRate,
                          int32_t delayLength, int numChannels)
{
    BlockControls c;
    c.numChannels = numChannels;
    c.sampleRate = static_cast<float>(sampleRate);
    const float sr = c.sampleRate;

    c.presetIndex = roundedIndex(v.preset, 0, numPresets - 1);
    const PresetInfo& row = voicings[c.presetIndex];
    c.row = &row;

    const float intensity = clamp01(v.intensity);
    c.glitch = clamp01(v.glitch);
    const bool frozen = v.freeze > 0.5f;
    const float stereo = clamp01(v.stereo);
    const bool tempoSync = v.tempoSync > 0.5f;

    c.crusher.crushAmount = clamp01(c.glitch * 0.8f * v.crushAmt);
    // At glitch 0 the crusher quantises to 1 << 16 = 65536 levels and takes a new held value every
    // sample. At glitch 1 it quantises to 1 << 5 = 32 levels and holds each value for 11 samples.
    c.crusher.levels = static_cast<float>(1 << roundToEven(16.0f - 11.0f * c.glitch));
    c.crusher.hold = roundToEven(10.0f * c.glitch) + 1;

    auto& echo = c.echo;
    // Freeze replaces the whole intensity chain; otherwise any product above 0.95 is cut to 0.95.
    echo.feedback =
        frozen ? frozenFeedback
               : juce::jlimit(0.0f, feedbackCeiling, intensity * row.feedback * v.feedbackAmt);
    echo.echoLevel = intensity * row.echoLevel * v.echoAmt;
    echo.cloudLevel = intensity * cloudGain * v.cloudAmt;
    echo.inputGain = frozen ? 0.0f : 1.0f;
    echo.reverse = clamp01(v.revAmt);
    // Spread, bounce and auto-pan scale with the stereo amount, so stereo 0 turns all three off;
    // bounce is also 0 on rows that lack it.
    echo.spread = clamp01(stereo * v.spread);
    echo.bounce = row.bounceEnabled ? clamp01(stereo * v.bounce) : 0.0f;

    c.output.autoPan = clamp01(stereo * v.autoPan);
    c.output.width = juce::jlimit(0.0f, 2.0f, v.width);
    c.output.mix = clamp01(v.mix);
    c.output.sampleRate = sr;

    const double bpm = host.bpm;
    c.rhythm.ppq = host.ppq;
    c.rhythm.beatsPerSample = bpm / (sampleRate * 60.0);
    c.rhythm.rhythmPattern = roundedIndex(v.rhythmPattern, 0, RhythmGate::numPatterns - 1);
    c.rhythm.rhythmDepth = clamp01(v.rhythmDepth);

    // Synced at 120 BPM, division index 3 (one beat) gives 1 × 60000 / 120 = 500 ms, which is
    // 24000 samples at 48 kHz.
    const float echoMs = tempoSync ? divisionBeats[roundedIndex(v.division, 0, numDivisions - 1)] *
                                         60000.0f / static_cast<float>(bpm)
                                   : row.delayMs;
    const float delaySamples = echoMs * 0.001f * sr;
    echo.delaySamples =
        delaySamples < 1.0f ? 1.0f : std::min(delaySamples, static_cast<float>(delayLength - 2));

    const float pitch = intensity * row.pitchSemitones * v.pitchAmt;
    echo.pitchMix = std::abs(pitch) > pitchThreshold ? 1.0f : 0.0f;
    const double pitchRatio = std::pow(2.0, pitch / 12.0);
    // Twelve semitones gives ratio 2 and a step of −1/shifterSweep; zero semitones gives ratio 1
    // and a step of 0.
    c.pitchStep = static_cast<float>((pitchRatio - 1.0) * (-1.0 / shifterSweep));

    c.reverb.row = &row;
    c.reverb.intensity = intensity;
    c.reverb.reverbAmt = v.reverbAmt;
    c.reverb.driftDepth = 2.0f * v.driftAmt;
    c.reverb.tempoSync = tempoSync;
    c.reverb.bpm = bpm;

    // The spans are differences of the bounds in single precision.
    c.cloud.row = &row;
    c.cloud.sampleRate = sr;
    // Grain size 0 gives lengths from 0.02 to 0.1, and size 1 gives lengths from 0.15 to 0.6.
    c.cloud.grainLengthMin = 0.02f + (0.15f - 0.02f) * v.grainSize;
    c.cloud.grainLengthMax = 0.1f + (0.6f - 0.1f) * v.grainSize;

    // At 48 kHz this is 1 − exp(−1/96) ≈ 0.0104. The rhythm gate and the glitch step share the
    // same coefficient.
    const float onePole = 1.0f - std::exp(-1.0f / (glideSeconds * sr));
    c.rhythm.onePole = onePole;

    auto& glitch = c.glitchStep;
    glitch.numChannels = numChannels;
    glitch.sampleRate = sr;
    glitch.glitch = c.glitch;
    glitch.onePole = onePole;
    // These are chances per sample. With all three controls at 1 and a rate of 48 kHz, a stutter
    // starts with chance 8/48000 each sample, which is about eight a second on average.
    glitch.stutterChance = c.glitch * v.stutterAmt * stuttersPerSecond / sr;
    glitch.gateChance = c.glitch * v.gateAmt * holesPerSecond / sr;
    glitch.stutterFadeMax = stutterFadeSeconds * sr;
    glitch.stutterLengthMin = 0.002f + (0.01f - 0.002f) * v.stutterLen;
    glitch.stutterLengthMax = 0.02f + (0.1f - 0.02f) * v.stutterLen;
    return c;
}
} // namespace engine
