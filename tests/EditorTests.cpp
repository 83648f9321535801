/*
 * Google Test cases for the plugin editor: layout bounds, the words knobs show and the text they
 * accept, the two-way link between controls and processor parameters, clicks reaching knobs
 * through the overlay, repeated opening, zoom kept across editors, cached frames matching fresh
 * ones pixel for pixel, the context menu and mouse habits of the knobs. Each test builds its own
 * processor and editor and reaches private state through EditorProbe and KnobCellProbe. The
 * overlay and title draw from random generators, so the picture tests reseed both before every
 * snapshot; only then can two frames be compared pixel for pixel.
 */
#include "EditorHelpers.h"
#include "EngineProbe.h"
#include "Palette.h"

#include <gtest/gtest.h>

namespace
{
// Counts the edits that reach the host.
struct HostEdits : juce::AudioProcessorListener
{
    // Each parameter ID is added once, so size() counts distinct parameters touched, not edits.
    juce::StringArray changed;
    void audioProcessorParameterChanged(juce::AudioProcessor* processor, int index, float) override
    {
        // Looks the index up in the processor's parameter list and reads its ID; this relies on
        // every parameter being a RangedAudioParameter.
        changed.addIfNotAlreadyThere(
            dynamic_cast<juce::RangedAudioParameter*>(processor->getParameters()[index])->paramID);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

TEST(Editor, ComponentsSitWhereTheLayoutPutsThem)
{
    DelayReverbProcessor processor;
    DelayReverbEditor editor(processor);
    EditorProbe probe{editor};
    EXPECT_EQ(editor.getWidth(), 1240);
    EXPECT_EQ(editor.getHeight(), 640);
    EXPECT_FALSE(editor.isResizable());

    // Bounds are relative to each component's parent: presetLabel and presetBox sit inside
    // presetPanel, so presetBox at x 252 lies at 448 + 252 = 700 in the editor.
    const std::map<std::string, juce::Rectangle<int>> expected = {
        {"picture", {0, 0, 1240, 640}},         {"titleBanner", {16, 16, 420, 50}},
        {"presetPanel", {448, 16, 776, 50}},    {"presetLabel", {14, 8, 80, 34}},
        {"presetBox", {252, 8, 360, 34}},       {"mainPage", {16, 78, 128, 546}},
        {"intensityPage", {156, 78, 257, 546}}, {"glitchPage", {425, 78, 257, 546}},
        {"stereoPage", {694, 78, 257, 546}},    {"syncPage", {963, 78, 261, 546}},
        {"scanlines", {0, 0, 1240, 640}},
    };
    // expected.at throws if components() names something missing from the map, so a new component
    // cannot go unchecked.
    for (const auto& [name, component] : probe.components())
        EXPECT_EQ(component->getBounds(), expected.at(name)) << name;

    // Stacking: the overlay lies over everything.
    EXPECT_EQ(editor.getChildComponent(editor.getNumChildComponents() - 1),
              probe.components().back().second);
}

TEST(Editor, PageGridsLeaveGuttersAndEndFlush)
{
    DelayReverbProcessor processor;
    const auto specs = [](int n)
    {
        std::vector<ui::KnobSpec> list;
        for (int i = 0; i < n; ++i)
            list.push_back({"mix", "Mix", ui::KnobSpec{}.colour});
        return list;
    };

    // Eight cells in two columns on 400 x 434: a 34-pixel header, then rows every 100 pixels with
    // 92-pixel cells, leaving 8-pixel gutters; columns are 196 wide at x 0 and 204, and the last
    // row ends at 342 + 92 = 434, flush with the page.
    ui::KnobPage eight(processor.parameters, "T", juce::Colours::red, specs(8), 2, false);
    eight.setSize(400, 434);
    EXPECT_EQ(eight.getHeader().getBounds(), juce::Rectangle<int>(0, 0, 400, 34));
    const int ys[] = {42, 142, 242, 342};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(eight.getCells()[static_cast<size_t>(i)]->getBounds(),
                  juce::Rectangle<int>(i % 2 == 0 ? 0 : 204, ys[i / 2], 196, 92))
            << i;

    ui::KnobPage five(processor.parameters, "T", juce::Colours::red, specs(5), 1, true);
    five.setSize(128, 546);
    for (auto& cell : five.getCells())
        EXPECT_EQ(cell->getWidth(), 128);
    // The fifth row starts at 42 + 4 * 102 = 450; its height 94 is the 102-pixel pitch less the
    // 8-pixel gutter.
    EXPECT_EQ(five.getCells()[4]->getBounds(),
              juce::Rectangle<int>(0, 42 + 4 * 102, 128, 94)); // rowH = 512 / 5

    ui::KnobPage flat(processor.parameters, "T", juce::Colours::red, specs(6), 2, false);
    // Too short for its header: the header takes all 30 pixels and every cell collapses to zero
    // height.
    flat.setSize(300, 30);
    EXPECT_EQ(flat.getHeader().getHeight(), 30);
    for (auto& cell : flat.getCells())
        EXPECT_EQ(cell->getHeight(), 0);
}

TEST(Editor, CellsWordTheirValues)
{
    struct Case
    {
        ui::KnobSpec spec;
        double value;
        const char* text;
    };
    const ui::KnobSpec onOff{"tempoSync", "Sync", {}, false, false, {"OFF", "ON"}};
    const ui::KnobSpec percent{"mix", "Mix", {}};
    const ui::KnobSpec unit{"mix", "Time", {}, false, false, {}, "ms"};
    // Two-name knobs switch between 0.4 and 0.6 and pin values out of range to an end name;
    // percent multiplies by 100 without clamping, so 2.0 reads "200%"; a unit rounds to whole
    // numbers, 12.4 giving "12 ms".
    const Case cases[] = {{onOff, 0.0, "OFF"},    {onOff, 0.4, "OFF"},   {onOff, 0.6, "ON"},
                          {onOff, 1.0, "ON"},     {onOff, -3.0, "OFF"},  {onOff, 7.0, "ON"},
                          {percent, 0.0, "0%"},   {percent, 0.5, "50%"}, {percent, 1.0, "100%"},
                          {percent, 2.0, "200%"}, {unit, 12.4, "12 ms"}};
    for (const auto& c : cases)
        EXPECT_EQ(ui::makeValueText(c.spec)(c.value), c.text) << c.value;

    DelayReverbProcessor processor;
    DelayReverbEditor editor(processor);
    EditorProbe probe{editor};
    auto* width = findCell(probe, "WIDTH");
    ASSERT_NE(width, nullptr);
    // WIDTH shows 100% at its default yet its level is 0.5, so level is the knob's position in its
    // range, not the shown number.
    EXPECT_EQ(width->getSlider()->getTextFromValue(width->getSlider()->getValue()), "100%");
    EXPECT_FLOAT_EQ(width->level(), 0.5f);
    // The stepped DIVISION knob words value 2.0 as "1/8".
    EXPECT_EQ(findCell(probe, "DIVISION")->getSlider()->getTextFromValue(2.0), "1/8");
    EXPECT_EQ(probe.mainPage().getCells().front()->getLabel().getText(), "MIX");
    EXPECT_EQ(probe.mainPage().getCells().front()->getLabel().findColour(juce::Label::textColourId),
              ui::phosphorColour);
}

namespace
{
// Types into the knob's own text box, as a user does, and presses Return.
} // namespace

// Text typed into a knob's box means what the box shows: for every cell, the
// words for a spread of values read back as those values, and the forms a
// user types (with or without "%", names in any case) mean what they say.
TEST(Editor, TypedValuesMeanWhatTheKnobShows)
{
    DelayReverbProcessor processor;
    DelayReverbEditor editor(processor);
    EditorProbe probe{editor};
    int cells = 0;
    for (auto* page : probe.pages())
        for (auto& cell : page->getCells())
        {
            auto& knob = *cell->getSlider();
            const auto range = knob.getRange();
            // The value read back may be snapped to a step. Moving the knob to the other end
            // before typing makes the typed text change the value, so a parse that does nothing
            // cannot pass; at fraction 0 the knob already sits at the start, hence the end.
            for (const double fraction : {0.0, 0.25, 0.5, 0.75, 1.0})
            {
                knob.setValue(range.getStart() + fraction * range.getLength(),
                              juce::sendNotificationSync);
                const double value = knob.getValue();
                const auto shown = knob.getTextFromValue(value);
                knob.setValue(fraction > 0.0 ? range.getStart() : range.getEnd(),
                              juce::sendNotificationSync);
                typeInto(knob, shown);
                EXPECT_EQ(knob.getValue(), value)
                    << cell->getLabel().getText() << " typed as " << shown;
            }
            ++cells;
        }
    // Twenty-four cells over the five pages.
    EXPECT_EQ(cells, 24);

    struct Typed
    {
        const char* cell;
        const char* text;
        const char* id;
        float value;
    };
    // Bare numbers mean percent ("60" gives 0.6); out-of-range entries clamp ("250%" to 1.0, "-4"
    // to 0.0) except on WIDTH, whose range reaches 1.5; names map to step indices ("1/4" to 3, "1
    // bar" to 5, "1/8." to 1) and match in any case ("on", "Off").
    const Typed typed[] = {
        {"MIX", "60", "mix", 0.6f},
        {"MIX", "60%", "mix", 0.6f},
        {"MIX", " 35 % ", "mix", 0.35f},
        {"MIX", "250%", "mix", 1.0f},
        {"MIX", "-4", "mix", 0.0f},
        {"WIDTH", "150%", "width", 1.5f},
        {"WIDTH", "150", "width", 1.5f},
        {"DIVISION", "1/4", "division", 3.0f},
        {"DIVISION", "1 bar", "division", 5.0f},
        {"DIVISION", "1/8.", "division", 1.0f},
        {"PATTERN", "offbeat", "rhythmPattern", 1.0f},
        {"SYNC", "on", "tempoSync", 1.0f},
        {"SYNC", "Off", "tempoSync", 0.0f},
    };
    for (const auto& t : typed)
    {
        // Each caption here must exist, as findCell's result is dereferenced unchecked.
        typeInto(*findCell(probe, t.cell)->getSlider(), t.text);
        EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue(t.id)->load(), t.value)
            << t.cell << " typed as '" << t.text << "'";
    }

    // Text that means nothing leaves the value as it was.
    using CellAndId = std::pair<const char*, const char*>;
    for (const auto& [cell, id] : {CellAndId{"MIX", "mix"}, CellAndId{"DIVISION", "division"}})
    {
        const float before = processor.parameters.getRawParameterValue(id)->load();
        typeInto(*findCell(probe, cell)->getSlider(), "loud");
        EXPECT_EQ(processor.parameters.getRawParameterValue(id)->load(), before) << cell;
    }
}

// The cell's record of the level it last painted.
struct KnobCellProbe
{
    // Starts at -1, outside any level, so a cell's first tick always differs from it and repaints.
    static float lastValue(const ui::KnobCell& cell) { return cell.lastValue; }
};

TEST(Editor, CellRepaintsOnlyWhenItsLevelMoves)
{
    DelayReverbProcessor processor;
    // A lone cell on the processor's parameters, with no editor around it.
    ui::KnobCell cell(processor.parameters, {"width", "Width", ui::stereoColour});
    EXPECT_EQ(KnobCellProbe::lastValue(cell), -1.0f);

    cell.timerCallback(); // the first tick always repaints
    EXPECT_FLOAT_EQ(KnobCellProbe::lastValue(cell), 0.5f);

    cell.timerCallback(); // nothing moved: no repaint
    EXPECT_FLOAT_EQ(KnobCellProbe::lastValue(cell), 0.5f);

    // For WIDTH the level is half the value, so 1.004 gives 0.502; a move of 0.002 is already
    // enough for a repaint.
    cell.getSlider()->setValue(1.004); // level moves by 0.002
    cell.timerCallback();
    EXPECT_FLOAT_EQ(KnobCellProbe::lastValue(cell), 0.502f);

    // The fourth field set makes a toggle cell: getToggle gives its button, its level is 0 or 1,
    // and switching it writes the parameter.
    ui::KnobCell toggle(processor.parameters, {"freeze", "Freeze", ui::glitchColour, true});
    EXPECT_EQ(toggle.level(), 0.0f);
    toggle.getToggle()->setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(toggle.level(), 1.0f);
    EXPECT_EQ(processor.parameters.getRawParameterValue("freeze")->load(), 1.0f);
}

TEST(Editor, ControlsAndParametersFollowEachOther)
{
    DelayReverbProcessor processor;
    // Set before the editor exists, so the preset box must pick it up when it is built.
    setPlainValue(processor, "preset", 9);
    HostEdits host;
    processor.addListener(&host);
    {
        DelayReverbEditor editor(processor);
        EditorProbe probe{editor};
        EXPECT_EQ(probe.presetBox().getText(), "Sunken Bell (Dark)");

        // Turning a knob writes its parameter and tells the host.
        auto* feedback = findCell(probe, "FEEDBACK")->getSlider();
        feedback->setValue(0.25, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("feedbackAmt")->load(), 0.25f);
        EXPECT_TRUE(host.changed.contains("feedbackAmt"));

        // Host automation and a state restore move the knobs.
        setPlainValue(processor, "echoAmt", 0.4f);
        EXPECT_DOUBLE_EQ(findCell(probe, "ECHO")->getSlider()->getValue(), 0.4f);

        juce::MemoryBlock state;
        DelayReverbProcessor other;
        setPlainValue(other, "width", 1.75f);
        other.getStateInformation(state);
        // A state from another processor, restored into this one, moves the open editor's knob
        // without rebuilding it.
        processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        EXPECT_NEAR(findCell(probe, "WIDTH")->getSlider()->getValue(), 1.75, 1e-6);

        // Picking a voicing sets the preset and moves no knob.
        const auto knobsBefore = findCell(probe, "ECHO")->getSlider()->getValue();
        // Item index 4 becomes preset value 4.0: the list's order follows the parameter's values.
        probe.presetBox().setSelectedItemIndex(4, juce::sendNotificationSync);
        EXPECT_EQ(processor.parameters.getRawParameterValue("preset")->load(), 4.0f);
        EXPECT_EQ(findCell(probe, "ECHO")->getSlider()->getValue(), knobsBefore);

        // No control of the editor is bound to "freeze".
        host.changed.clear();
        for (auto* page : probe.pages())
            for (auto& cell : page->getCells())
                if (auto* slider = cell->getSlider())
                {
                    // Sweeping every slider from minimum to maximum touches each bound parameter;
                    // toggle cells have no slider and are skipped.
                    slider->setValue(slider->getMinimum(), juce::sendNotificationSync);
                    slider->setValue(slider->getMaximum(), juce::sendNotificationSync);
                }
        EXPECT_FALSE(host.changed.contains("freeze"));
        EXPECT_EQ(processor.parameters.getRawParameterValue("freeze")->load(), 0.0f);
        // Twenty-four distinct parameter IDs must reach the host, and freeze must not be one of
        // them.
        EXPECT_EQ(host.changed.size(), 24);
    }
    processor.removeListener(&host);
}

TEST(Editor, ClicksPassThroughTheOverlayToTheKnobs)
{
    DelayReverbProcessor processor;
    DelayReverbEditor editor(processor);
    // getComponentAt finds nothing in a component that is not visible, so the editor is shown
    // first.
    editor.setVisible(true);
    EditorProbe probe{editor};
    int knobs = 0;
    for (auto* page : probe.pages())
        for (auto& cell : page->getCells())
        {
            auto* slider = cell->getSlider();
            const auto centre = editor.getLocalPoint(slider, slider->getLocalBounds().getCentre());
            // The topmost hit at each knob's centre must be the slider itself, so the overlay
            // stacked above must let the click through.
            EXPECT_EQ(editor.getComponentAt(centre), slider) << cell->getLabel().getText();
            ++knobs;
        }
    EXPECT_EQ(knobs, 24);
    const auto boxCentre =
        editor.getLocalPoint(&probe.presetBox(), probe.presetBox().getLocalBounds().getCentre());
    auto* hit = editor.getComponentAt(boxCentre);
    // The preset box may answer with a child of its own, so a hit on a child also counts.
    EXPECT_TRUE(hit == &probe.presetBox() || probe.presetBox().isParentOf(hit));
}

TEST(Editor, OpensAndClosesRepeatedly)
{
    DelayReverbProcessor processor;
    for (int i = 0; i < 50; ++i)
    {
        // Every round registers a new active editor, which must clear itself from the processor
        // when destroyed.
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(processor.getActiveEditor(), editor.get());
        EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 1240, 640));
        editor.reset();
        EXPECT_EQ(processor.getActiveEditor(), nullptr);
    }
}

