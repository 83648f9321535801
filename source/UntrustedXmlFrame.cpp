// The saved state's binary frame, apart from the text readers so that builds
// without JUCE's plug-in code can use those.
#include "UntrustedXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

namespace untrustedXml
{
// The frame: "VC2!", the text's length as 32-bit little-endian, the UTF-8
// text. The check sees the same text that JUCE's reader would take.
std::unique_ptr<juce::XmlElement> fromBinary(const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    uint32_t storedLength = 0;
    std::memcpy(&storedLength, bytes + 4, 4);
    const auto length =
        std::min(static_cast<size_t>(juce::ByteOrder::swapIfBigEndian(storedLength)),
                 static_cast<size_t>(sizeInBytes) - 8);
    if (isRefused(bytes + 8, length))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes);
}
} // namespace untrustedXml
