#include "Checks.h"

#include <juce_events/juce_events.h>

int main(int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: VantrelFxHostCheck <path to VantrelFx.vst3>" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File bundle(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));

    Checks checks;
    std::cout << "VantrelFx host check: " << bundle.getFullPathName() << std::endl;
    checkFactory(checks, bundle);
    checkPlugin(checks, bundle);
    return checks.summary();
}
