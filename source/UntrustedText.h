#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Bytes from outside (a host's window title, a command-line argument) become
// a juce::String only with their length and only when they are well-formed
// UTF-8: JUCE's own check lets a lead byte pass with a following byte that
// is no continuation, and its decoder then counts fewer bytes than it copies.
namespace untrustedText
{
// Well-formed by RFC 3629: no stray continuation bytes, no overlong forms,
// no surrogates, nothing past U+10FFFF.
inline bool isWellFormedUtf8(const char* text, size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;)
    {
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // The second byte's range depends on the lead; the rest are 80-BF.
        int extra = 0;
        unsigned char low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;

        if (length - i <= static_cast<size_t>(extra))
            return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (int k = 2; k <= extra; ++k)
            if ((bytes[i + static_cast<size_t>(k)] & 0xc0) != 0x80)
                return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

inline std::optional<juce::String> fromUtf8(const char* text, size_t length)
{
    if (text == nullptr || length > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        !isWellFormedUtf8(text, length))
        return std::nullopt;
    return juce::String::fromUTF8(text, static_cast<int>(length));
}
} // namespace untrustedText
