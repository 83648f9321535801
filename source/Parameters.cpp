#include "ParameterIds.h"
#include "PluginProcessor.h"

juce::AudioProcessorValueTreeState::ParameterLayout DelayReverbProcessor::createParameterLayout()
{
    using Float = juce::AudioParameterFloat;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    auto addAmount = [&layout](const char* id, const char* name, float defaultValue, float maximum)
    {
        layout.add(std::make_unique<Float>(juce::ParameterID{id, 1}, name,
                                           juce::NormalisableRange<float>(0.0f, maximum, 0.001f),
                                           defaultValue));
    };

    const juce::StringArray presetChoices{
        "Angel Choir (Bright)", "Glass Ping (Bright)",   "Starfall (Bright)",
        "Prism Flood (Bright)", "Velvet Cave (Dark)",    "Basement Fog (Dark)",
        "Midnight Tape (Dark)", "Undertow (Dark)",       "Coral Reef (Bright)",
        "Sunken Bell (Dark)",   "Bubble Drift (Bright)", "Abyss Drone (Dark)",
        "Neon Rain (Bright)",   "Solar Flare (Bright)",  "Dust Radio (Dark)",
        "Ruins (Dark)"};

    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{ids::preset, 1},
                                                            "Preset", presetChoices, 0));
    addAmount(ids::intensity, "Intensity", 0.75f, 1.0f);
    addAmount(ids::glitch, "Glitch", 0.3f, 1.0f);
    addAmount(ids::mix, "Mix", 1.0f, 1.0f);
    addAmount(ids::stereo, "Stereo", 1.0f, 1.0f);
    addAmount(ids::feedbackAmt, "Feedback", 1.0f, 1.0f);
    addAmount(ids::echoAmt, "Echo", 1.0f, 1.0f);
    addAmount(ids::pitchAmt, "Pitch", 1.0f, 1.0f);
    addAmount(ids::reverbAmt, "Reverb", 1.0f, 1.0f);
    addAmount(ids::cloudAmt, "Cloud", 1.0f, 1.0f);
    addAmount(ids::driftAmt, "Drift", 0.5f, 1.0f);
    addAmount(ids::grainSize, "Grain Size", 0.5f, 1.0f);
    addAmount(ids::revAmt, "Reverse", 0.0f, 1.0f);
    addAmount(ids::width, "Width", 1.0f, 2.0f);
    addAmount(ids::stutterAmt, "Stutter", 1.0f, 1.0f);
    addAmount(ids::gateAmt, "Gate", 1.0f, 1.0f);
    addAmount(ids::crushAmt, "Crush", 1.0f, 1.0f);
    addAmount(ids::stutterLen, "Stutter Length", 0.5f, 1.0f);
    addAmount(ids::rhythmDepth, "Rhythm", 0.0f, 1.0f);
    layout.add(std::make_unique<Float>(juce::ParameterID{ids::rhythmPattern, 1}, "Rhythm Pattern",
                                       juce::NormalisableRange<float>(0.0f, 3.0f, 1.0f), 0.0f));
    addAmount(ids::spread, "Spread", 0.0f, 1.0f);
    addAmount(ids::bounce, "Bounce", 1.0f, 1.0f);
    addAmount(ids::autoPan, "Auto-Pan", 0.0f, 1.0f);
    layout.add(std::make_unique<Float>(juce::ParameterID{ids::tempoSync, 1}, "Tempo Sync",
                                       juce::NormalisableRange<float>(0.0f, 1.0f, 1.0f), 0.0f));
    layout.add(std::make_unique<Float>(juce::ParameterID{ids::division, 1}, "Division",
                                       juce::NormalisableRange<float>(0.0f, 5.0f, 1.0f), 2.0f));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{ids::freeze, 1},
                                                          "Freeze", false));
    return layout;
}
