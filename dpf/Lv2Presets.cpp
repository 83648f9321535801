// Writes the factory sounds into the LV2 bundle as LV2 presets, so that the
// hosts' own preset menus list them: presets.ttl holds each sound's 26 port
// values, and the bundle's manifest names each preset. The sounds are the
// documents built into the plug-in, read as the editor's menu reads them.
// Usage: VantrelFxLv2Presets BUNDLE
#include "DistrhoPluginInfo.h"
#include "ParameterIds.h"
#include "UntrustedXml.h"
#include "presets/FactorySounds.h"

#include <charconv>
#include <iostream>

namespace
{
constexpr const char* pluginUri = DISTRHO_PLUGIN_URI;

// A preset's URI from its category and name, so that it stays the same when
// other sounds come and go: "Echo", "Reverse Slap" gives ...#echo-reverse-slap.
juce::String presetUri(const factorySounds::Sound& sound)
{
    juce::String slug;
    for (const auto c : (sound.category + " " + sound.name).toLowerCase())
        if (juce::CharacterFunctions::isLetterOrDigit(c) && c < 128)
            slug += c;
        else if (slug.isNotEmpty() && !slug.endsWithChar('-'))
            slug += '-';
    return juce::String(pluginUri) + "#" + slug.trimCharactersAtEnd("-");
}

juce::String quoted(const juce::String& text)
{
    return "\"" + text.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
}

// The shortest text that reads back as the same float, always a decimal or
// double literal, as hosts take port values to be floats.
juce::String exactly(float value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), value);
    const juce::String number(text, static_cast<size_t>(written.ptr - text));
    return number.containsAnyOf(".e") ? number : number + ".0";
}

// One preset: its label and every port's value, or an error for a document
// that does not give all 26.
juce::String presetTurtle(const factorySounds::Sound& sound, juce::String& error)
{
    const auto xml = untrustedXml::parse(sound.document, static_cast<size_t>(sound.size));
    if (xml == nullptr)
    {
        error = sound.name + ": not a document";
        return {};
    }
    juce::StringArray ports;
    for (const auto& parameter : ids::table)
    {
        const auto* param = xml->getChildByAttribute("id", parameter.id);
        if (param == nullptr || !param->hasAttribute("value"))
        {
            error = sound.name + ": no value for " + parameter.id;
            return {};
        }
        const auto value =
            static_cast<float>(untrustedXml::readNumber(param->getStringAttribute("value")));
        ports.add("[ lv2:symbol " + quoted(parameter.id) + " ; pset:value " + exactly(value) +
                  " ]");
    }
    return "<" + presetUri(sound) + ">\n    a pset:Preset ;\n    lv2:appliesTo <" + pluginUri +
           "> ;\n    rdfs:label " + quoted(sound.category + " - " + sound.name) +
           " ;\n    lv2:port " + ports.joinIntoString(" ,\n        ") + " .\n";
}

juce::String manifestEntry(const factorySounds::Sound& sound)
{
    return "<" + presetUri(sound) +
           ">\n    a <http://lv2plug.in/ns/ext/presets#Preset> ;\n"
           "    <http://lv2plug.in/ns/lv2core#appliesTo> <" +
           pluginUri + "> ;\n    <http://www.w3.org/2000/01/rdf-schema#seeAlso> <presets.ttl> .\n";
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: VantrelFxLv2Presets BUNDLE\n";
        return 2;
    }
    const juce::File bundle(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const auto manifest = bundle.getChildFile("manifest.ttl");
    if (!manifest.existsAsFile())
    {
        std::cerr << "VantrelFxLv2Presets: no manifest.ttl in " << bundle.getFullPathName() << "\n";
        return 1;
    }

    juce::String presets = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                           "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    juce::String entries;
    for (const auto& sound : factorySounds::all())
    {
        juce::String error;
        presets += "\n" + presetTurtle(sound, error);
        if (error.isNotEmpty())
        {
            std::cerr << "VantrelFxLv2Presets: " << error << "\n";
            return 1;
        }
        entries += "\n" + manifestEntry(sound);
    }

    // DPF writes the manifest afresh after each link; a second run adds nothing.
    const auto text = manifest.loadFileAsString();
    if (!bundle.getChildFile("presets.ttl").replaceWithText(presets) ||
        (!text.contains("<presets.ttl>") && !manifest.appendText(entries)))
    {
        std::cerr << "VantrelFxLv2Presets: cannot write into " << bundle.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
