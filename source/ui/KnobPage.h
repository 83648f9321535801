/*
 * Declares KnobPage, which owns its header and the cells made from the given specs, fixes the
 * column count at construction, and exposes both for reading only.
 */
#pragma once

#include "ui/Box.h"
#include "ui/KnobCell.h"

namespace ui
{
// A titled panel with a grid of knob cells.
class KnobPage : public juce::Component
{
public:
    KnobPage(juce::AudioProcessorValueTreeState& state, const juce::String& title,
             juce::Colour accent, const std::vector<KnobSpec>& specs, int columns, bool highlight);
    ~KnobPage() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    const Box& getHeader() const { return header; }
    const std::vector<std::unique_ptr<KnobCell>>& getCells() const { return cells; }

private:
    Box header;
    juce::Colour accent;
    std::vector<std::unique_ptr<KnobCell>> cells;
    int columns;
    bool highlight;
};
} // namespace ui
