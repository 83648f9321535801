#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The one way in for XML that comes from outside: a host's saved state, a
// preset file someone shared, the settings file. JUCE's XML reader descends
// one call per level, so a document nested tens of thousands deep would
// overflow the stack and take the host down with it, and a DTD's entities can
// expand without bound. Our documents are two levels deep and never carry a
// DTD, so anything deeper than a generous limit, or with a DTD, is refused
// before JUCE reads it: each reader returns nullptr for it.
namespace untrustedXml
{
// Deeper than any document of ours will ever be.
inline constexpr int deepestNesting = 32;

// Larger than any document of ours will ever be; a larger file is not read.
inline constexpr juce::int64 largestFileBytes = 1 << 20;

// Whether the text's elements nest deeper than deepestNesting or it holds a
// DTD, following the text as JUCE's reader would.
bool isRefused(const char* text, size_t length);

std::unique_ptr<juce::XmlElement> parse(const juce::String& text);
std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file);

// JUCE's binary frame around XML, as AudioProcessor::copyXmlToBinary writes it.
std::unique_ptr<juce::XmlElement> fromBinary(const void* data, int sizeInBytes);
} // namespace untrustedXml
