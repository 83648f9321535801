#include "engine/Engine.h"
#include "engine/EngineMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine
{
namespace
{
// No music is this fast: a faster host tempo is heard as this one, which keeps
// beat arithmetic finite and the drift LFO's turns countable.
constexpr double fastestTempo = 1.0e6;

// Beat positions this far out are brought back into the rhythm gate's
// four-beat cycle, long before a double loses the sixteenth notes.
constexpr double farthestBeat = 0x1p40;

// No real signal comes near 1e6 (about +120 dBFS). Far beyond it, a sample
// near the largest float overflows the echo line, filters and reverb into
// infinities and then NaN, and a NaN or infinite sample (from a faulty
// plug-in upstream or a corrupt file) would settle there for good. Such input
// is heard as silence, finite excess as the bound; the input inside the bound
// passes untouched.
constexpr float loudestInput = 1.0e6f;

void boundInput(juce::AudioBuffer<float>& buffer, int numChannels)
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        float* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = std::isfinite(samples[i])
                             ? std::clamp(samples[i], -loudestInput, loudestInput)
                             : 0.0f;
    }
}
} // namespace

void Engine::prepare(double sampleRate, const ParameterValues& values)
{
    if (!runsAtSampleRate(sampleRate))
    {
        echo.delayLength = history.cloudLength = 0;
        return;
    }

    currentSampleRate = sampleRate;
    beatPosition = 0.0;

    history.prepare(static_cast<int32_t>(std::lrint(historySeconds * sampleRate)));
    glitch.prepare();
    cloud.prepare();
    echo.prepare(sampleRate);
    reverb.prepare(sampleRate);
    crusher.prepare();
    rhythm.prepare();
    output.prepare(sampleRate, largestPiece, values.mix, values.width);
}

// The effect runs on views of the block: its first two channels (any more
// pass untouched, and the dry copy never grows for them), in pieces of at
// most largestPiece samples, the later ones on the engine's own beat clock,
// which carries on from the host's beat as the next block would. The engine
// gives the same output at any block size, so the pieces are not heard, and
// its memory stays that of one piece however long a block a host announces
// or sends.
void Engine::process(juce::AudioBuffer<float>& buffer, const ParameterValues& values,
                     const HostReport& host)
{
    const int channels = std::min(buffer.getNumChannels(), 2);
    const int numSamples = buffer.getNumSamples();
    for (int start = 0; start < numSamples; start += largestPiece)
    {
        juce::AudioBuffer<float> piece(buffer.getArrayOfWritePointers(), channels, start,
                                       std::min(largestPiece, numSamples - start));
        processPiece(piece, values, start == 0 ? host : HostReport{host.bpm, std::nullopt});
    }
}

void Engine::processPiece(juce::AudioBuffer<float>& buffer, const ParameterValues& values,
                          const HostReport& host)
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    // Nothing to do, or not prepared yet: the audio passes untouched.
    if (numChannels == 0 || numSamples == 0 || echo.delayLength == 0)
        return;

    boundInput(buffer, numChannels);
    const bool stereo = numChannels >= 2;
    const bool silentInput = holdsOnlyZeros(buffer.getReadPointer(0), numSamples) &&
                             (!stereo || holdsOnlyZeros(buffer.getReadPointer(1), numSamples));

    const auto c =
        mapControls(values, resolve(host), currentSampleRate, echo.delayLength, numChannels);
    beatPosition = c.rhythm.ppq + numSamples * c.rhythm.beatsPerSample;
    echo.setVoicing(c.presetIndex, *c.row);
    echo.setTargets(c.echo);
    output.setTargets(c.output);
    reverb.update(c.reverb, numSamples);

    // Silence into stages that hold only silence gives +0.0 out, which the
    // silent input already is: the stages then only move on.
    if (silentInput && restsWhenSilent && holdsSilence(c, stereo))
    {
        rest(numSamples, c);
        return;
    }

    output.keepDry(buffer);
    runSampleLoop(buffer, c);
    reverb.process(buffer, numChannels);
    noteSilence(silentInput, numSamples, stereo);
    if (c.glitch > 0.0f)
        crusher.process(buffer, numChannels, c.crusher);
    output.process(buffer, numChannels, c.output, rhythm, c.rhythm);
}

// An engine holds silence once four seconds of history, the echo's lines,
// rings and filters, the reverb and the crusher hold only +0.0, and the
// stutter has nothing left to mix in. Silence in then gives silence out; the lines get
// there because what they keep is set to zero below hearing.
bool Engine::holdsSilence(const BlockControls& c, bool stereo) const
{
    return history.holdsSilence(stereo) && glitch.holdsSilence() && echo.holdsSilence(stereo) &&
           reverb.holdsSilence(stereo) &&
           (c.glitch <= 0.0f || crusher.holdsSilence(c.numChannels, c.crusher));
}

void Engine::noteSilence(bool silentInput, int numSamples, bool stereo)
{
    history.noteInput(silentInput, numSamples, stereo);
    if (silentInput)
        echo.noteSilentInput(numSamples, stereo);
    else
        echo.noteLoud(stereo);
}

