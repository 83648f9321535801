#include "StandaloneSettings.h"
#include "UntrustedXml.h"
#include "UserFolders.h"

namespace
{
// A value that holds XML (the audio device's setup) is handed to JUCE's
// recursive reader by PropertySet::getXmlValue: it must pass ours first.
bool isSafeValue(const juce::String& value)
{
    if (value.getNumBytesAsUTF8() > static_cast<size_t>(StandaloneSettings::longestValueBytes))
        return false;
    if (!value.containsChar('<'))
        return true;
    return untrustedXml::parse(value.toRawUTF8(), value.getNumBytesAsUTF8()) != nullptr;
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
