#pragma once

// What the LV2 and CLAP tests compare the hosted plug-in with: the engine
// alone, with the same settings, in blocks of 512 with no transport.
#include "ParameterIds.h"
#include "engine/ControlMapping.h"
#include "engine/Engine.h"

#include <utility>
#include <vector>

// Parameter values by ID, in their own units; every other parameter keeps
// its default.
using Settings = std::vector<std::pair<const char*, float>>;

inline engine::ParameterValues engineValues(const Settings& settings)
{
    float values[std::size(ids::table)];
    for (size_t i = 0; i < std::size(ids::table); ++i)
        values[i] = ids::table[i].defaultValue;
    for (const auto& [id, value] : settings)
        values[ids::indexOf(id)] = value;
    return engine::valuesInTableOrder(values);
}

inline juce::AudioBuffer<float> engineRender(juce::AudioBuffer<float> audio,
                                             const Settings& settings, double rate = 48000.0)
{
    constexpr int block = 512;
    const auto values = engineValues(settings);
    engine::Engine effect;
    effect.prepare(rate, values);
    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        juce::AudioBuffer<float> part(audio.getArrayOfWritePointers(), 2, start,
                                      std::min(block, audio.getNumSamples() - start));
        effect.process(part, values, {});
    }
    return audio;
}
