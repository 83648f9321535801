#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// In the sanitizer builds, the first report ends the run with a failure.
extern "C" const char* __asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:abort_on_error=1";
}
extern "C" const char* __tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1";
}

int main(int argc, char** argv)
{
    // User presets and editor settings go to a scratch home, never the user's.
    const juce::TemporaryFile scratch;
    scratch.getFile().createDirectory();
    setenv("XDG_DATA_HOME", scratch.getFile().getChildFile("data").getFullPathName().toRawUTF8(),
           1);
    setenv("XDG_CONFIG_HOME",
           scratch.getFile().getChildFile("config").getFullPathName().toRawUTF8(), 1);

    const juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    scratch.getFile().deleteRecursively();
    return result;
}
