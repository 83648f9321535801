#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The one way in for XML that comes from outside: a host's saved state, a
// preset file someone shared, the settings file. The text is read by expat,
// a streaming parser made for untrusted input: nothing recurses, every limit
// below is counted as the elements arrive, a DTD (and with it any entity) is
// refused where it starts, and only well-formed UTF-8 gets through. What
// passes becomes a juce::XmlElement tree; anything else gives nullptr.
namespace untrustedXml
{
// Our documents are two levels deep, with a few dozen elements of at most
// four attributes; these leave room for any that will ever be written.
inline constexpr int deepestNesting = 32;
inline constexpr int mostElements = 4096;
inline constexpr int mostAttributes = 64;

// Larger than any document of ours will ever be; a larger one is not read.
inline constexpr juce::int64 largestDocumentBytes = 1 << 20;

std::unique_ptr<juce::XmlElement> parse(const char* text, size_t length);
std::unique_ptr<juce::XmlElement> parse(const juce::MemoryBlock& text);

// A regular file (see outsideFile), at most largestDocumentBytes long.
std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file);

// A number in a document, read as JUCE reads one (juce::String::getDoubleValue)
// but safe for any text: JUCE gathers an exponent's digits in an int, which a
// long run of them overflows. A run of more than four significant exponent
// digits reads as 9999, which JUCE then takes as infinite or zero, as it
// would the true exponent.
juce::String withBoundedExponent(const juce::String& number);
double readNumber(const juce::String& number);

// JUCE's binary frame around XML, as AudioProcessor::copyXmlToBinary writes
// it: "VC2!", the text's length as 32-bit little-endian, the UTF-8 text.
std::unique_ptr<juce::XmlElement> fromBinary(const void* data, size_t sizeInBytes);
} // namespace untrustedXml
