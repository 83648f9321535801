#include "StandaloneSettings.h"
#include "UntrustedXml.h"
#include "UserFolders.h"

namespace
{
// JUCE reads a setting's leading number (getIntValue, getDoubleValue)
// gathering digits in an int: more significant digits before the point than
// an int holds, or an exponent of more than four, would overflow it.
bool startsWithOverlongNumber(const juce::String& text)
{
    const auto* c = text.toRawUTF8();
    const auto overlongDigits = [&c](size_t most)
    {
        while (*c == '0')
            ++c;
        size_t digits = 0;
        for (; *c >= '0' && *c <= '9'; ++c)
            ++digits;
        return digits > most;
    };
    while (*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n')
        ++c;
    if (*c == '+' || *c == '-')
        ++c;
    if (overlongDigits(9))
        return true;
    if (*c == '.')
    {
        ++c;
        overlongDigits(std::numeric_limits<size_t>::max());
    }
    if (*c != 'e' && *c != 'E')
        return false;
    ++c;
    if (*c == '+' || *c == '-')
        ++c;
    return overlongDigits(4);
}

bool holdsOverlongNumber(const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (startsWithOverlongNumber(element.getAttributeValue(i)))
            return true;
    for (const auto* child : element.getChildIterator())
        if (holdsOverlongNumber(*child))
            return true;
    return false;
}

// A value that holds XML (the audio device's setup) is handed to JUCE's
// recursive reader by PropertySet::getXmlValue: it must pass ours first.
// Every number JUCE may read from a value must be safe to read.
bool isSafeValue(const juce::String& value)
{
    if (value.getNumBytesAsUTF8() > static_cast<size_t>(StandaloneSettings::longestValueBytes))
        return false;
    if (!value.containsChar('<'))
        return !startsWithOverlongNumber(value);
    const auto xml = untrustedXml::parse(value.toRawUTF8(), value.getNumBytesAsUTF8());
    return xml != nullptr && !holdsOverlongNumber(*xml);
}
} // namespace

StandaloneSettings::StandaloneSettings() : StandaloneSettings(defaultFile()) {}

StandaloneSettings::StandaloneSettings(const juce::File& file_) : file(file_)
{
    load();
}

juce::File StandaloneSettings::defaultFile()
{
    return userFolders::config().getChildFile("VantrelFx.settings");
}

// <PROPERTIES><VALUE name="..." val="..."/>, or with the value as a child
// element, as juce::PropertiesFile writes them.
void StandaloneSettings::load()
{
    const auto xml = untrustedXml::parseFile(file);
    if (xml == nullptr || !xml->hasTagName("PROPERTIES"))
        return;

    const juce::ScopedValueSetter<bool> quiet(loading, true);
    for (const auto* entry : xml->getChildWithTagNameIterator("VALUE"))
    {
        const auto name = entry->getStringAttribute("name");
        const auto* child = entry->getFirstChildElement();
        const auto value =
            child != nullptr
                ? child->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
                : entry->getStringAttribute("val");
        if (name.isNotEmpty() && isSafeValue(value))
            setValue(name, value);
    }
}

void StandaloneSettings::propertyChanged()
{
    if (loading)
        return;

    juce::XmlElement xml("PROPERTIES");
    const auto& all = getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* entry = xml.createNewChildElement("VALUE");
        entry->setAttribute("name", all.getAllKeys()[i]);
        entry->setAttribute("val", all.getAllValues()[i]);
    }

    file.getParentDirectory().createDirectory();
    const juce::TemporaryFile temporary(file);
    if (xml.writeTo(temporary.getFile()))
        temporary.overwriteTargetFileWithTemporary();
}
