#include "StageProgress.h"

#include "CPaneProgress.h"

namespace {

// The main frame's progress pane and the pane that shows the job's icon.
constexpr int kProgressPane = 1;
constexpr int kIconPane = 0;

} // namespace

std::unique_ptr<CPaneProgress> openStage(const StageObserver& observer, const std::wstring& text, bool cancelEnabled,
                                         int lower, int upper, int step)
{
    if (observer) {
        observer(text, -1);
        return nullptr;
    }
    auto pane = std::make_unique<CPaneProgress>(kProgressPane, kIconPane, text.c_str(), true);
    pane->enableCancel(cancelEnabled);
    pane->SetRange(lower, upper);
    pane->SetStep(step);
    return pane;
}
