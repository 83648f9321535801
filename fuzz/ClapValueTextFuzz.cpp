// Text a host hands the CLAP to read as a parameter's value (what a user
// typed in the host's own control), and any value to word: the first byte
// picks the parameter, the next eight are a double to word, the rest is the
// text. A text the plug-in reads gives a value within the range, whose words
// read back to a value with the same words; a value's words are never
// longer than the host's buffer, and a value that is not a number has none.
#include "ClapHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
[[noreturn]] void fail(const char* what, uint32_t id, const std::string& text)
{
    std::fprintf(stderr, "%s: parameter %u, \"%s\"\n", what, id, text.c_str());
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ClapPlugin::descriptor(VANTRELFX_CLAP);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ClapPlugin plugin(VANTRELFX_CLAP, "com.qorva.vantrelfx");
    if (size < 9)
        return 0;
    const auto id = static_cast<clap_id>(data[0] % plugin.parameterCount());
    double value = 0.0;
    std::memcpy(&value, data + 1, sizeof(value));
    const std::string typed(reinterpret_cast<const char*>(data) + 9, size - 9);
    const auto info = plugin.parameterInfo(id);

    const auto words = plugin.text(id, value);
    if (words.size() >= 255)
        fail("words as long as the buffer", id, words);
    if (std::isnan(value) && !words.empty())
        fail("words for a value that is not a number", id, words);

    if (const auto read = plugin.valueOfText(id, typed.c_str()))
    {
        if (!(*read >= info.min_value && *read <= info.max_value))
            fail("a value outside the range", id, typed);
        const auto shown = plugin.text(id, *read);
        const auto again = plugin.valueOfText(id, shown.c_str());
        if (!again)
            fail("its own words are not read", id, shown);
        if (plugin.text(id, *again) != shown)
            fail("its own words read back to other words", id, shown);
    }
    return 0;
}
