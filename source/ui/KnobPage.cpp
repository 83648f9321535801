/*
 * Builds one KnobCell per spec, in spec order, and lays them out in a grid under a header Box. It
 * paints the page background tinted by the accent, more strongly and with a phosphor frame when
 * highlighted.
 */
#include "ui/KnobPage.h"
#include "Palette.h"

#include <cmath>

namespace ui
{
KnobPage::KnobPage(juce::AudioProcessorValueTreeState& state, const juce::String& title,
                   juce::Colour pageAccent, const std::vector<KnobSpec>& specs, int numColumns,
                   bool isHighlighted)
    : header(title, pageAccent, 14.0f), accent(pageAccent), columns(numColumns),
      highlight(isHighlighted)
{
    addAndMakeVisible(header);
    for (const auto& spec : specs)
    {
        cells.push_back(std::make_unique<KnobCell>(state, spec));
        addAndMakeVisible(*cells.back());
    }
}

KnobPage::~KnobPage() = default;

// Cells fill rows left to right with 8-pixel gutters; the last column and row
// end flush with the page.
void KnobPage::resized()
{
    const int w = getWidth(), h = getHeight();
    const int headerH = std::min(h, 34);
    header.setBounds(0, 0, w, headerH);

    const int rest = h - headerH;
    const int gap = std::min(rest, 8);
    const auto n = static_cast<int>(cells.size());
    // Rows are n/columns rounded up, with at least one: 5 cells in 3 columns take 2 rows. columns
    // must not be zero.
    const int rows = std::max(static_cast<int>(std::ceil(static_cast<double>(n) / columns)), 1);
    // Each slot is cellW wide with an 8-pixel gutter taken off. With w = 400 and 3 columns, cells
    // sit at 0, 136 and 272, and the last ends at 400.
    const int cellW = (w + 8) / columns;
    const int rowH = std::max(rest, 8) / rows;

    for (int i = 0; i < n; ++i)
        cells[static_cast<size_t>(i)]->setBounds(
            (i % columns) * cellW, headerH + gap + (i / columns) * rowH, cellW - 8, rowH - 8);
}

void KnobPage::paint(juce::Graphics& g)
{
    const auto r = innerFrame(*this);
    g.setColour(boxColour.interpolatedWith(accent, highlight ? 0.14f : 0.07f));
    g.fillRect(r);
    if (highlight)
    {
        g.setColour(phosphorColour.withAlpha(0.7f));
        g.drawRect(r, 2.0f);
    }
    else
    {
        g.setColour(boxOutline);
        g.drawRect(r, 1.0f);
    }
}
} // namespace ui
