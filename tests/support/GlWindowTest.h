#pragma once
// Windows that an OpenGL context draws into, for the tests of the OpenGL
// layer and the renderer: one Qt application per process (on whatever
// platform QT_QPA_PLATFORM names) for every test of the executable, and a
// plain top-level window class.
// Test executables that use it link dravo_platform_gui and Qt6::Widgets.

#include "MessageApi.h"
#include "PaintApi.h"
#include "QtApplication.h"
#include "WindowApi.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace dravo::test {

// The Qt application lives from the start of the first test to the end of
// the last, and is gone before the leak check at exit runs.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "dravo_test";
        static char* argv[] = {name, nullptr};
        m_app = platform::makeQtApplication(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

inline const bool qtApplicationRegistered =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment) != nullptr;

// A visible frameless top-level window whose client area is width × height.
inline HWND createPlainWindow(int width, int height) {
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"DravoGlTestWindow";
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    return CreateWindowExW(0, L"DravoGlTestWindow", L"gl", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                           nullptr, nullptr, nullptr, nullptr);
}

// The RGB of a client pixel of the window's backing image, counted from the
// top-left corner as window pixels are.
inline std::uint32_t clientPixel(HWND hwnd, int x, int y) {
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const QImage* image = platform::windowImage(hwnd);
    return image->pixel(origin.x - window.left + x, origin.y - window.top + y) & 0xFFFFFFu;
}

} // namespace dravo::test
