#include "CIntrProgress.h"
#include "KernelObjects.h"
#include "DialogApi.h"
#include "MessageApi.h"

int CIntrProgress::IsCancelled() {
    pumpMessages(nullptr, false);
    return m_cancelEvent && WaitForSingleObject(m_cancelEvent, 0) == WAIT_OBJECT_0 ? TRUE : FALSE;
}

void CIntrProgress::pumpMessages(HWND dialog, bool dropTimers) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit belongs to the application's loop, which must still
            // see it when the job is over.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (dialog && IsDialogMessageW(dialog, &msg))
            continue;
        TranslateMessage(&msg);
        if (!(dropTimers && msg.message == WM_TIMER))
            DispatchMessageW(&msg);
    }
}
