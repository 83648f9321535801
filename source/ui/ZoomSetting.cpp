#include "ui/ZoomSetting.h"

#include <algorithm>

namespace ui
{
namespace
{
juce::File defaultFile()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    const auto base =
        juce::File::isAbsolutePath(xdg)
            ? juce::File(xdg)
            : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
    return base.getChildFile("QORVA/VantrelFx/settings.xml");
}

juce::PropertiesFile::Options options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "VantrelFx";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = -1; // saved at once
    return o;
}
} // namespace

ZoomSetting::ZoomSetting() : ZoomSetting(defaultFile()) {}

ZoomSetting::ZoomSetting(const juce::File& file)
    : properties(std::make_unique<juce::PropertiesFile>(file, options()))
{
}

ZoomSetting::~ZoomSetting() = default;

float ZoomSetting::get() const
{
    const auto zoom = static_cast<float>(properties->getDoubleValue("zoom", 1.0));
    const bool offered = std::any_of(steps.begin(), steps.end(),
                                     [zoom](float step) { return juce::exactlyEqual(step, zoom); });
    return offered ? zoom : 1.0f;
}

void ZoomSetting::set(float zoom)
{
    properties->setValue("zoom", zoom);
    properties->saveIfNeeded();
}
} // namespace ui
