#pragma once
// A hidden window that notes the timer and application messages it is
// given, to tell which posted messages a pump dispatched.

#include "CWnd.h"

#include <vector>

namespace progresstest {

class MessageRecorder : public CWnd {
public:
    MessageRecorder() {
        CreateEx(0, AfxRegisterWndClass(0), L"recorder", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    }
    ~MessageRecorder() override { DestroyWindow(); }

    const std::vector<UINT>& posted() const { return m_posted; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER || message >= WM_APP)
            m_posted.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<UINT> m_posted;
};

} // namespace progresstest
