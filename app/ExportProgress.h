#pragma once
// The progress of one stage of an export: a status-bar progress pane, open
// from construction to destruction, handed to the exporter as its progress
// interface. Tests replace the pane by an observer that sees each stage's
// text and may cancel whenever the exporter asks.

#include "IPlgProgress.h"

#include <functional>
#include <memory>
#include <string>

class CPaneProgress;

class ExportProgress : public IPlgProgress {
public:
    // Told the stage's text when it opens (asked -1) and each time the
    // exporter asks whether to cancel, with the count of earlier asks;
    // true cancels.
    using Observer = std::function<bool(const std::wstring& text, int asked)>;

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

private:
    std::unique_ptr<CPaneProgress> m_pane;
    std::wstring m_text;
    bool m_cancelEnabled;
    int m_asked = 0;
};
