/*
 * Keeps the zoom in a small XML settings file that is parsed afresh on every get and set, never
 * held in memory. get() reads 1.0 when the file, the zoom entry or an offered step is missing.
 * set() edits the zoom entry inside whatever the file already holds, then writes the whole file
 * back.
 */
#include "ui/ZoomSetting.h"

#include "UntrustedXml.h"
#include "UserFolders.h"

#include <algorithm>

namespace ui
{
namespace
{
juce::File defaultFile()
{
    return userFolders::config().getChildFile("QORVA/VantrelFx/settings.xml");
}

// The settings file, in the layout of juce::PropertiesFile's XML (which
// earlier versions wrote): <PROPERTIES><VALUE name="zoom" val="1.5"/>.
// PropertiesFile itself would parse a hostile file unguarded.
std::unique_ptr<juce::XmlElement> readSettings(const juce::File& file)
{
    auto xml = untrustedXml::parseFile(file);
    // A root other than PROPERTIES counts as no file, so set() replaces it with a fresh one.
    return xml != nullptr && xml->hasTagName("PROPERTIES") ? std::move(xml) : nullptr;
}
} // namespace

ZoomSetting::ZoomSetting() : ZoomSetting(defaultFile()) {}

ZoomSetting::ZoomSetting(const juce::File& file_) : file(file_) {}

float ZoomSetting::get() const
{
    const auto settings = readSettings(file);
    const auto* value =
        settings != nullptr ? settings->getChildByAttribute("name", "zoom") : nullptr;
    const auto zoom =
        value != nullptr && value->hasAttribute("val")
            ? static_cast<float>(untrustedXml::readNumber(value->getStringAttribute("val")))
            : 1.0f;
    // Only an exact match with a step is kept: a stored 1.5 reads as 1.5, and a stored 1.4 reads
    // as 1.0.
    const bool offered = std::any_of(steps.begin(), steps.end(),
                                     [zoom](float step) { return juce::exactlyEqual(step, zoom); });
    return offered ? zoom : 1.0f;
}

void ZoomSetting::set(float zoom)
{
    auto settings = readSettings(file);
    if (settings == nullptr)
        settings = std::make_unique<juce::XmlElement>("PROPERTIES");
    auto* value = settings->getChildByAttribute("name", "zoom");
    if (value == nullptr)
    {
        value = settings->createNewChildElement("VALUE");
        value->setAttribute("name", "zoom");
    }
    value->setAttribute("val", zoom);
    // Creates the folder chain on a first save, before the write.
    file.getParentDirectory().createDirectory();
    settings->writeTo(file);
}
} // namespace ui
