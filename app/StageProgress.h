#pragma once
// What the load and export progresses share: opening one stage of a long
// job in the main frame's status-bar progress pane, or, while a test has
// installed an observer, telling the observer the stage's text instead.

#include <functional>
#include <memory>
#include <string>

class CPaneProgress;

// Told a stage's text and an index (-1 when the stage opens); true cancels.
using StageObserver = std::function<bool(const std::wstring& text, int index)>;

// Opens the stage: null when the observer is installed (it is told the text
// with -1), else the pane with the text, Cancel offered or not, the range
// and the step.
std::unique_ptr<CPaneProgress> openStage(const StageObserver& observer, const std::wstring& text, bool cancelEnabled,
                                         int lower, int upper, int step);
