// Qt's own mouse and key events on every kind of control, as the window
// system delivers them: each must reach the control's window as messages
// once, and reach the Qt widget behind it through the replay.

#include "GuiTestSupport.h"
#include "DialogApi.h"
#include "WinControlTypes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <Qt>

#include <string>
#include <utility>
#include <vector>

using namespace guitest;

namespace {

constexpr UINT kOptionsDialog = 100;

std::vector<std::pair<HWND, UINT>> g_taken;

LRESULT recordTaken(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE)
        g_taken.emplace_back(msg->hwnd, msg->message);
    return 0;
}

int countTaken(HWND hwnd, UINT message) {
    int n = 0;
    for (const auto& [h, m] : g_taken)
        n += h == hwnd && m == message;
    return n;
}

} // namespace

TEST(QtInput, EveryKindOfControlInADialogTakesAClickAndAKey) {
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kOptionsDialog), nullptr, nullptr, 0);
    ASSERT_TRUE(dialog);
    SetWindowPos(dialog, nullptr, 40, 40, 640, 420, SWP_NOZORDER);
    ShowWindow(dialog, SW_SHOW);
    const struct {
        LPCWSTR cls;
        DWORD style;
    } extra[] = {
        {L"Button", BS_PUSHBUTTON},      {L"Button", BS_GROUPBOX},       {L"Button", BS_OWNERDRAW},
        {L"Static", SS_LEFT},            {L"Edit", ES_MULTILINE},        {L"ListBox", LBS_NOTIFY},
        {L"ScrollBar", SBS_HORZ},        {L"msctls_trackbar32", 0},      {L"msctls_updown32", 0},
        {L"msctls_progress32", 0},       {L"SysTabControl32", 0},        {L"SysListView32", LVS_REPORT},
        {L"SysAnimate32", 0},
    };
    int id = 2000;
    int y = 150;
    for (const auto& e : extra) {
        CreateWindowExW(0, e.cls, L"x", WS_CHILD | WS_VISIBLE | e.style, 340, y, 120, 18, dialog,
                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id++)), nullptr, nullptr);
        y += 20;
    }
    pump();

    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, recordTaken, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    const HWND check = GetDlgItem(dialog, 1005);
    const LRESULT checkedBefore = SendMessageW(check, BM_GETCHECK, 0, 0);
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        // OK and Cancel would end the dialog; the extra push button stands
        // for them.
        const int controlId = GetDlgCtrlID(control);
        if (!IsWindowVisible(control) || controlId == IDOK || controlId == IDCANCEL)
            continue;
        wchar_t cls[40];
        GetClassNameW(control, cls, 40);
        SCOPED_TRACE(std::wstring(cls) + L" " + std::to_wstring(GetDlgCtrlID(control)));
        RECT client;
        GetClientRect(control, &client);
        // Statics without SS_NOTIFY and group boxes are transparent to the
        // mouse: it goes to their parent.
        POINT centre{client.right / 2, client.bottom / 2};
        ClientToScreen(control, &centre);
        const bool seeThrough =
            SendMessageW(control, WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)) == HTTRANSPARENT;
        const HWND taker = seeThrough ? dialog : control;
        g_taken.clear();
        qtClick(control, client.right / 2, client.bottom / 2);
        pump();
        EXPECT_EQ(countTaken(taker, WM_LBUTTONDOWN) + countTaken(taker, WM_NCLBUTTONDOWN), 1);
        EXPECT_EQ(countTaken(taker, WM_LBUTTONUP) + countTaken(taker, WM_NCLBUTTONUP), 1);
        SendMessageW(control, CB_SHOWDROPDOWN, FALSE, 0);  // a combo box's list opened

        g_taken.clear();
        SetFocus(control);
        qtKey(control, Qt::Key_Right);
        pump();
        EXPECT_EQ(countTaken(control, WM_KEYDOWN), 1);
    }
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    // The replayed click reached the check box's Qt widget.
    EXPECT_NE(SendMessageW(check, BM_GETCHECK, 0, 0), checkedBefore);
    DestroyWindow(dialog);
}

// Where the desktop shows a top-level window decides the screen points of
// the pointer over it, whatever place the window was last told of (a move
// to (0, 0) that the window manager reported, busy, while it framed the
// window, and never took back). A press on a window that has the capture
// for a drag leaves the window where the drag put it.
TEST(QtInput, ThePointersEventsPlaceAWindowWhereTheDesktopShowsIt) {
    const HWND top = createTopLevel(100, 100, 200, 100);
    pump();
    QWidget* widget = platform::windowWidget(top);
    ASSERT_NE(widget, nullptr);
    const auto press = [&](QPoint local, QPoint global) {
        QMouseEvent event(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
        pump();
    };
    press(QPoint(20, 30), QPoint(520, 330));
    RECT rect;
    GetWindowRect(top, &rect);
    EXPECT_EQ(rect.left, 500);
    EXPECT_EQ(rect.top, 300);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 520);
    EXPECT_EQ(cursor.y, 330);

    SetCapture(top);
    press(QPoint(20, 30), QPoint(320, 230));
    GetWindowRect(top, &rect);
    EXPECT_EQ(rect.left, 500);
    EXPECT_EQ(rect.top, 300);
    ReleaseCapture();
    DestroyWindow(top);
}

// A click replayed to a button whose handler opens a box with a modal loop
// of its own, as a question asked by a button does: what the user does
// while the box is up is input like any other. A click on the box's button
// comes through the queue and ends the box at once, though its loop waits
// with WaitMessage, and a click on the button that asked, in the window the
// box disabled, opens no second box.
TEST(QtInput, AClickInsideABoxOpenedByAReplayedClickIsInputAgain) {
    const HWND tool = createTopLevel(40, 40, 200, 80, WS_POPUP | WS_VISIBLE);
    const HWND ask = CreateWindowExW(0, L"Button", L"Ask", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, tool,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(101)), nullptr, nullptr);
    pump();
    int boxes = 0;
    bool inBox = false;
    bool answered = false;
    bool rescued = false;
    HWND answer = nullptr;
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, recordTaken, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    g_taken.clear();
    setHandler([&](HWND hwnd, UINT m, WPARAM wParam, LPARAM, LRESULT*) {
        if (m != WM_COMMAND)
            return false;
        if (LOWORD(wParam) == IDOK) {
            answered = true;
            return true;
        }
        if (hwnd != tool || LOWORD(wParam) != 101)
            return false;
        ++boxes;
        if (inBox)
            return true;  // a second box would come here; it is only counted
        inBox = true;
        EnableWindow(tool, FALSE);
        const HWND box = createTopLevel(300, 40, 200, 80, WS_POPUP | WS_VISIBLE);
        answer = CreateWindowExW(0, L"Button", L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, box,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
        // What the user does once the box is up, delivered by Qt while the
        // box's loop runs: a click on the asking button, then one on OK.
        QTimer::singleShot(0, [&] {
            qtClick(ask, 40, 12);
            QTimer::singleShot(0, [&] { qtClick(answer, 40, 12); });
        });
        // Only for a loop that nothing ends.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            rescued = true;
            answered = true;
            PostMessageW(nullptr, WM_NULL, 0, 0);
        });
        rescue.start(20000);
        while (!answered) {
            MSG msg;
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                WaitMessage();
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        EnableWindow(tool, TRUE);
        DestroyWindow(box);
        inBox = false;
        return true;
    });
    qtClick(ask, 40, 12);
    pump();
    setHandler(nullptr);
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(rescued);
    EXPECT_EQ(countTaken(answer, WM_LBUTTONUP), 1);
    DestroyWindow(tool);
}
