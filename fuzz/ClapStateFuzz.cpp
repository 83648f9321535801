// A CLAP state stream as a host or a saved session hands it over, through a
// stream that gives at most the first byte's number of bytes a read (all at
// once for 0). A state the plug-in takes must save, load into another
// instance and save again the same; every value stays within its range.
#include "ClapHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void fail(const char* what, const std::string& state)
{
    std::string shown = state;
    std::replace(shown.begin(), shown.end(), '\0', '|');
    std::fprintf(stderr, "%s:\n%s\n", what, shown.c_str());
    std::abort();
}
} // namespace

// The plug-in is loaded before the first input, so that libFuzzer counts
// its coverage from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ClapPlugin::descriptor(VANTRELFX_CLAP);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t perCall = data[0] == 0 ? SIZE_MAX : data[0];
    const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);

    ClapPlugin plugin(VANTRELFX_CLAP, "com.qorva.vantrelfx");
    if (plugin.load(stream, perCall))
    {
        const auto saved = plugin.save(perCall);
        ClapPlugin copy(VANTRELFX_CLAP, "com.qorva.vantrelfx");
        if (!copy.load(saved))
            fail("a saved state does not load", saved);
        if (const auto again = copy.save(); again != saved)
            fail("a loaded state saves otherwise", saved + "\n" + again);
    }
    for (uint32_t id = 0; id < plugin.parameterCount(); ++id)
    {
        const auto info = plugin.parameterInfo(id);
        const double value = plugin.value(id);
        if (!(value >= info.min_value && value <= info.max_value))
            fail("a value outside its range", std::to_string(id) + " " + std::to_string(value));
    }
    return 0;
}
