// The reader of every XML document from outside, as text and in the saved
// state's binary frame. A document it accepts must write out and read back
// the same.
#include "UntrustedXml.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* text = reinterpret_cast<const char*>(data);
    untrustedXml::fromBinary(data, size);
    if (const auto xml = untrustedXml::parse(text, size))
    {
        const auto written = xml->toString();
        const auto again = untrustedXml::parse(written.toRawUTF8(), written.getNumBytesAsUTF8());
        if (again == nullptr || !again->isEquivalentTo(xml.get(), false))
            std::abort();
    }
    return 0;
}
