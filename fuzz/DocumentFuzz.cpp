// The reader of every XML document from outside, as text and in the saved
// state's binary frame. A document it accepts must write out and read back
// with the same elements and attributes. Text between elements is left out
// of that comparison: JUCE writes a carriage return in text as it is, and
// every XML reader turns it into a line feed.
#include "UntrustedXml.h"

#include <cstdlib>

namespace
{
void removeText(juce::XmlElement& element)
{
    element.deleteAllTextElements();
    for (auto* child : element.getChildIterator())
        removeText(*child);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* text = reinterpret_cast<const char*>(data);
    untrustedXml::fromBinary(data, size);
    if (const auto xml = untrustedXml::parse(text, size))
    {
        const auto written = xml->toString();
        const auto again = untrustedXml::parse(written.toRawUTF8(), written.getNumBytesAsUTF8());
        if (again == nullptr)
            std::abort();
        removeText(*xml);
        removeText(*again);
        if (!again->isEquivalentTo(xml.get(), false))
            std::abort();
    }
    return 0;
}
