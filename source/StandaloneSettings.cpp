#include "StandaloneSettings.h"
#include "UntrustedXml.h"
#include "UserFolders.h"

namespace
{
// JUCE reads numbers in settings (the window's place, the device's rate)
// into ints as it goes: a run of digits longer than an int holds, or an
// exponent longer than four digits, would overflow it.
bool hasOverlongNumber(const juce::String& text)
{
    const auto* c = text.toRawUTF8();
    for (size_t i = 0; c[i] != 0;)
    {
        if (c[i] < '0' || c[i] > '9')
        {
            ++i;
            continue;
        }
        const bool exponent =
            i > 0 && (c[i - 1] == 'e' || c[i - 1] == 'E' || c[i - 1] == '+' || c[i - 1] == '-');
        while (c[i] == '0')
            ++i;
        size_t digits = 0;
        for (; c[i] >= '0' && c[i] <= '9'; ++i)
            ++digits;
        if (digits > (exponent ? 4u : 9u))
            return true;
    }
    return false;
}

// A value that holds XML (the audio device's setup) is handed to JUCE's
// recursive reader by PropertySet::getXmlValue: it must pass ours first.
// Values JUCE reads as numbers must be safe to read.
bool isSafeValue(const juce::String& value)
{
    if (value.getNumBytesAsUTF8() > static_cast<size_t>(StandaloneSettings::longestValueBytes))
        return false;
    if (value.containsChar('<'))
        return untrustedXml::parse(value.toRawUTF8(), value.getNumBytesAsUTF8()) != nullptr &&
               !hasOverlongNumber(value);
    const auto start = value.trimStart().trimCharactersAtStart("+-");
    return !(start.isNotEmpty() && juce::CharacterFunctions::isDigit(start[0]) &&
             hasOverlongNumber(value));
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
