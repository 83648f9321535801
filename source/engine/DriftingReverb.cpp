#include "engine/DriftingReverb.h"
#include "engine/EngineMath.h"

#include <cmath>

namespace engine
{
namespace
{
// Up to this many turns a block, the drift LFO is wrapped by subtraction.
constexpr float driftTurnsBySubtraction = 8.0f;
} // namespace

void DriftingReverb::prepare(double rate)
{
    sampleRate = rate;
    driftPhase = 0.0f;
    // juce::Reverb's gains glide from the parameters it last had: back to its
    // defaults, as a new instance starts, so that preparing again starts afresh.
    reverb.setParameters({});
    reverb.setSampleRate(rate);
    reverb.reset();
}

void DriftingReverb::update(const Controls& c, int numSamples)
{
    const float rate = c.tempoSync ? static_cast<float>(c.bpm / 60.0 * 0.125) * twoPi : driftRate;
    const float advance = rate * static_cast<float>(numSamples) / static_cast<float>(sampleRate);
    if (advance <= driftTurnsBySubtraction * twoPi)
    {
        driftPhase += advance;
        while (driftPhase > twoPi)
            driftPhase -= twoPi;
    }
    else
    {
        // Many turns in one block (a very fast host tempo, a huge block): only
        // the part of a turn matters, and it is found at once.
        const double turnsPerSample = std::fmod(rate / twoPi / sampleRate, 1.0);
        const double turns = std::fmod(turnsPerSample * numSamples, 1.0);
        driftPhase += static_cast<float>(turns) * twoPi;
        if (driftPhase > twoPi)
            driftPhase -= twoPi;
    }

    const PresetInfo& row = *c.row;
    juce::Reverb::Parameters settings;
    settings.roomSize =
        clamp01(row.roomSize + c.driftDepth * (0.06f * std::sin(driftPhase) +
                                               0.03f * std::sin(2.3f * driftPhase)));
    settings.damping = row.damping;
    settings.wetLevel = clamp01(c.intensity * row.reverbLevel * c.reverbAmt);
    settings.dryLevel = 1.0f - 0.3f * c.intensity;
    settings.width = 1.0f;
    settings.freezeMode = 0.0f;
    reverb.setParameters(settings);
}

void DriftingReverb::process(juce::AudioBuffer<float>& buffer, int numChannels)
{
    if (numChannels > 1)
        reverb.processStereo(buffer.getWritePointer(0), buffer.getWritePointer(1),
                             buffer.getNumSamples());
    else
        reverb.processMono(buffer.getWritePointer(0), buffer.getNumSamples());
}
} // namespace engine
