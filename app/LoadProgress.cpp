/*
 * Each stage opens through openStage with this file's single observer, so while a test observer is
 * installed m_pane stays null and each step goes to the observer instead of the pane. The flag set
 * by cancelAll is shared by every stage and overrides both for stages that allow cancelling.
 */
#include "LoadProgress.h"

#include "CPaneProgress.h"
#include "StageProgress.h"

#include <utility>

namespace {
LoadProgress::Observer observer;
}

LoadProgress::LoadProgress(const std::wstring& text, bool cancelEnabled, int lower, int upper, int step)
    : m_pane(openStage(observer, text, cancelEnabled, lower, upper, step)), m_text(text), m_cancelEnabled(cancelEnabled)
{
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
    // The index is taken before any check, so the observer sees 0, 1, 2 and on even when a step is
    // cancelled.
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
    return std::exchange(observer, std::move(newObserver));
}
