/*
 * Checks the processor's undo history through the editor: each kind of edit adds one named step
 * that Ctrl+Z reverses and Ctrl+Shift+Z or Ctrl+Y replays to the exact normalised values, host
 * automation stays out, and the history is bounded and owned by the processor rather than the
 * editor. `Session` builds a processor and editor with a few parameters moved outside any gesture,
 * and `normalisedValues` snapshots every parameter so before and after compare in full.
 */
#include "EditorHelpers.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
std::vector<float> normalisedValues(DelayReverbProcessor& processor)
{
    // Values in `getParameters` order, so two snapshots compare parameter by parameter and any one
    // changed makes them differ.
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

bool press(DelayReverbEditor& editor, juce::juce_wchar key, juce::ModifierKeys::Flags mods)
{
    // commandModifier is added to every key, so 'z' alone is the undo shortcut; the result is
    // whether the editor took the key.
    return editor.keyPressed(juce::KeyPress(key, juce::ModifierKeys::commandModifier | mods, 0));
}

// An editor on a processor whose knobs stand away from their defaults, set
// as automation would set them (so not in the history).
struct Session
{
    // Declared first, so it is constructed before and destroyed after the processor and editor
    // below, since members go in declaration order.
    const ScratchHome home;
    DelayReverbProcessor processor;
    DelayReverbEditor editor{processor};
    EditorProbe probe{editor};

    Session()
    {
        // Outside any gesture, so these are not history steps; undo later returns to them, as to
        // feedback 0.4 in the automation test.
        setPlainValue(processor, "feedbackAmt", 0.4f);
        setPlainValue(processor, "echoAmt", 0.6f);
        setPlainValue(processor, "mix", 0.7f);
    }

    juce::Slider& knob(const char* caption) { return *findCell(probe, caption)->getSlider(); }
    UndoHistory& history() { return processor.undoHistory; }
};
} // namespace

// Every kind of edit the editor makes is one step, named in the menu; Ctrl+Z
// brings back exactly the values before it, Ctrl+Shift+Z or Ctrl+Y exactly
// those after it.
TEST(Undo, EachEditIsOneStepUndoneAndRedoneExactly)
{
    struct Case
    {
        const char* edit;
        const char* stepName;
        std::function<void(Session&)> make;
    };
    const Case cases[] = {
        {"knob drag", "Feedback",
         [](Session& s)
         {
             auto& knob = s.knob("FEEDBACK");
             const auto centre = knob.getLocalBounds().getCentre().toFloat();
             knob.mouseDown(mouseEvent(knob, centre, {}));
             // Ten drags of 4 px upward, 40 px in all, with the release at the last point: one
             // mouse-down to mouse-up gesture.
             for (int step = 1; step <= 10; ++step)
                 knob.mouseDrag(mouseEvent(knob, centre.translated(0.0f, -4.0f * step), {}));
             knob.mouseUp(mouseEvent(knob, centre.translated(0.0f, -40.0f), {}));
         }},
        {"wheel notch", "Echo",
         [](Session& s)
         {
             auto& knob = s.knob("ECHO");
             knob.mouseWheelMove(mouseEvent(knob, knob.getLocalBounds().getCentre().toFloat(), {}),
                                 {0.0f, 0.2f, false, false, false});
         }},
        {"double-click to default", "Mix",
         [](Session& s)
         {
             auto& knob = s.knob("MIX");
             knob.mouseDoubleClick(
                 mouseEvent(knob, knob.getLocalBounds().getCentre().toFloat(), {}, 2));
         }},
        {"typed value", "Width", [](Session& s) { typeInto(s.knob("WIDTH"), "150%"); }},
        {"voicing", "Preset",
         [](Session& s)
         { s.probe.presetBox().setSelectedItemIndex(6, juce::sendNotificationSync); }},
        {"A/B switch", "A/B switch",
         [](Session& s)
         {
             s.editor.handleContextMenu(
                 menuItemId(s.editor.createContextMenu(), "Compare A/B (A is live)"));
         }},
        {"copy onto the live slot", "Copy B to A",
         [](Session& s)
         { s.editor.handleContextMenu(menuItemId(s.editor.createContextMenu(), "Copy B to A")); }},
        {"factory sound loaded", "Load \"Tape Ping-Pong\"",
         [](Session& s) {
             s.editor.handleContextMenu(menuItemId(s.editor.createContextMenu(), "Tape Ping-Pong"));
         }},
        {"user preset loaded", "Load \"Night Drive\"",
         [](Session& s)
         { s.editor.handleContextMenu(menuItemId(s.editor.createContextMenu(), "Night Drive")); }},
    };

    for (const auto& c : cases)
    {
        Session s;
        // B holds other values, and a saved preset too.
        s.processor.abCompare.toggle();
        setPlainValue(s.processor, "bounce", 0.1f);
        ASSERT_TRUE(UserPresets().save("Night Drive", s.processor.parameters).isEmpty());
        s.processor.abCompare.toggle();
        setPlainValue(s.processor, "glitch", 0.9f);
        // Counted after the setup, so the check below sees only what the edit itself adds,
        // whatever the setup put in the history.
        const auto steps = s.history().undoSize();

        const auto before = normalisedValues(s.processor);
        c.make(s);
        const auto after = normalisedValues(s.processor);
        // An edit that changed nothing would let the undo and redo checks pass without testing
        // anything.
        ASSERT_NE(before, after) << c.edit;
        ASSERT_EQ(s.history().undoSize(), steps + 1) << c.edit;
        EXPECT_TRUE(
            menuItems(s.editor.createContextMenu()).contains(juce::String("Undo ") + c.stepName))
            << c.edit << ": " << menuItems(s.editor.createContextMenu()).joinIntoString(", ");

        EXPECT_TRUE(press(s.editor, 'z', {}));
        EXPECT_EQ(normalisedValues(s.processor), before) << c.edit;
        EXPECT_TRUE(
            menuItems(s.editor.createContextMenu()).contains(juce::String("Redo ") + c.stepName))
            << c.edit;

        EXPECT_TRUE(press(s.editor, 'z', juce::ModifierKeys::shiftModifier));
        EXPECT_EQ(normalisedValues(s.processor), after) << c.edit;
        // Undone again so Ctrl+Y has a step to redo; the size staying at steps + 1 shows undo and
        // redo move steps and add none.
        press(s.editor, 'z', {});
        EXPECT_TRUE(press(s.editor, 'y', {}));
        EXPECT_EQ(normalisedValues(s.processor), after) << c.edit;
        EXPECT_EQ(s.history().undoSize(), steps + 1) << c.edit;
    }
}

