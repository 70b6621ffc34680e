/*
 * Carries one export stage's progress calls to a status-bar pane, while keeping the text, range
 * and step count the observers need. The two file-scope observers are shared by every instance,
 * and each method falls back to them or to doing nothing when no pane is open.
 */
#include "ExportProgress.h"

#include "CPaneProgress.h"
#include "StageProgress.h"

#include <utility>

namespace {
ExportProgress::Observer observer;
ExportProgress::StepObserver stepObserver;
} // namespace

ExportProgress::ExportProgress(const std::wstring& text, bool cancelEnabled, int lower, int upper, int step)
    : m_pane(openStage(observer, text, cancelEnabled, lower, upper, step)), m_text(text),
      m_cancelEnabled(cancelEnabled), m_lower(lower), m_upper(upper)
{
}

ExportProgress::~ExportProgress() = default;

int ExportProgress::SetStep(int step) { return m_pane ? m_pane->SetStep(step) : 0; }

int ExportProgress::StepIt()
{
    ++m_steps;
    if (stepObserver)
        stepObserver(m_text, m_lower, m_upper, m_steps);
    return m_pane ? m_pane->StepIt() : 0;
}

int ExportProgress::SetPos(int position)
{
    // Keeps the step count relative to the range start: lower 10 and position 15 give 5 steps.
    m_steps = position - m_lower;
    return m_pane ? m_pane->SetPos(position) : 0;
}

void ExportProgress::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    if (m_pane)
        m_pane->SetRange(lower, upper);
}

void ExportProgress::SetText(const wchar_t* text)
{
    m_text = text;
    if (m_pane)
        m_pane->SetText(text);
    else if (observer)
        observer(m_text, -1);
}

int ExportProgress::IsCancelled()
{
    // An installed observer takes precedence over the pane and is asked even when cancelling is
    // disabled. It sees the count of earlier asks, but its answer only cancels when
    // m_cancelEnabled is set.
    if (observer)
        return observer(m_text, m_asked++) && m_cancelEnabled;
    return m_pane && m_cancelEnabled && m_pane->IsCancelled() != 0;
}

ExportProgress::Observer ExportProgress::setObserver(Observer newObserver)
{
    return std::exchange(observer, std::move(newObserver));
}

ExportProgress::StepObserver ExportProgress::setStepObserver(StepObserver newObserver)
{
    return std::exchange(stepObserver, std::move(newObserver));
}
