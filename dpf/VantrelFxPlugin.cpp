// VantrelFx as a DPF plug-in, for the LV2 and CLAP formats: the 26 parameters
// of the table as control ports, the saved state as the same XML document the
// VST3 saves, and the engine run over each block with the host's transport.
#include "DistrhoPlugin.hpp"
#include "ParameterIds.h"
#include "UntrustedText.h"
#include "UntrustedXml.h"
#include "ValueText.h"
#include "engine/Engine.h"

// DistrhoPluginInfo.h is read by DPF's preprocessor; its facts of the effect
// are tied here to where the effect keeps them.
static_assert(DISTRHO_PLUGIN_CLAP_TAIL_SECONDS == engine::historySeconds,
              "the tail told to CLAP hosts is the four seconds the effect keeps");

START_NAMESPACE_DISTRHO

namespace
{
constexpr size_t numParameters = std::size(ids::table);

// A value from a host or a saved session as the engine may take it: held to
// the parameter's range and, for whole numbers, rounded as the VST3's JUCE
// parameters round theirs (a toggle from one half up, a whole number half
// up, a choice half to even), and the default for one that is not a finite
// number, as the VST3 processor reads it.
float heldToRange(size_t index, float value)
{
    const auto& parameter = ids::table[index];
    if (!std::isfinite(value))
        return parameter.defaultValue;
    const float held = juce::jlimit(0.0f, parameter.maximum, value);
    switch (parameter.kind)
    {
    case ids::Kind::amount:
        break;
    case ids::Kind::toggle:
        return held >= 0.5f ? 1.0f : 0.0f;
    case ids::Kind::whole:
        return std::floor(held + 0.5f);
    case ids::Kind::choice:
        return static_cast<float>(juce::roundToInt(held));
    }
    return held;
}
// A word as a host lists it. Ardour (7.3) orders a port's words naturally,
// and its order takes a word ending in a digit and one that goes on from it
// ("1/8" and "1/8.") for the same word, of which it keeps one; a space after
// the shorter, which no list shows, keeps them apart.
String listedWord(const ids::Words& words, size_t index)
{
    const std::string_view word = words[index];
    const auto goesOn = [word](std::string_view other)
    {
        return other.size() > word.size() && other.substr(0, word.size()) == word &&
               std::isdigit(static_cast<unsigned char>(other[word.size()])) == 0;
    };
    const bool endsInDigit = std::isdigit(static_cast<unsigned char>(word.back())) != 0;
    return endsInDigit && std::any_of(words.begin(), words.end(), goesOn)
               ? String(words[index]) + " "
               : String(words[index]);
}
} // namespace

class VantrelFxPlugin : public Plugin
{
public:
    VantrelFxPlugin() : Plugin(numParameters, 0, 1)
    {
        for (size_t i = 0; i < numParameters; ++i)
            values[i] = ids::table[i].defaultValue;
    }

protected:
    const char* getLabel() const override { return "VantrelFx"; }
    const char* getDescription() const override
    {
        return "A creative echo with pitch, reverse, grain cloud, glitch, reverb and rhythm gate";
    }
    const char* getMaker() const override { return "QORVA"; }
    const char* getLicense() const override { return "AGPL-3.0-or-later"; }
    uint32_t getVersion() const override
    {
        return d_version(VANTRELFX_VERSION_MAJOR, VANTRELFX_VERSION_MINOR, VANTRELFX_VERSION_PATCH);
    }
    int64_t getUniqueId() const override { return d_cconst('Q', 'v', 'f', 'x'); }

    void initParameter(uint32_t index, Parameter& parameter) override
    {
        const auto& entry = ids::table[index];
        parameter.hints = kParameterIsAutomatable;
        parameter.name = entry.name;
        parameter.symbol = entry.id;
        parameter.ranges.min = 0.0f;
        parameter.ranges.max = entry.maximum;
        parameter.ranges.def = entry.defaultValue;
        switch (entry.kind)
        {
        case ids::Kind::amount:
            break;
        case ids::Kind::whole:
        case ids::Kind::choice:
            parameter.hints |= kParameterIsInteger;
            // A whole number that is only ever 0 or 1 is a switch to a host.
            if (entry.maximum == 1.0f)
                parameter.hints |= kParameterIsBoolean;
            break;
        case ids::Kind::toggle:
            parameter.hints |= kParameterIsInteger | kParameterIsBoolean;
            break;
        }
        // The hosts list each value by the word the editor shows for it; a
        // switch needs none (and Ardour draws a list in place of a switch
        // for a port with words).
        if (!entry.words.empty() && (parameter.hints & kParameterIsBoolean) == 0)
        {
            parameter.enumValues.count = static_cast<uint8_t>(entry.words.count);
            parameter.enumValues.restrictedMode = true;
            parameter.enumValues.values = new ParameterEnumerationValue[entry.words.count];
            for (size_t i = 0; i < entry.words.count; ++i)
                parameter.enumValues.values[i] =
                    ParameterEnumerationValue(static_cast<float>(i), listedWord(entry.words, i));
        }
    }

