#include "Checks.h"

#include <juce_events/juce_events.h>

int main(int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: VantrelFxHostCheck <path to VantrelFx.vst3> [--editor]" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File bundle(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));

    Checks checks;
    std::cout << "VantrelFx host check: " << bundle.getFullPathName() << std::endl;
    // The editor lives in an X window of its own, so it is checked on request,
    // under a display.
    if (argc > 2 && juce::String(argv[2]) == "--editor")
    {
        checkEditor(checks, bundle);
    }
    else
    {
        checkFactory(checks, bundle);
        checkPlugin(checks, bundle);
    }
    return checks.summary();
}
