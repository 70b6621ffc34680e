#pragma once
// The base of the progress objects: reporting does nothing, and asking
// whether the job is cancelled lets pending window messages through first,
// so the program stays responsive while a long job runs on the
// user-interface thread.

#include "IPlgProgress.h"
#include "WinTypes.h"

class CIntrProgress : public IPlgProgress {
public:
    // The event (or null) that tells a cancel; it stays the creator's to close.
    explicit CIntrProgress(HANDLE cancelEvent) : m_cancelEvent(cancelEvent) {}

    int SetStep(int) override { return 0; }
    int StepIt() override { return 0; }
    int SetPos(int) override { return 0; }
    void SetRange(int, int) override {}
    void SetText(const wchar_t*) override {}
    // Empties the message queue, then tests the event: a null event never
    // tells a cancel.
    int IsCancelled() override;

protected:
    ~CIntrProgress() = default;

    // Dispatches what is waiting, without waiting for more. With a dialog,
    // its keys go to it first (Tab, Esc, Enter), and timer messages are
    // dropped: a job's pump must not start the timed work of other windows.
    static void pumpMessages(HWND dialog, bool dropTimers);

    HANDLE m_cancelEvent;
};
