#include "ParameterIds.h"
#include "PluginProcessor.h"

juce::AudioProcessorValueTreeState::ParameterLayout DelayReverbProcessor::createParameterLayout()
{
    // The voicings as the "Preset" parameter names them.
    const juce::StringArray presetChoices{
        "Angel Choir (Bright)", "Glass Ping (Bright)",   "Starfall (Bright)",
        "Prism Flood (Bright)", "Velvet Cave (Dark)",    "Basement Fog (Dark)",
        "Midnight Tape (Dark)", "Undertow (Dark)",       "Coral Reef (Bright)",
        "Sunken Bell (Dark)",   "Bubble Drift (Bright)", "Abyss Drone (Dark)",
        "Neon Rain (Bright)",   "Solar Flare (Bright)",  "Dust Radio (Dark)",
        "Ruins (Dark)"};

    using Float = juce::AudioParameterFloat;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& p : ids::table)
    {
        const juce::ParameterID id{p.id, 1};
        switch (p.kind)
        {
        case ids::Kind::choice:
            layout.add(std::make_unique<juce::AudioParameterChoice>(
                id, p.name, presetChoices, static_cast<int>(p.defaultValue)));
            break;
        case ids::Kind::amount:
            layout.add(std::make_unique<Float>(
                id, p.name, juce::NormalisableRange<float>(0.0f, p.maximum, 0.001f),
                p.defaultValue));
            break;
        case ids::Kind::whole:
            layout.add(std::make_unique<Float>(
                id, p.name, juce::NormalisableRange<float>(0.0f, p.maximum, 1.0f), p.defaultValue));
            break;
        case ids::Kind::toggle:
            layout.add(
                std::make_unique<juce::AudioParameterBool>(id, p.name, p.defaultValue > 0.5f));
            break;
        }
    }
    return layout;
}