namespace
{

// Compares exact pixel colours over a's size; callers check both images are the same size.
int differingPixels(const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return differing;
}

// A seed whose first draw shows the overlay's band.
juce::int64 seedShowingTheBand()
{
    // Takes the lowest seed from 1 upward whose first nextFloat falls below 0.04, so the result is
    // the same on every run.
    juce::int64 seed = 1;
    while (juce::Random(seed).nextFloat() >= 0.04f)
        ++seed;
    return seed;
}
} // namespace

// Zoom scales the window and everything in it; at 100 % the drawing is the
// specified one, pixel for pixel; a choice from the menu holds for every new
// editor.
TEST(Editor, ZoomScalesTheWholeWindowAndIsKept)
{
    const ScratchHome home; // the kept zoom goes to a scratch settings file
    DelayReverbProcessor processor;
    {
        DelayReverbEditor editor(processor);
        EXPECT_FLOAT_EQ(editor.getZoom(), 1.0f);
        // At every zoom step the overlay, the last child, covers the whole window in editor
        // coordinates, so it scales with everything else.
        for (const float zoom : ui::ZoomSetting::steps)
        {
            editor.setZoom(zoom);
            EXPECT_EQ(editor.getWidth(), juce::roundToInt(1240 * zoom)) << zoom;
            EXPECT_EQ(editor.getHeight(), juce::roundToInt(640 * zoom)) << zoom;
            const auto scanlines = editor.getChildren().getLast();
            EXPECT_EQ(editor.getLocalArea(scanlines, scanlines->getLocalBounds()),
                      editor.getLocalBounds())
                << zoom;
        }

        // The scanline overlay flashes a band across one paint in 25: among a
        // few pictures, one without it is the specified one, pixel for pixel.
        editor.setZoom(1.0f);
        const auto specified =
            juce::ImageFileFormat::loadFrom(juce::File(VANTRELFX_SOURCE_DIR "/docs/editor.png"));
        ASSERT_TRUE(specified.isValid());
        int fewestDiffering = std::numeric_limits<int>::max();
        // Up to eight snapshots, stopping at the first exact match; each paint draws the overlay
        // again, so most should leave the band out.
        for (int attempt = 0; attempt < 8 && fewestDiffering > 0; ++attempt)
        {
            const auto drawn = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
            ASSERT_EQ(drawn.getBounds(), specified.getBounds());
            fewestDiffering = std::min(fewestDiffering, differingPixels(drawn, specified));
        }
        EXPECT_EQ(fewestDiffering, 0);

        const int zoom150 = menuItemId(editor.createContextMenu(), "150 %");
        ASSERT_NE(zoom150, 0);
        // The choice passes through the menu handler as a click would and is written to the
        // scratch settings, so the next editor opens at 1.5, 1240 * 1.5 = 1860 wide.
        editor.handleContextMenu(zoom150);
    }
    {
        DelayReverbEditor editor(processor);
        EXPECT_FLOAT_EQ(editor.getZoom(), 1.5f);
        EXPECT_EQ(editor.getWidth(), 1860);
        EXPECT_TRUE(menuItems(editor.createContextMenu()).contains("150 % [x]"));
    }
}

