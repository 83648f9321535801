// A user preset and the settings file as someone may hand them over: the
// file is read through the same doors the editor and the renderer use.
#include "PluginProcessor.h"
#include "presets/UserPresets.h"
#include "ui/ZoomSetting.h"

#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once and never destroyed: JUCE's own statics may go first at exit.
    static const auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    static auto& processor = *new DelayReverbProcessor();
    juce::ignoreUnused(initialiser);
    static const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                 .getChildFile("vantrelfx-preset-fuzz-" +
                                               juce::String(static_cast<int>(getpid())) + ".xml");
    if (!file.replaceWithData(data, size))
        std::abort();
    UserPresets::load(file, processor, processor.parameters);
    const float zoom = ui::ZoomSetting(file).get();
    if (!(zoom >= 0.75f && zoom <= 2.0f))
        std::abort();
    return 0;
}
