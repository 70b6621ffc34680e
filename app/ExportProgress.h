#pragma once
// The progress of one stage of an export: a status-bar progress pane, open
// from construction to destruction, handed to the exporter as its progress
// interface. Tests replace the pane by an observer that sees each stage's
// text and may cancel whenever the exporter asks, and may watch the steps.

#include "IPlgProgress.h"

#include <functional>
#include <memory>
#include <string>

class CPaneProgress;

class ExportProgress : public IPlgProgress {
public:
    // Told the stage's text when it opens or changes (asked -1) and each
    // time the exporter asks whether to cancel, with the count of earlier
    // asks; true cancels.
    using Observer = std::function<bool(const std::wstring& text, int asked)>;
    // Told after each step the text shown, the range and the steps taken
    // since the stage opened.
    using StepObserver = std::function<void(const std::wstring& text, int lower, int upper, int steps)>;

    ExportProgress(const std::wstring& text, bool cancelEnabled, int lower, int upper, int step);
    ~ExportProgress();
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

    int SetStep(int step) override;
    int StepIt() override;
    int SetPos(int position) override;
    void SetRange(int lower, int upper) override;
    void SetText(const wchar_t* text) override;
    int IsCancelled() override;

    // Installs the observer (empty restores the status-bar pane); returns
    // the previous one.
    static Observer setObserver(Observer observer);
    static StepObserver setStepObserver(StepObserver observer);

private:
    std::unique_ptr<CPaneProgress> m_pane;
    std::wstring m_text;
    bool m_cancelEnabled;
    int m_asked = 0;
    int m_lower;
    int m_upper;
    int m_steps = 0;
};
