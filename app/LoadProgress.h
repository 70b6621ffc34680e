#pragma once
// The progress of one stage of a load: a status-bar progress pane with its
// progress dialog, open from construction to close() or destruction, so
// that every way out of a stage closes it. Tests replace the pane by an
// observer that sees each stage's text and may cancel at any step.

#include <functional>
#include <memory>
#include <string>

class CPaneProgress;

class LoadProgress {
public:
    // Told the stage's text when it opens (step -1) and each step's index;
    // true cancels at that step.
    using Observer = std::function<bool(const std::wstring& text, int step)>;

    LoadProgress(const std::wstring& text, bool cancelEnabled, int lower, int upper, int step);
    ~LoadProgress();
    LoadProgress(const LoadProgress&) = delete;
    LoadProgress& operator=(const LoadProgress&) = delete;

    // Steps the progress; true when the user cancelled (only asked when
    // cancelling is enabled).
    bool stepCancelled();
    void close();

    // While set, every stage that can be cancelled is cancelled at its next
    // step, as if the user had asked (closing the program during a load).
    static void cancelAll(bool cancel);

    // Installs the observer (empty restores the status-bar pane); returns
    // the previous one.
    static Observer setObserver(Observer observer);

private:
    std::unique_ptr<CPaneProgress> m_pane;
    std::wstring m_text;
    bool m_cancelEnabled;
    int m_step = 0;
};
