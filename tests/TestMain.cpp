#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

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
    const juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
