/*
 * Shared colours and one monospaced-font helper for the editor's widgets; being inline, each
 * constant is one object across every file that includes this header.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's phosphor-terminal palette and its one font rule.
namespace ui
{
inline const juce::Colour backgroundColour{0xFF070A06};
inline const juce::Colour boxColour{0xFF0F1810};
inline const juce::Colour boxOutline{0xFF2D4D36};
inline const juce::Colour textColour{0xFFC8FFD4};
inline const juce::Colour phosphorColour{0xFF7DFF9A};
inline const juce::Colour accentColour{0xFFFFB13B};
inline const juce::Colour glitchColour{0xFFFF3D6B};
inline const juce::Colour stereoColour{0xFF38F0FF};
inline const juce::Colour tempoColour{0xFFB47AFF};
inline const juce::Colour mixColour{0xFF7DFF9A};

// Every caller gets the platform's default monospaced face at the given height, bold or plain.
inline juce::Font mono(float height, bool bold)
{
    return juce::Font(juce::FontOptions(juce::Font::getDefaultMonospacedFontName(), height,
                                        bold ? juce::Font::bold : juce::Font::plain));
}
} // namespace ui