// The widgets under the overlay and the vignette are kept as an image. A frame
// drawn from them, after the host has moved a knob and with the title torn
// and the band on show, is the frame drawn afresh, pixel for pixel, at every
// zoom and at display scales that make the images larger than the editor.
TEST(Editor, CachedFramesAreTheFramesDrawnAfresh)
{
    // Pairs of zoom and snapshot scale; a scale above 1 renders the image larger than the editor.
    for (const auto& [zoom, scale] :
         {std::pair{1.0f, 1.0f}, std::pair{0.75f, 1.0f}, std::pair{1.25f, 1.0f},
          std::pair{2.0f, 1.0f}, std::pair{1.0f, 2.0f}, std::pair{1.5f, 1.25f},
          std::pair{1.25f, 1.25f}, std::pair{0.75f, 1.25f}})
    {
        DelayReverbProcessor processor;
        DelayReverbEditor editor(processor);
        EditorProbe probe{editor};
        editor.setZoom(zoom);
        // An uncached frame drops the picture's cached image, forcing a fresh draw; both
        // generators are reseeded each time so the band and the tearing come out the same in every
        // frame.
        const auto frame = [&](bool cached)
        {
            if (!cached)
                probe.picture().setCachedComponentImage(nullptr);
            probe.overlayRandom().setSeed(seedShowingTheBand());
            probe.titleRandom().setSeed(42);
            return editor.createComponentSnapshot(editor.getLocalBounds(), true, scale);
        };
        const auto opened = frame(true);

        // The knob's cell is drawn again at its next tick.
        setPlainValue(processor, "feedbackAmt", 0.77f);
        // The cell's tick is called by hand, so the cached image must be redrawn for the frame to
        // change.
        findCell(probe, "FEEDBACK")->timerCallback();
        const auto moved = frame(true);
        EXPECT_GT(differingPixels(moved, opened), 0) << zoom << " x " << scale;

        // Calm ticks draw nothing; the tick that ends a burst draws the calm
        // title again.
        probe.glitchTitle(3);
        EXPECT_GT(differingPixels(frame(true), moved), 0) << zoom << " x " << scale;
        juce::Image calm;
        for (int tick = 0; tick < 3; ++tick) // a frame drawn after each, as the window would
        {
            probe.title().timerCallback();
            calm = frame(true);
        }
        // After the three ticks the title must be calm and the frame equal the one before the
        // burst, so the cache was redrawn when the burst ended.
        EXPECT_EQ(differingPixels(calm, moved), 0) << zoom << " x " << scale;

        probe.glitchTitle(3);
        const auto cached = frame(true);
        const auto fresh = frame(false);
        ASSERT_EQ(cached.getBounds(), fresh.getBounds());
        // The final check: torn title and band on show, cached against freshly drawn.
        EXPECT_EQ(differingPixels(cached, fresh), 0) << zoom << " x " << scale;
    }
}

