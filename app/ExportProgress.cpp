#include "ExportProgress.h"

#include "CPaneProgress.h"
#include "StageProgress.h"

#include <utility>

namespace {
ExportProgress::Observer observer;
}

ExportProgress::ExportProgress(const std::wstring& text, bool cancelEnabled, int lower, int upper, int step)
    : m_pane(openStage(observer, text, cancelEnabled, lower, upper, step)), m_text(text), m_cancelEnabled(cancelEnabled)
{
}

ExportProgress::~ExportProgress() = default;

int ExportProgress::SetStep(int step) { return m_pane ? m_pane->SetStep(step) : 0; }
int ExportProgress::StepIt() { return m_pane ? m_pane->StepIt() : 0; }
int ExportProgress::SetPos(int position) { return m_pane ? m_pane->SetPos(position) : 0; }

void ExportProgress::SetRange(int lower, int upper)
{
    if (m_pane)
        m_pane->SetRange(lower, upper);
}

void ExportProgress::SetText(const wchar_t* text)
{
    if (m_pane)
        m_pane->SetText(text);
}

int ExportProgress::IsCancelled()
{
    if (observer)
        return observer(m_text, m_asked++) && m_cancelEnabled;
    return m_pane && m_cancelEnabled && m_pane->IsCancelled() != 0;
}

ExportProgress::Observer ExportProgress::setObserver(Observer newObserver)
{
    return std::exchange(observer, std::move(newObserver));
}
