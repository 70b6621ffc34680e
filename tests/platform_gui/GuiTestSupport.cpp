/*
 * Registers two window classes whose procedure logs every message, offers it to an optional test
 * handler and then to DefWindowProcW. It also installs a gtest listener that wipes windows,
 * capture, handler and log around each test. The log and handler are function-local statics shared
 * by every window of both classes. Tests create windows with createTopLevel or createChild, drive
 * Qt input with qtClick or qtKey, and read what arrived through messagesOf.
 */
#include "GuiTestSupport.h"

#include "TestApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace guitest {
namespace {

Handler& handler() {
    static Handler h;
    return h;
}

LRESULT recorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logging comes first, so messages the handler answers itself still appear in the log.
    log().push_back(Logged{hwnd, message, wParam, lParam});
    if (handler()) {
        LRESULT result = 0;
        if (handler()(hwnd, message, wParam, lParam, &result))
            return result;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void registerClasses() {
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASSW wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = recorderProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"Recorder";
    RegisterClassW(&wc);
    // The second class reuses wc and changes only style and name, so PlainRecorder windows lack
    // CS_DBLCLKS and get no double-clicks.
    wc.style = 0;
    wc.lpszClassName = L"PlainRecorder";
    RegisterClassW(&wc);
}

// A clean slate between tests: the handler and log are reset and every
// window left is destroyed.
class CleanSlate : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { reset(); }
    static void reset() {
        setHandler(nullptr);
        // The first top window is destroyed until none is left; pump then runs the resulting
        // messages so they are cleared from the log rather than seen by the next test.
        while (HWND top = GetTopWindow(nullptr))
            DestroyWindow(top);
        ReleaseCapture();
        pump();
        log().clear();
    }
};

[[maybe_unused]] const bool registered = [] {
    // One QApplication for the whole test process.
    dravo::test::addTestApplication("test_platform_gui", registerClasses);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    return true;
}();

} // namespace

std::vector<Logged>& log() {
    static std::vector<Logged> entries;
    return entries;
}

// A null hwnd matches every window; log order and repeats are kept, e.g. a log of DOWN, MOVE, UP
// filtered by {DOWN, UP} gives {DOWN, UP}.
std::vector<UINT> messagesOf(const std::vector<UINT>& wanted, HWND hwnd) {
    std::vector<UINT> out;
    for (const Logged& entry : log()) {
        if ((!hwnd || entry.hwnd == hwnd) &&
            std::find(wanted.begin(), wanted.end(), entry.message) != wanted.end())
            out.push_back(entry.message);
    }
    return out;
}

void setHandler(Handler h) {
    handler() = std::move(h);
}

LPCWSTR recorderClass() {
    return L"Recorder";
}

LPCWSTR plainRecorderClass() {
    return L"PlainRecorder";
}

HWND createTopLevel(int x, int y, int width, int height, DWORD style) {
    return CreateWindowExW(0, recorderClass(), L"top", style, x, y, width, height, nullptr, nullptr,
                           nullptr, nullptr);
}

HWND createChild(HWND parent, int id, int x, int y, int width, int height, DWORD style, LPCWSTR cls) {
    // The id travels in the HMENU argument, widened through intptr_t, as child window ids do.
    return CreateWindowExW(0, cls ? cls : recorderClass(), L"child", style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

void qtClick(HWND hwnd, int x, int y) {
    POINT screen{x, y};
    ClientToScreen(hwnd, &screen);
    RECT window;
    GetWindowRect(hwnd, &window);
    QWidget* own = platform::windowWidget(hwnd);
    ASSERT_NE(own, nullptr);
    QWidget* top = own->window();
    // The point relative to hwnd's window rectangle is mapped into the top-level widget, where
    // childAt picks the widget Qt would deliver to, or the top itself when none.
    const QPoint inTop = own->mapTo(top, QPoint(screen.x - window.left, screen.y - window.top));
    QWidget* target = top->childAt(inTop);
    if (!target)
        target = top;
    const QPoint local = target->mapFrom(top, inTop);
    const QPoint global(screen.x, screen.y);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The press may have destroyed what was under the mouse.
    if (!IsWindow(hwnd))
        return;
    // The release reports NoButton as the buttons still held, since left has just gone up.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Keys are not hit-tested: they go straight to hwnd's own widget.
void qtKey(HWND hwnd, int qtKey, const QString& text) {
    QWidget* own = platform::windowWidget(hwnd);
    ASSERT_NE(own, nullptr);
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(own, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(own, &release);
}

} // namespace guitest
