#include "ExportProgress.h"

#include "CPaneProgress.h"

namespace {

ExportProgress::Observer observer;

// The main frame's progress pane and the pane that shows the job's icon.
constexpr int kProgressPane = 1;
constexpr int kIconPane = 0;

} // namespace

ExportProgress::ExportProgress(const std::wstring& text, bool cancelEnabled, int lower, int upper, int step)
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
    Observer previous = std::move(observer);
    observer = std::move(newObserver);
    return previous;
}