// Follows the host's tempo and beat; without them the beat runs on by itself
// at 120 BPM. A tempo or beat that is not a finite number counts as none.
HostPosition Engine::resolve(const HostReport& host) const
{
    HostPosition position{120.0, beatPosition};
    if (host.bpm && *host.bpm > 1.0 && std::isfinite(*host.bpm))
        position.bpm = std::min(*host.bpm, fastestTempo);
    if (host.ppq && std::isfinite(*host.ppq))
        position.ppq = *host.ppq;

    if (!(std::abs(position.ppq) < farthestBeat))
        position.ppq = std::fmod(position.ppq, 4.0);
    return position;
}

// The engine's central switch. "Ramping" means one of the echo's nine
// smoothed controls (feedback, echo and cloud levels, delay, pitch mix, input
// gain, spread, bounce, reverse) is still gliding towards a new target, so
// every sample needs its own values. Most blocks glide nothing, so the loop
// is compiled twice: the still version reads the controls once and may defer
// the lines' feedback writes a stretch at a time. Each version is flattened
// (every call inlined into it), so the stages' per-sample steps become one
// loop body the compiler schedules as a whole. The two give the same samples
// bit for bit; the block-size differential test moves the controls across
// block edges.
void Engine::runSampleLoop(juce::AudioBuffer<float>& buffer, const BlockControls& c)
{
    if (echo.ramping())
        runSampleLoop<true>(buffer, c);
    else
        runSampleLoop<false>(buffer, c);
}

// One sample through the stages before the reverb: the history records the
// input, the glitch step stutters it, the cloud sums its grains, and the echo
// voice forms the wet sample and its lines' feedback.
template <bool ramping>
void Engine::runSampleLoop(juce::AudioBuffer<float>& buffer, const BlockControls& c)
{
    const bool stereo = c.numChannels >= 2;
    float* left = buffer.getWritePointer(0);
    float* right = stereo ? buffer.getWritePointer(1) : nullptr;
    uint32_t activeGrains = cloud.activeGrainMask();
    auto k = echo.nextControls();
    // The draws run in a register copy of the one random source, handed back
    // at the end of the block: the same draws in the same order as drawing
    // from juce::Random itself (FastMathTests holds the two in step).
    InlineRandom draws{random.getSeed()};
    const bool shiftersInStep = echo.shiftersInStep();

    // While the echo holds still and nothing in a stretch is read before the
    // stretch ends, the feedback is written a stretch at a time.
    EchoVoice::FeedbackStretch pending;
    const bool deferFeedback = !ramping && echo.feedbackMayWaitForStretch(k, stereo);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        if (ramping && i > 0)
            k = echo.nextControls();

        StereoSample in{left[i], stereo ? right[i] : 0.0f};
        history.record(in, stereo);
        glitch.process(c.glitchStep, history, draws, in);

        StereoSample grains;
        cloud.render(history, !stereo, activeGrains, grains);
        if (c.row->cloudDensity > 0.0f)
            cloud.runSpawnTimer(c.cloud, history, draws, activeGrains);

        EchoVoice::LineFeedback feedback;
        const auto wet = echo.step(k, c.pitchStep, stereo, shiftersInStep, in, grains,
                                   glitch.gateGain, feedback);
        left[i] = wet.left;
        if (stereo)
            right[i] = wet.right;

        if (deferFeedback)
            pending.add(feedback);
        else
            echo.writeFeedback(feedback, stereo);

        echo.advance();
        history.advance();

        if (pending.count == EchoVoice::FeedbackStretch::length)
        {
            echo.writeFeedback(pending, stereo);
            pending.count = 0;
        }
    }

    if (pending.count > 0)
        echo.writeFeedback(pending, stereo);
    random.setSeed(draws.seed);
}

// The block over silence in stages that hold silence: whatever would read
// or write +0.0 is left out, and all that moves does so as processing moves
// it: the random draws in the same order, the stutter and gate, the grains
// and their spawning, the echo's smoothers, sweeps and phases, the reverb's
// smoothers, the gate's glide and the pan LFO, the places in the lines and
// the crusher's counters. Each of those is a chain from sample to sample;
// stepping them all in one loop, in copies held in registers, lets the
// processor run the chains side by side. IdleTests hold resting to
// processing bit for bit.
void Engine::rest(int numSamples, const BlockControls& c)
{
    const bool stereo = c.numChannels >= 2;
    uint32_t activeGrains = cloud.activeGrainMask();
    InlineRandom draws{random.getSeed()};
    GlitchStep stepping = glitch;
    auto echoClock = echo.restingClock(c.pitchStep, stereo);
    auto reverbClock = reverb.restingClock(stereo);
    auto outputClock = output.restingClock(c.numChannels, c.output, rhythm, c.rhythm);

    for (int i = 0; i < numSamples; ++i)
    {
        StereoSample in;
        stepping.process(c.glitchStep, history, draws, in);
        cloud.rest(history, activeGrains);
        if (c.row->cloudDensity > 0.0f)
            cloud.runSpawnTimer(c.cloud, history, draws, activeGrains);
        history.advance();
        echoClock.step();
        reverbClock.step();
        outputClock.step(i);
    }

    glitch = stepping;
    random.setSeed(draws.seed);
    echo.resume(echoClock, numSamples);
    reverb.resume(reverbClock, numSamples);
    if (c.glitch > 0.0f)
        crusher.rest(numSamples, c.numChannels, c.crusher);
    output.resume(outputClock, rhythm);
}
} // namespace engine
