#pragma once

#include "editing/ParameterMoves.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <functional>
#include <vector>

// The editor's undo and redo. Every edit made in the editor reaches its
// parameters inside a host gesture, so a step is whatever moves between the
// first gesture opening and the last one closing (a knob drag from press to
// release, a wheel notch, a typed value); compound edits (a preset loaded, an
// A/B switch) are grouped by a Step. Host automation arrives without a
// gesture and never enters the history. Like the A/B pair it belongs to the
// processor and is not part of the saved state. Runs on the message thread;
// on any other thread it does nothing at all.
class UndoHistory : private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr size_t capacity = 100;

    explicit UndoHistory(juce::AudioProcessor& processor);
    ~UndoHistory() override;

    // Groups everything that moves while it lives into one step of this name.
    // A step that is more than its values (an A/B switch) gives the action
    // that undoes it (redo false) and does it again (redo true).
    using Replay = std::function<void(bool redo)>;
    class Step
    {
    public:
        Step(UndoHistory& history, const juce::String& name, Replay replay = {});
        ~Step();

    private:
        UndoHistory& history;
        JUCE_DECLARE_NON_COPYABLE(Step)
    };

    bool canUndo() const { return !undoSteps.empty(); }
    bool canRedo() const { return !redoSteps.empty(); }
    // What the next undo or redo would change: "Feedback", "Load \"Night Drive\"".
    juce::String undoName() const { return canUndo() ? undoSteps.back().name : juce::String(); }
    juce::String redoName() const { return canRedo() ? redoSteps.back().name : juce::String(); }
    size_t undoSize() const { return undoSteps.size(); }

    // Each change of the step is applied inside a gesture, so that the host
    // records it like any edit.
    void undo();
    void redo();

private:
    struct Change
    {
        size_t index;
        float before, after; // normalised
    };
    struct Entry
    {
        juce::String name;
        std::vector<Change> changes;
        Replay replay;
    };

    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int index, bool starting) override;

    void begin(const juce::String& name, Replay replay = {});
    void finish(bool onlyTouched);
    void apply(const Entry& entry, bool forward);
    void replay(std::deque<Entry>& from, std::deque<Entry>& to, bool forward);

    parameterMoves::Parameters parameters;
    std::deque<Entry> undoSteps, redoSteps;

    // The step being gathered.
    juce::String pendingName;
    Replay pendingReplay;
    std::vector<float> pendingBefore;
    std::vector<bool> touched;
    int openGestures = 0;
    int openSteps = 0;
    bool applying = false;
};
