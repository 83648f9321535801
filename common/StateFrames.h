#pragma once

#include <juce_core/juce_core.h>

// The plug-in's binary state frame ("VC2!", the text's length, the text and a
// zero byte) around any text, well-formed or not: how the tests and the state
// fuzzer make blocks a host could hand over.
inline juce::MemoryBlock rawFrame(const juce::String& text)
{
    juce::MemoryBlock block;
    const auto length = static_cast<uint32_t>(text.getNumBytesAsUTF8());
    block.append("VC2!", 4);
    block.append(&length, 4);
    block.append(text.toRawUTF8(), length + 1);
    return block;
}
