#include "GridTestSupport.h"

#include "InputApi.h"
#include "MessageApi.h"
#include "PaintApi.h"
#include "WindowApi.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace gridtest {
namespace {

std::unique_ptr<CWnd>& parentSlot() {
    static std::unique_ptr<CWnd> parent;
    return parent;
}

class GridEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_grid";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

class CleanSlate : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (parentSlot()) {
            parentSlot()->DestroyWindow();
            parentSlot().reset();
        }
        pump();
    }
};

[[maybe_unused]] const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new GridEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    return true;
}();

} // namespace

CWnd& parentWindow() {
    if (!parentSlot()) {
        parentSlot() = std::make_unique<CWnd>();
        parentSlot()->CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr);
    }
    return *parentSlot();
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

COLORREF clientPixel(HWND hwnd, int x, int y) {
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT window;
    GetWindowRect(hwnd, &window);
    const QRgb p = platform::windowImage(hwnd)->pixel(x + origin.x - window.left, y + origin.y - window.top);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

std::vector<COLORREF> clientPixels(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            pixels.push_back(clientPixel(hwnd, x, y));
    return pixels;
}

void savePngIfAsked(HWND hwnd, const char* name) {
    const char* folder = std::getenv("DRAVO_GRID_PNGS");
    if (folder && *folder)
        platform::windowImage(hwnd)->save(QString::fromUtf8(folder) + "/" + name + ".png");
}

std::string RecordingGrid::joined() const {
    std::string out;
    for (const auto& e : events)
        out += (out.empty() ? "" : "; ") + e;
    return out;
}

} // namespace gridtest
