#include "LoadProgress.h"

#include "CPaneProgress.h"

namespace {

LoadProgress::Observer observer;

// The main frame's progress pane and the pane that shows the job's icon.
constexpr int kProgressPane = 1;
constexpr int kIconPane = 0;

} // namespace

LoadProgress::LoadProgress(const std::wstring& text, bool cancelEnabled, int lower, int upper, int step)
    : m_text(text), m_cancelEnabled(cancelEnabled)
{
    if (observer) {
        observer(m_text, -1);
        return;
    }
    m_pane = std::make_unique<CPaneProgress>(kProgressPane, kIconPane, m_text.c_str(), true);
    m_pane->enableCancel(cancelEnabled);
    m_pane->SetRange(lower, upper);
    m_pane->SetStep(step);
}

LoadProgress::~LoadProgress() { close(); }

namespace {
bool cancellingAll = false;
}

void LoadProgress::cancelAll(bool cancel)
{
    cancellingAll = cancel;
}

bool LoadProgress::stepCancelled()
{
    const int step = m_step++;
    if (cancellingAll && m_cancelEnabled)
        return true;
    if (observer)
        return observer(m_text, step) && m_cancelEnabled;
    if (!m_pane)
        return false;
    m_pane->StepIt();
    return m_cancelEnabled && m_pane->IsCancelled() != 0;
}

void LoadProgress::close()
{
    m_pane.reset();
}

LoadProgress::Observer LoadProgress::setObserver(Observer newObserver)
{
    Observer previous = std::move(observer);
    observer = std::move(newObserver);
    return previous;
}