// Host automation never enters the history, not even while a knob is being
// dragged; and an undo applies its values as gestures the host records.
TEST(Undo, AutomationStaysOutAndUndoIsAHostGesture)
{
    Session s;
    auto* feedback = s.processor.parameters.getParameter("feedbackAmt");
    auto* width = s.processor.parameters.getParameter("width");
    width->setValueNotifyingHost(0.2f);
    EXPECT_FALSE(s.history().canUndo());

    feedback->beginChangeGesture();
    feedback->setValueNotifyingHost(0.9f);
    // A different parameter moved during the feedback gesture does not join the step, so there is
    // one step and undo leaves width alone.
    width->setValueNotifyingHost(0.8f); // the automation lane moves on meanwhile
    feedback->endChangeGesture();
    ASSERT_EQ(s.history().undoSize(), 1u);

    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        int begun = 0, ended = 0;
        void parameterValueChanged(int, float) override {}
        void parameterGestureChanged(int, bool starting) override
        {
            (starting ? begun : ended) += 1;
        }
    } gestures;
    // Listening only across the undo, so the counts show it wrapped its change in exactly one
    // begin and one end.
    feedback->addListener(&gestures);
    s.history().undo();
    feedback->removeListener(&gestures);

    EXPECT_FLOAT_EQ(s.processor.parameters.getRawParameterValue("feedbackAmt")->load(), 0.4f);
    EXPECT_FLOAT_EQ(width->getValue(), 0.8f); // the automation's value stays
    EXPECT_EQ(gestures.begun, 1);
    EXPECT_EQ(gestures.ended, 1);
    EXPECT_FALSE(s.history().canUndo()); // the undo itself is not a new step
    EXPECT_TRUE(s.history().canRedo());
}

// The history keeps the last hundred steps; a new edit after an undo drops
// what could have been redone; it outlives the editor.
TEST(Undo, HistoryIsBoundedAndBelongsToTheProcessor)
{
    DelayReverbProcessor processor;
    auto* mix = processor.parameters.getParameter("mix");
    const auto edit = [mix](int k)
    {
        mix->beginChangeGesture();
        mix->setValueNotifyingHost(static_cast<float>(k) / 200.0f);
        mix->endChangeGesture();
    };
    // Edit k sets mix to k/200; 150 edits exceed the capacity, so the oldest steps fall off.
    for (int k = 1; k <= 150; ++k)
        edit(k);
    EXPECT_EQ(processor.undoHistory.undoSize(), UndoHistory::capacity);

    {
        DelayReverbEditor editor(processor);
        // With a capacity of a hundred, undoing every kept step walks back to the value of edit
        // 50, 50/200; the editor is destroyed at the closing brace.
        for (size_t k = 0; k < UndoHistory::capacity; ++k)
            press(editor, 'z', {});
    }
    EXPECT_FLOAT_EQ(mix->getValue(), 50.0f / 200.0f);
    EXPECT_FALSE(processor.undoHistory.canUndo());

    DelayReverbEditor reopened(processor);
    EXPECT_TRUE(processor.undoHistory.canRedo());
    // With the undo side emptied, a new edit is the only step and clears the redo side that was
    // kept while no editor existed.
    edit(7);
    EXPECT_FALSE(processor.undoHistory.canRedo());
    EXPECT_EQ(processor.undoHistory.undoSize(), 1u);
}
