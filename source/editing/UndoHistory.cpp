/*
 * Builds undo steps from parameter gestures and Step scopes. The first of either to open snapshots
 * every value, and the last of both to close stores the values that changed. The history holds at
 * most capacity steps. Undo and redo move the newest entry between the two lists and replay it
 * with applying set, so the gestures they cause are not recorded.
 */
#include "editing/UndoHistory.h"

UndoHistory::UndoHistory(juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        parameters.push_back(parameter);
        parameter->addListener(this);
    }
    touched.assign(parameters.size(), false);
}

UndoHistory::~UndoHistory()
{
    for (auto* parameter : parameters)
        parameter->removeListener(this);
}

UndoHistory::Step::Step(UndoHistory& h, const juce::String& name, Replay replay) : history(h)
{
    // The post-increment tests the count as it was before this Step. A nested Step, or one opened
    // during a gesture, joins the step already being gathered, and its own name and replay are
    // dropped.
    if (history.openSteps++ == 0 && history.openGestures == 0)
        history.begin(name, std::move(replay));
}

UndoHistory::Step::~Step()
{
    // A Step that closes while gestures are still open leaves finishing to the last gesture end,
    // which then keeps only the touched parameters.
    if (--history.openSteps == 0 && history.openGestures == 0)
        history.finish(false);
}

void UndoHistory::begin(const juce::String& name, Replay replay)
{
    pendingName = name;
    pendingReplay = std::move(replay);
    pendingBefore = parameterMoves::currentValues(parameters);
    std::fill(touched.begin(), touched.end(), false);
}

// A gesture step keeps only the parameters its gestures touched, so that
// automation moving another one meanwhile is not undone with it.
void UndoHistory::finish(bool onlyTouched)
{
    Entry entry{pendingName, {}, std::move(pendingReplay)};
    const auto now = parameterMoves::currentValues(parameters);
    for (size_t i = 0; i < parameters.size(); ++i)
        if ((!onlyTouched || touched[i]) && !juce::exactlyEqual(pendingBefore[i], now[i]))
            entry.changes.push_back({i, pendingBefore[i], now[i]});
    // An A/B switch between equal slots changes no value, but still the slot.
    if (entry.changes.empty() && !entry.replay)
        return;

    undoSteps.push_back(std::move(entry));
    // Past capacity the oldest step is dropped, and any new step discards the redo list.
    if (undoSteps.size() > capacity)
        undoSteps.pop_front();
    redoSteps.clear();
}

void UndoHistory::parameterGestureChanged(int index, bool starting)
{
    // The applying flag keeps the gestures of undo and redo out of the history; an index outside
    // the list is ignored.
    if (applying || !juce::MessageManager::existsAndIsCurrentThread() ||
        !juce::isPositiveAndBelow(index, static_cast<int>(parameters.size())))
        return;

    const auto slot = static_cast<size_t>(index);
    if (starting)
    {
        if (openGestures++ == 0 && openSteps == 0)
            begin(parameters[slot]->getName(64));
        touched[slot] = true;
    }
    else if (openGestures > 0 && --openGestures == 0 && openSteps == 0)
    {
        finish(true);
    }
}

void UndoHistory::apply(const Entry& entry, bool forward)
{
    const juce::ScopedValueSetter<bool> quiet(applying, true);
    if (entry.replay)
    {
        entry.replay(forward);
        return;
    }
    std::vector<std::pair<size_t, float>> targets;
    for (const auto& change : entry.changes)
        targets.emplace_back(change.index, forward ? change.after : change.before);
    parameterMoves::moveTogether(parameters, targets);
}

// A step moves from one list to the other as it is undone or redone; not
// while an edit is still being gathered.
void UndoHistory::replay(std::deque<Entry>& from, std::deque<Entry>& to, bool forward)
{
    if (from.empty() || openGestures > 0 || openSteps > 0)
        return;
    apply(from.back(), forward);
    to.push_back(std::move(from.back()));
    from.pop_back();
}

void UndoHistory::undo()
{
    replay(undoSteps, redoSteps, false);
}

void UndoHistory::redo()
{
    replay(redoSteps, undoSteps, true);
}