    // A value in the words the editor shows: a percentage for an amount, the
    // name of a whole value.
    bool getParameterText(uint32_t index, double value, char* text, uint32_t size) const override
    {
        const auto& entry = ids::table[index];
        const float held = heldToRange(index, static_cast<float>(value));
        const auto words = entry.words.empty()
                               ? valueText::percent(held)
                               : valueText::word(valueText::asStrings(entry.words), held);
        words.copyToUTF8(text, size);
        return true;
    }

    // What text typed in a host's own control means, as in the editor's
    // knobs: a name, or a percentage with or without "%".
    bool getParameterValueForText(uint32_t index, const char* text, double& value) const override
    {
        const auto& entry = ids::table[index];
        const auto typed = untrustedText::fromUtf8(text, std::strlen(text));
        if (!typed)
            return false;
        const auto meant = entry.words.empty()
                               ? valueText::fromPercent(*typed)
                               : valueText::fromWord(valueText::asStrings(entry.words), *typed);
        if (!meant)
            return false;
        value = heldToRange(index, static_cast<float>(*meant));
        return true;
    }

    float getParameterValue(uint32_t index) const override { return values[index]; }

    // Hosts and saved sessions may send any float.
    void setParameterValue(uint32_t index, float value) override
    {
        values[index] = heldToRange(index, value);
    }

    // One state: the parameters as the XML document the VST3 saves, so that a
    // saved state or preset moves between the formats.
    void initState(uint32_t, State& state) override
    {
        state.key = "state";
        state.label = "Parameters";
        state.defaultValue = document().toRawUTF8();
    }

    String getState(const char*) const override { return String(document().toRawUTF8()); }

    void setState(const char*, const char* value) override
    {
        const auto xml = untrustedXml::parse(value, std::strlen(value));
        if (xml == nullptr || !xml->hasTagName(ids::stateTag))
            return;
        for (const auto* param : xml->getChildWithTagNameIterator("PARAM"))
        {
            const auto index = ids::indexOf(param->getStringAttribute("id").toStdString());
            const auto plain = param->hasAttribute("value")
                                   ? static_cast<float>(untrustedXml::readNumber(
                                         param->getStringAttribute("value")))
                                   : std::numeric_limits<float>::quiet_NaN();
            if (index < numParameters && std::isfinite(plain))
                values[index] = heldToRange(index, plain);
        }
    }

    void activate() override
    {
        effect.prepare(getSampleRate(), engineValues());
        starting = true;
    }

    void run(const float** inputs, float** outputs, uint32_t frames) override
    {
        // An LV2 host's control values reach the plug-in only with the first
        // block, after activate() prepared the engine with the last ones.
        if (starting)
        {
            effect.jumpTo(engineValues());
            starting = false;
        }

        for (int channel = 0; channel < 2; ++channel)
            if (outputs[channel] != inputs[channel])
                std::copy(inputs[channel], inputs[channel] + frames, outputs[channel]);
        juce::AudioBuffer<float> buffer(outputs, 2, static_cast<int>(frames));
        effect.process(buffer, engineValues(), hostReport());
    }

private:
    engine::ParameterValues engineValues() const { return engine::valuesInTableOrder(values); }

    // The beat at the block's start, counted from the song's start.
    engine::HostReport hostReport() const
    {
        const auto& bbt = getTimePosition().bbt;
        if (!bbt.valid)
            return {};
        const double beat = (bbt.bar - 1) * static_cast<double>(bbt.beatsPerBar) + (bbt.beat - 1) +
                            bbt.tick / bbt.ticksPerBeat;
        return {bbt.beatsPerMinute, beat};
    }

    juce::String document() const
    {
        juce::XmlElement xml(ids::stateTag);
        for (size_t i = 0; i < numParameters; ++i)
        {
            auto* param = xml.createNewChildElement("PARAM");
            param->setAttribute("id", ids::table[i].id);
            param->setAttribute("value", values[i]);
        }
        return xml.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    float values[numParameters] = {};
    bool starting = true;
    engine::Engine effect;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VantrelFxPlugin)
};

Plugin* createPlugin()
{
    return new VantrelFxPlugin();
}

END_NAMESPACE_DISTRHO