TEST(Editor, ContextMenuOffersPresetsComparisonAndZoom)
{
    DelayReverbProcessor processor;
    DelayReverbEditor editor(processor);
    const auto items = menuItems(editor.createContextMenu());
    // Both factory and user preset sections appear; with nothing saved the user section shows
    // "(none saved yet)", and zoom 100 % is ticked by default.
    for (const char* item :
         {"Undo", "Redo", "Save preset...", "Factory sounds", "Echo", "Tape Ping-Pong", "Lo-fi",
          "Worn Cassette", "User presets", "(none saved yet)", "Compare A/B (A is live)",
          "Copy A to B", "Copy B to A", "Zoom", "75 %", "100 % [x]", "200 %"})
        EXPECT_TRUE(items.contains(item)) << item << " in " << items.joinIntoString(", ");

    // Choosing the compare item swaps which side is live, and the menu's wording follows.
    editor.handleContextMenu(menuItemId(editor.createContextMenu(), "Compare A/B (A is live)"));
    EXPECT_TRUE(menuItems(editor.createContextMenu()).contains("Compare A/B (B is live)"));
}

// A double-click returns a knob to its default, the wheel moves it by 1 % (0.1 %
// with Shift), a drag with Shift moves it far less than a plain drag; each is a
// gesture the host sees.
TEST(Editor, KnobsHaveTheHabitsOfTheField)
{
    DelayReverbProcessor processor;
    DelayReverbEditor editor(processor);
    EditorProbe probe{editor};
    auto* knob = findCell(probe, "FEEDBACK")->getSlider();
    auto* parameter = processor.parameters.getParameter("feedbackAmt");
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        int begun = 0;
        void parameterValueChanged(int, float) override {}
        // Counts only gesture starts, one per user action the host sees.
        void parameterGestureChanged(int, bool starting) override { begun += starting ? 1 : 0; }
    } gestures;
    parameter->addListener(&gestures);

    knob->setValue(0.3, juce::sendNotificationSync);
    const auto centre = knob->getLocalBounds().getCentre().toFloat();
    // FEEDBACK's default is 1.0; the double-click moves it there from 0.3 in one gesture.
    knob->mouseDoubleClick(mouseEvent(*knob, centre, {}, 2));
    EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("feedbackAmt")->load(), 1.0f);
    EXPECT_EQ(gestures.begun, 1);

    knob->setValue(0.5, juce::sendNotificationSync);
    // Upward wheel 0.2 adds 0.01 (0.5 to 0.51), with Shift 0.001 (to 0.511), downward takes 0.01
    // (to 0.501); each move is its own gesture, giving 1 + 3 = 4.
    juce::MouseWheelDetails wheel{0.0f, 0.2f, false, false, false};
    knob->mouseWheelMove(mouseEvent(*knob, centre, {}), wheel);
    EXPECT_NEAR(knob->getValue(), 0.51, 1e-6);
    knob->mouseWheelMove(mouseEvent(*knob, centre, juce::ModifierKeys::shiftModifier), wheel);
    EXPECT_NEAR(knob->getValue(), 0.511, 1e-6);
    wheel.deltaY = -0.2f;
    knob->mouseWheelMove(mouseEvent(*knob, centre, {}), wheel);
    EXPECT_NEAR(knob->getValue(), 0.501, 1e-6);
    EXPECT_EQ(gestures.begun, 4);
    EXPECT_NEAR(processor.parameters.getRawParameterValue("feedbackAmt")->load(), 0.501, 1e-6);

    auto* division = findCell(probe, "DIVISION")->getSlider();
    // On the stepped DIVISION knob the downward wheel must land on the whole step 1.0, not a 1 %
    // move.
    division->mouseWheelMove(mouseEvent(*division, centre, {}), wheel);
    EXPECT_EQ(processor.parameters.getRawParameterValue("division")->load(), 1.0f);

    // Drags 40 pixels upward in ten 4-pixel steps from 0.5 and returns the change; a Shift drag
    // must move less than a quarter of a plain one.
    const auto dragBy = [&](juce::ModifierKeys mods)
    {
        knob->setValue(0.5, juce::sendNotificationSync);
        knob->mouseDown(mouseEvent(*knob, centre, mods));
        for (int step = 1; step <= 10; ++step)
            knob->mouseDrag(mouseEvent(*knob, centre.translated(0.0f, -4.0f * step), mods));
        knob->mouseUp(mouseEvent(*knob, centre.translated(0.0f, -40.0f), mods));
        return knob->getValue() - 0.5;
    };
    const double plain = dragBy({});
    const double fine = dragBy(juce::ModifierKeys::shiftModifier);
    EXPECT_GT(plain, 0.05);
    EXPECT_GT(fine, 0.0);
    EXPECT_LT(fine, plain / 4.0);
    parameter->removeListener(&gestures);
}
