/*
 * Builds the list of built-in sound documents from the embedded resource table on first use, and
 * serves lookups and loads from it. Each Sound keeps a pointer into the embedded data and its
 * size; the XML is parsed again whenever a sound is loaded, and only the name and category are
 * kept from the first parse. Loading passes the parsed document to the user-preset loader.
 */
#include "presets/FactorySounds.h"
#include "presets/UserPresets.h"
#include "UntrustedXml.h"

#include <FactorySoundData.h>

#include <algorithm>

namespace factorySounds
{
namespace
{
std::unique_ptr<juce::XmlElement> parse(const Sound& sound)
{
    return untrustedXml::parse(sound.document, static_cast<size_t>(sound.size));
}

std::vector<Sound> readAll()
{
    std::vector<Sound> sounds;
    for (int i = 0; i < factoryData::namedResourceListSize; ++i)
    {
        int size = 0;
        const char* document =
            factoryData::getNamedResource(factoryData::namedResourceList[i], size);
        Sound sound{{}, {}, document, size};
        // A resource that does not parse is left out of the list.
        if (const auto xml = parse(sound))
        {
            sound.name = xml->getStringAttribute("name");
            sound.category = xml->getStringAttribute("category");
            sounds.push_back(sound);
        }
    }
    // A category not in categories() ranks -1 and sorts before every known one; equal ranks fall
    // back to natural name order, so "Echo 2" precedes "Echo 10".
    const auto rank = [](const Sound& s) { return categories().indexOf(s.category); };
    std::sort(sounds.begin(), sounds.end(),
              [&rank](const Sound& a, const Sound& b) {
                  return rank(a) != rank(b) ? rank(a) < rank(b) : a.name.compareNatural(b.name) < 0;
              });
    return sounds;
}
} // namespace

const juce::StringArray& categories()
{
    static const juce::StringArray names{"Echo",  "Space",  "Pitch",  "Freeze",
                                         "Cloud", "Glitch", "Rhythm", "Lo-fi"};
    return names;
}

const std::vector<Sound>& all()
{
    // Built once, on the first call, and shared by every later call.
    static const std::vector<Sound> sounds = readAll();
    return sounds;
}

const Sound* find(const juce::String& name)
{
    const auto& sounds = all();
    const auto found = std::find_if(sounds.begin(), sounds.end(),
                                    [&name](const Sound& sound)
                                    { return sound.name.equalsIgnoreCase(name.trim()); });
    return found != sounds.end() ? &*found : nullptr;
}

void load(const Sound& sound, juce::AudioProcessor& processor,
          juce::AudioProcessorValueTreeState& parameters)
{
    if (const auto xml = parse(sound))
        UserPresets::load(*xml, processor, parameters);
}
} // namespace factorySounds
