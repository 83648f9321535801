/*
 * Prints one line per check and tallies the passes and failures for a host-check run. Callers use
 * expect for a yes-or-no check, or expectEqual to print the seen value and, on a failure, the
 * expected one. section and info print lines without touching the tally. summary prints the totals
 * and gives the process exit code. The three functions declared at the end each take the same
 * Checks and the bundle's path.
 */
#pragma once

#include <juce_core/juce_core.h>

// Prints each check as it runs and keeps the tally for the closing line.
class Checks
{
public:
    void info(const juce::String& line) { std::cout << "  " << line << std::endl; }

    void section(const juce::String& title) { std::cout << "\n" << title << std::endl; }

    bool expect(bool ok, const juce::String& what)
    {
        std::cout << (ok ? "  ok    " : "  FAIL  ") << what << std::endl;
        // Whichever counter matches the outcome is incremented, so every expect or expectEqual
        // call counts exactly once.
        ++(ok ? passed : failed);
        return ok;
    }

    template <typename T>
    bool expectEqual(const T& seen, const T& expected, const juce::String& what)
    {
        bool ok = false;
        // Floating-point values must match exactly, with no tolerance.
        if constexpr (std::is_floating_point_v<T>)
            ok = juce::exactlyEqual(seen, expected);
        else
            ok = seen == expected;
        return expect(ok, what + ": " + toText(seen) +
                              (ok ? "" : " (expected " + toText(expected) + ")"));
    }

    int summary() const
    {
        std::cout << "\nhostcheck: " << passed << " passed, " << failed << " failed" << std::endl;
        // Exit code 0 only when nothing failed, otherwise 1.
        return failed == 0 ? 0 : 1;
    }

private:
    template <typename T> static juce::String toText(const T& value)
    {
        // Strings are quoted and bools read yes or no; anything else goes through juce::String's
        // constructor.
        if constexpr (std::is_same_v<T, juce::String>)
            return "\"" + value + "\"";
        else if constexpr (std::is_same_v<T, bool>)
            return value ? "yes" : "no";
        else
            return juce::String(value);
    }

    int passed = 0, failed = 0;
};

void checkFactory(Checks& checks, const juce::File& bundle);
void checkPlugin(Checks& checks, const juce::File& bundle);
void checkEditor(Checks& checks, const juce::File& bundle);
