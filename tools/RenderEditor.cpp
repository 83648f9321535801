// VantrelFxRenderEditor <out.png> [id=value ...]
// Opens the editor on a fresh processor, sets any parameters given in their own
// units, and saves a snapshot of the window.
#include "PluginProcessor.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main(int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: VantrelFxRenderEditor <out.png> [parameterId=value ...]" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    DelayReverbProcessor processor;
    for (int i = 2; i < argc; ++i)
    {
        const juce::String setting(argv[i]);
        auto* parameter =
            processor.parameters.getParameter(setting.upToFirstOccurrenceOf("=", false, false));
        if (parameter == nullptr)
        {
            std::cerr << "unknown parameter in " << setting << std::endl;
            return 2;
        }
        const float value = setting.fromFirstOccurrenceOf("=", false, false).getFloatValue();
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);

    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(image, stream))
    {
        std::cerr << "could not write " << file.getFullPathName() << std::endl;
        return 1;
    }
    std::cout << "wrote " << file.getFullPathName() << std::endl;
    return 0;
}
