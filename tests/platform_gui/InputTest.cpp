#include "Clock.h"
#include "CursorApi.h"
#include "GuiTestSupport.h"
#include "DesktopX11.h"
#include "InputClock.h"
#include "InputTranslation.h"
#include "Resources.h"
#include "WindowApi.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <span>
#include <tuple>

using namespace guitest;
using platform::MouseAction;
using platform::MouseButton;
using namespace std::chrono_literals;

namespace {

void mouse(int x, int y, MouseAction action = MouseAction::Move, MouseButton button = MouseButton::None) {
    platform::mouseInput(POINT{x, y}, action, button);
}

const Logged* lastOf(UINT message) {
    for (auto it = log().rbegin(); it != log().rend(); ++it)
        if (it->message == message)
            return &*it;
    return nullptr;
}

// A key pressed and released as the desktop reports it to the widget.
void strike(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, quint32 keysym,
            quint32 state, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, keysym, state, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, keysym, state, text);
    QApplication::sendEvent(widget, &release);
}

// A window at (100, 100) on the screen, 200 x 100, with a child of the
// given class at client (10, 10), 50 x 50.
struct Scene {
    HWND top;
    HWND child;
    explicit Scene(LPCWSTR childClass = nullptr) {
        top = createTopLevel(100, 100, 200, 100);
        child = createChild(top, 1, 10, 10, 50, 50, WS_CHILD | WS_VISIBLE, childClass);
        pump();
        log().clear();
    }
};

} // namespace

TEST(Input, ButtonsCarryKeyFlagsAndClientCoordinates) {
    Scene s;
    platform::syncModifiers(true, false, false);
    mouse(120, 125, MouseAction::Press, MouseButton::Left);
    pump();
    const Logged* down = lastOf(WM_LBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->hwnd, s.child);
    EXPECT_EQ(down->wParam, WPARAM(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(down->lParam, MAKELPARAM(10, 15));
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
    mouse(120, 125, MouseAction::Release, MouseButton::Left);
    pump();
    EXPECT_EQ(lastOf(WM_LBUTTONUP)->wParam, WPARAM(MK_SHIFT));
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
    // Shift goes up again, and the thread's key state hears of it with the
    // next mouse message, as after a user's release: left down, it would
    // turn a later test's Tab into Shift+Tab.
    platform::syncModifiers(false, false, false);
    mouse(121, 125);
    pump();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST(Input, DoubleClicksOnlyForClassesThatAskForThem) {
    for (const bool dblclks : {true, false}) {
        Scene s(dblclks ? recorderClass() : plainRecorderClass());
        for (int i = 0; i < 2; ++i) {
            mouse(120, 120, MouseAction::Press, MouseButton::Left);
            mouse(120, 120, MouseAction::Release, MouseButton::Left);
        }
        pump();
        EXPECT_EQ(messagesOf({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, s.child),
                  (std::vector<UINT>{WM_LBUTTONDOWN, UINT(dblclks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)}))
            << "CS_DBLCLKS " << dblclks;
        DestroyWindow(s.top);
    }
}

// Two presses are a double click by when they happened, not by when the
// program got round to them: a busy program still sees the double click,
// and two presses far apart stay single however quickly they are handled.
TEST(Input, DoubleClicksAreJudgedByWhenThePressesHappened) {
    for (const quint64 gap : {200u, 700u}) {
        Scene s(recorderClass());
        const quint64 start = 1'000'000 + gap * 10;
        platform::mouseInput(POINT{120, 120}, MouseAction::Press, MouseButton::Left, start);
        platform::mouseInput(POINT{120, 120}, MouseAction::Release, MouseButton::Left, start + 50);
        platform::mouseInput(POINT{120, 120}, MouseAction::Press, MouseButton::Left, start + gap);
        platform::mouseInput(POINT{120, 120}, MouseAction::Release, MouseButton::Left, start + gap + 50);
        pump();
        EXPECT_EQ(messagesOf({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, s.child),
                  (std::vector<UINT>{WM_LBUTTONDOWN, UINT(gap < 500 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)}))
            << gap << " ms apart";
        DestroyWindow(s.top);
    }
}

// The presses a test sends are timed by the test's own clock: two on one
// place are a double click however long the machine takes between them
// (here the message clock, which is all a busy machine's wall clock would
// move, moves on by seconds), and only a pause the test puts between them
// makes two single clicks.
TEST(Input, ATestsPressesPairByTheTestsOwnClock) {
    Scene s(recorderClass());
    platform::ManualClock clock;
    for (const bool pause : {false, true}) {
        log().clear();
        mouse(120, 120, MouseAction::Press, MouseButton::Left);
        mouse(120, 120, MouseAction::Release, MouseButton::Left);
        pump();
        clock.advance(2s);
        if (pause)
            dravo::test::letInputTimePass(600ms);
        mouse(120, 120, MouseAction::Press, MouseButton::Left);
        mouse(120, 120, MouseAction::Release, MouseButton::Left);
        pump();
        EXPECT_EQ(messagesOf({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, s.child),
                  (std::vector<UINT>{WM_LBUTTONDOWN, UINT(pause ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK)}))
            << (pause ? "with" : "without") << " a pause of the test's";
    }
}

// A window that took the capture on the first click (a bar's drag loop
// that has not yet seen that click's release) still gets the second press
// of a double click on the same place as a double click.
TEST(Input, ADoubleClickPairsByThePlaceWhileAWindowHasTheCapture) {
    Scene s(recorderClass());
    const quint64 start = 2'000'000;
    platform::mouseInput(POINT{120, 120}, MouseAction::Press, MouseButton::Left, start);
    platform::mouseInput(POINT{120, 120}, MouseAction::Release, MouseButton::Left, start + 50);
    SetCapture(s.top);
    platform::mouseInput(POINT{120, 120}, MouseAction::Press, MouseButton::Left, start + 150);
    platform::mouseInput(POINT{120, 120}, MouseAction::Release, MouseButton::Left, start + 200);
    pump();
    ReleaseCapture();
    EXPECT_EQ(messagesOf({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, s.child), (std::vector<UINT>{WM_LBUTTONDOWN}));
    EXPECT_EQ(messagesOf({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, s.top), (std::vector<UINT>{WM_LBUTTONDBLCLK}));
    DestroyWindow(s.top);
}

// A window that takes over a static control (a plot drawn in a dialog's
// placeholder) gets double-clicks, and releasing the right button asks it
// for its context menu at the screen point; a request it leaves unanswered
// goes up to its parent.
TEST(Input, ASubclassedStaticGetsDoubleClicksAndContextMenus) {
    static WNDPROC staticProc = nullptr;
    const WNDPROC plot = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_NCHITTEST)
            return HTCLIENT;
        log().push_back({hwnd, message, wParam, lParam});
        return CallWindowProcW(staticProc, hwnd, message, wParam, lParam);
    };
    HWND top = createTopLevel(100, 100, 200, 100);
    HWND placeholder = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 50, 50, top,
                                       nullptr, nullptr, nullptr);
    staticProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(placeholder, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(plot)));
    pump();
    log().clear();
    for (int i = 0; i < 2; ++i) {
        mouse(120, 120, MouseAction::Press, MouseButton::Left);
        mouse(120, 120, MouseAction::Release, MouseButton::Left);
    }
    pump();
    EXPECT_EQ(messagesOf({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, placeholder),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));

    mouse(125, 130, MouseAction::Press, MouseButton::Right);
    mouse(125, 130, MouseAction::Release, MouseButton::Right);
    pump();
    EXPECT_EQ(messagesOf({WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}, placeholder),
              (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}));
    const Logged* request = lastOf(WM_CONTEXTMENU);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->hwnd, top);
    EXPECT_EQ(request->wParam, reinterpret_cast<WPARAM>(placeholder));
    EXPECT_EQ(request->lParam, MAKELPARAM(125, 130));
    DestroyWindow(top);
}

TEST(Input, CaptureGetsTheMouseEverywhereAndHearsWhenItLosesIt) {
    Scene s;
    EXPECT_EQ(SetCapture(s.child), nullptr);
    mouse(5, 6);  // outside every window
    pump();
    const Logged* move = lastOf(WM_MOUSEMOVE);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->hwnd, s.child);
    EXPECT_EQ(GET_X_LPARAM(move->lParam), 5 - 110);
    EXPECT_EQ(GET_Y_LPARAM(move->lParam), 6 - 110);
    log().clear();
    EXPECT_EQ(SetCapture(s.top), s.child);
    ASSERT_NE(lastOf(WM_CAPTURECHANGED), nullptr);
    EXPECT_EQ(lastOf(WM_CAPTURECHANGED)->hwnd, s.child);
    EXPECT_EQ(lastOf(WM_CAPTURECHANGED)->lParam, reinterpret_cast<LPARAM>(s.top));
    log().clear();
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(lastOf(WM_CAPTURECHANGED)->hwnd, s.top);
    DestroyWindow(s.child);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Input, ALeaveDuringCaptureIsReportedWhenTheCaptureEnds) {
    Scene s;
    mouse(120, 120);
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = s.child;
    ASSERT_TRUE(TrackMouseEvent(&tme));
    SetCapture(s.child);
    platform::mouseLeftWindows();
    pump();
    EXPECT_TRUE(messagesOf({WM_MOUSELEAVE}, s.child).empty());
    ReleaseCapture();
    pump();
    EXPECT_EQ(messagesOf({WM_MOUSELEAVE}, s.child), (std::vector<UINT>{WM_MOUSELEAVE}));
}

// The user releases a drag and clicks on another window before the
// program took the release from its queue: the click goes to that window,
// activating it, since the drag's release ends the capture before the
// click is routed (input is routed when the program takes it, as on the
// system the program was written for), not to the drag's window.
TEST(Input, AClickJustAfterADragGoesToTheWindowClicked) {
    const HWND main = createTopLevel(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND view = createChild(main, 1, 0, 0, 280, 150);
    const HWND tool = CreateWindowExW(WS_EX_TOOLWINDOW, recorderClass(), L"tool",
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 400, 0, 150, 100, main,
                                      nullptr, nullptr, nullptr);
    const HWND add = createChild(tool, 2, 10, 10, 60, 30, WS_CHILD | WS_VISIBLE, plainRecorderClass());
    setHandler([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h == view && m == WM_LBUTTONDOWN)
            SetCapture(view);
        if (h == view && m == WM_LBUTTONUP)
            ReleaseCapture();
        return false;
    });
    SetActiveWindow(main);
    pump();
    POINT inView{50, 50}, onAdd{5, 5};
    ClientToScreen(view, &inView);
    ClientToScreen(add, &onAdd);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SetActiveWindow(main);
        mouse(inView.x, inView.y, MouseAction::Press, MouseButton::Left);
        pump();
        ASSERT_EQ(GetCapture(), view);
        log().clear();
        mouse(inView.x + 20, inView.y);
        mouse(inView.x + 20, inView.y, MouseAction::Release, MouseButton::Left);
        mouse(onAdd.x, onAdd.y);
        mouse(onAdd.x, onAdd.y, MouseAction::Press, MouseButton::Left);
        mouse(onAdd.x, onAdd.y, MouseAction::Release, MouseButton::Left);
        pump();
        EXPECT_EQ(messagesOf({WM_LBUTTONDOWN, WM_LBUTTONUP}, view), std::vector<UINT>{WM_LBUTTONUP});
        EXPECT_EQ(messagesOf({WM_LBUTTONDOWN, WM_LBUTTONUP}, add), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(GetActiveWindow(), tool);
    }
    setHandler({});
    DestroyWindow(main);
}

// A click on a tab shows its page, and a Ctrl+click and a turn of the wheel
// on the page come right after it, before the program took the first click
// from its queue (a busy program reads them from the desktop at once): they
// go to the page the first click showed, with the keys held when they came,
// and a key typed next comes after them.
TEST(Input, AClickGoesWhereTheClicksBeforeItLeftTheWindows) {
    const HWND top = createTopLevel(100, 100, 300, 200);
    const HWND tab = createChild(top, 1, 10, 10, 50, 20);
    const HWND page = createChild(top, 2, 10, 40, 200, 100, WS_CHILD);
    setHandler([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h == tab && m == WM_LBUTTONDOWN)
            ShowWindow(page, SW_SHOW);
        return false;
    });
    SetActiveWindow(top);
    SetFocus(top);
    pump();
    log().clear();
    mouse(120, 120, MouseAction::Press, MouseButton::Left);
    mouse(120, 120, MouseAction::Release, MouseButton::Left);
    mouse(150, 180);
    platform::keyInput(VK_CONTROL, true, false);
    mouse(150, 180, MouseAction::Press, MouseButton::Left);
    mouse(150, 180, MouseAction::Release, MouseButton::Left);
    platform::keyInput(VK_CONTROL, false, false);
    platform::wheelInput(POINT{150, 180}, WHEEL_DELTA, false);
    platform::keyInput('X', true, false, L"x");
    platform::keyInput('X', false, false);
    pump();
    std::vector<std::tuple<HWND, UINT, WPARAM>> seen;
    for (const Logged& l : log())
        if (l.message == WM_LBUTTONDOWN || l.message == WM_LBUTTONUP || l.message == WM_KEYDOWN ||
            (l.message == WM_MOUSEWHEEL && l.hwnd == page))
            seen.emplace_back(l.hwnd, l.message, l.message == WM_KEYDOWN ? l.wParam : l.wParam & MK_CONTROL);
    EXPECT_EQ(seen, (std::vector<std::tuple<HWND, UINT, WPARAM>>{{tab, WM_LBUTTONDOWN, 0},
                                                                 {tab, WM_LBUTTONUP, 0},
                                                                 {top, WM_KEYDOWN, VK_CONTROL},
                                                                 {page, WM_LBUTTONDOWN, MK_CONTROL},
                                                                 {page, WM_LBUTTONUP, MK_CONTROL},
                                                                 {page, WM_MOUSEWHEEL, 0},
                                                                 {top, WM_KEYDOWN, 'X'}}));
    setHandler({});
    DestroyWindow(top);
}

TEST(Input, HoverOncePerVisitAndLeaveOnExit) {
    platform::ManualClock clock;
    Scene s;
    // The hover-view pattern: arm on the first move, report hover once.
    int armed = 0;
    setHandler([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h == s.child && m == WM_MOUSEMOVE && !armed) {
            TRACKMOUSEEVENT tme;
            tme.dwFlags = TME_HOVER | TME_LEAVE;
            tme.hwndTrack = h;
            tme.dwHoverTime = 10;
            armed = TrackMouseEvent(&tme);
        }
        if (h == s.child && m == WM_MOUSELEAVE)
            armed = 0;
        return false;
    });
    auto seen = [&] { return messagesOf({WM_MOUSEHOVER, WM_MOUSELEAVE}, s.child); };
    mouse(120, 120);
    pump();
    ASSERT_TRUE(armed);
    clock.advance(9ms);
    pump();
    EXPECT_TRUE(seen().empty()) << "not before the hover time";
    clock.advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return !seen().empty(); }));
    mouse(121, 121);  // moving on inside reports nothing more, however long it rests
    pump();
    clock.advance(1s);
    pump();
    EXPECT_EQ(seen(), (std::vector<UINT>{WM_MOUSEHOVER}));
    mouse(180, 150);  // onto the parent
    pump();
    EXPECT_EQ(seen(), (std::vector<UINT>{WM_MOUSEHOVER, WM_MOUSELEAVE}));
    // A quick visit, leaving before the hover time, gives only the leave:
    // only the move that arms tracking is dispatched while inside.
    log().clear();
    mouse(120, 120);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.message, UINT(WM_MOUSEMOVE));
    DispatchMessageW(&msg);
    ASSERT_TRUE(armed);
    mouse(5, 5);
    ASSERT_TRUE(pumpUntil([&] { return !seen().empty(); }));
    clock.advance(1s);
    pump();
    EXPECT_EQ(seen(), (std::vector<UINT>{WM_MOUSELEAVE}));
}

TEST(Input, KeysGoToTheFocusAndAltMakesSystemKeys) {
    Scene s;
    log().clear();
    EXPECT_EQ(SetFocus(s.child), s.top);  // activation focused the top window first
    EXPECT_EQ(messagesOf({WM_KILLFOCUS}, s.top), (std::vector<UINT>{WM_KILLFOCUS}));
    EXPECT_EQ(lastOf(WM_SETFOCUS)->hwnd, s.child);
    EXPECT_EQ(lastOf(WM_SETFOCUS)->wParam, reinterpret_cast<WPARAM>(s.top));
    log().clear();

    platform::keyInput(VK_SPACE, true, false, L" ");
    EXPECT_GE(GetKeyState(VK_SPACE), 0);  // not taken from the queue yet
    EXPECT_LT(GetAsyncKeyState(VK_SPACE), 0);
    pump();
    EXPECT_LT(GetKeyState(VK_SPACE), 0);
    EXPECT_EQ(lastOf(WM_CHAR)->wParam, WPARAM(L' '));
    platform::keyInput(VK_SPACE, false, false);
    platform::keyInput(VK_MENU, true, false);
    platform::keyInput('X', true, false, L"x");
    platform::keyInput('X', false, false);
    platform::keyInput(VK_MENU, false, false);
    pump();
    EXPECT_EQ(messagesOf({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR}, s.child),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR,
                                 WM_SYSKEYUP, WM_SYSKEYUP}));
    EXPECT_GE(GetKeyState(VK_MENU), 0);
}

// Every key the desktop reports comes as a key with a virtual key, and every
// character it types as WM_CHAR: shifted punctuation, AltGr's characters,
// letters of other alphabets, characters beyond 16 bits, whether or not
// the desktop says where the key lies (nativeScanCode: an input code + 8).
TEST(Input, EveryKeyComesWithAVirtualKeyAndEveryCharacterItTypes) {
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        QString text;
        UINT vk;
    };
    const Row rows[] = {
        {Qt::Key_NumberSign, Qt::ShiftModifier, 4 + 8, "#", '3'},
        {Qt::Key_Underscore, Qt::ShiftModifier, 12 + 8, "_", VK_OEM_MINUS},
        {Qt::Key_Question, Qt::ShiftModifier, 53 + 8, "?", VK_OEM_2},
        {Qt::Key_Dollar, Qt::ShiftModifier, 0, "$", '4'},
        {Qt::Key_ParenLeft, Qt::ShiftModifier, 0, "(", '9'},
        {Qt::Key_ParenRight, Qt::ShiftModifier, 0, ")", '0'},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, "!", '1'},
        {Qt::Key_At, Qt::ShiftModifier, 0, "@", '2'},
        {Qt::Key_Less, Qt::ShiftModifier, 0, "<", VK_OEM_COMMA},
        {Qt::Key_Asterisk, Qt::ShiftModifier, 0, "*", '8'},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 55 + 8, "*", VK_MULTIPLY},
        {Qt::Key_Adiaeresis, Qt::NoModifier, 40 + 8, QString::fromUtf8("\xc3\xa4"), VK_OEM_7},
        {Qt::Key_Eacute, Qt::NoModifier, 0, QString::fromUtf8("\xc3\xa9"), VK_PACKET},
        {Qt::Key_unknown, Qt::NoModifier, 255, QString::fromUtf8("\xf0\x9f\x98\x80"), VK_PACKET},
        {Qt::Key_At, Qt::GroupSwitchModifier, 16 + 8, "@", 'Q'},
        {Qt::Key_Z, Qt::NoModifier, 21 + 8, "z", 'Z'},
    };
    Scene s;
    SetFocus(s.child);
    QWidget* widget = platform::windowWidget(s.child);
    ASSERT_NE(widget, nullptr);
    pump();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        log().clear();
        strike(widget, row.key, row.modifiers, row.scanCode, 0, 0, row.text);
        pump();
        ASSERT_EQ(messagesOf({WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSCHAR}, s.child),
                  (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
        EXPECT_EQ(lastOf(WM_KEYDOWN)->wParam, row.vk);
        EXPECT_EQ(lastOf(WM_KEYUP)->wParam, row.vk);
        EXPECT_EQ(lastOf(WM_CHAR)->wParam, WPARAM(row.text.toStdU32String()[0]));
    }

    // AltGr is no Alt: what it types stays text.
    log().clear();
    QKeyEvent altGr(QEvent::KeyPress, Qt::Key_AltGr, Qt::NoModifier, 108, 0, 0);
    QApplication::sendEvent(widget, &altGr);
    pump();
    EXPECT_EQ(messagesOf({WM_KEYDOWN, WM_SYSKEYDOWN}, s.child), (std::vector<UINT>{WM_KEYDOWN}));
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    QKeyEvent altGrUp(QEvent::KeyRelease, Qt::Key_AltGr, Qt::NoModifier, 108, 0, 0);
    QApplication::sendEvent(widget, &altGrUp);

    // Dead keys and compose sequences (the desktop's table for the locale):
    // the keys that begin or go on with a sequence type nothing, the one
    // that ends it types what it composes, in order with the keys around.
    struct Stroke {
        Qt::Key key;
        quint32 keysym;
        const char* text;
    };
    const Stroke strokes[] = {
        {Qt::Key_A, 0x61, "a"},           {Qt::Key_Dead_Acute, 0xfe51, ""}, {Qt::Key_E, 0x65, "e"},
        {Qt::Key_Shift, 0xffe1, ""},      {Qt::Key_Dead_Diaeresis, 0xfe57, ""}, {Qt::Key_U, 0x55, "U"},
        {Qt::Key_Multi_key, 0xff20, ""},  {Qt::Key_O, 0x6f, "o"},        {Qt::Key_Slash, 0x2f, "/"},
        {Qt::Key_B, 0x62, "b"},
    };
    log().clear();
    for (const Stroke& k : strokes) {
        strike(widget, k.key, Qt::NoModifier, 0, k.keysym, 0, QString::fromUtf8(k.text));
    }
    pump();
    std::u32string typed;
    for (const Logged& m : log())
        if (m.hwnd == s.child && m.message == WM_CHAR)
            typed += static_cast<char32_t>(m.wParam);
    EXPECT_EQ(typed, U"a\u00e9\u00dc\u00f8b");
}

// With the layout known, a key is named after what it types: the letter,
// the digit (on its own or with Shift), the punctuation's own code; only
// what has no code of its own is named after the key's place. On AZERTY
// the key that types "," lies where US has M: Ctrl+"," is no Ctrl+M.
TEST(Input, KeysAreNamedAfterWhatTheyTypeInTheLayout) {
    struct Row {
        const char* layout;
        const char* variant;
        quint32 inputCode;
        bool shift;
        bool control;
        Qt::Key key;
        quint32 keysym;
        const char* text;
        UINT vk;
    };
    const Row rows[] = {
        {"fr", "", 50, false, false, Qt::Key_Comma, 0x2c, ",", VK_OEM_COMMA},
        {"fr", "", 50, false, true, Qt::Key_Comma, 0x2c, "", VK_OEM_COMMA},
        {"fr", "", 50, true, false, Qt::Key_Question, 0x3f, "?", VK_OEM_COMMA},
        {"fr", "", 39, false, false, Qt::Key_M, 0x6d, "m", 'M'},
        {"fr", "", 16, false, true, Qt::Key_A, 0x61, "", 'A'},
        {"fr", "", 2, false, false, Qt::Key_Ampersand, 0x26, "&", '1'},
        // Punctuation of its own elsewhere, yet a digit with Shift here.
        {"fr", "", 4, false, false, Qt::Key_QuoteDbl, 0x22, "\"", '3'},
        {"fr", "", 7, false, false, Qt::Key_Minus, 0x2d, "-", '6'},
        {"fr", "", 3, true, false, Qt::Key_2, 0x32, "2", '2'},
        {"fr", "", 51, false, false, Qt::Key_Semicolon, 0x3b, ";", VK_OEM_1},
        {"fr", "", 53, false, false, Qt::Key_Exclam, 0x21, "!", VK_OEM_2},
        {"fr", "", 40, false, false, Qt::Key_Ugrave, 0xf9, "\xc3\xb9", VK_OEM_7},
        {"us", "dvorak", 17, false, false, Qt::Key_Comma, 0x2c, ",", VK_OEM_COMMA},
        {"us", "dvorak", 18, false, true, Qt::Key_Period, 0x2e, "", VK_OEM_PERIOD},
        {"us", "dvorak", 44, false, false, Qt::Key_Semicolon, 0x3b, ";", VK_OEM_1},
        {"us", "dvorak", 16, true, false, Qt::Key_QuoteDbl, 0x22, "\"", VK_OEM_7},
        {"us", "dvorak", 12, false, false, Qt::Key_BracketLeft, 0x5b, "[", VK_OEM_4},
        {"us", "dvorak", 45, false, false, Qt::Key_Q, 0x71, "q", 'Q'},
        {"de", "", 39, false, false, Qt::Key_Odiaeresis, 0xf6, "\xc3\xb6", VK_OEM_1},
        {"de", "", 27, false, false, Qt::Key_Plus, 0x2b, "+", VK_OEM_PLUS},
        {"de", "", 4, true, false, Qt::Key_section, 0xa7, "\xc2\xa7", '3'},
        {"de", "", 86, false, false, Qt::Key_Less, 0x3c, "<", VK_OEM_102},
        {"de", "", 21, false, false, Qt::Key_Z, 0x7a, "z", 'Z'},
    };
    Scene s;
    SetFocus(s.child);
    QWidget* widget = platform::windowWidget(s.child);
    ASSERT_NE(widget, nullptr);
    pump();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.layout) + "(" + row.variant + ") key " + std::to_string(row.inputCode));
        platform::useKeyboardLayoutForTesting(row.layout, row.variant);
        log().clear();
        Qt::KeyboardModifiers modifiers;
        quint32 state = 0;
        if (row.shift) {
            modifiers |= Qt::ShiftModifier;
            state |= 0x1;
        }
        if (row.control) {
            modifiers |= Qt::ControlModifier;
            state |= 0x4;
        }
        strike(widget, row.key, modifiers, row.inputCode + 8, row.keysym, state, QString::fromUtf8(row.text));
        pump();
        ASSERT_NE(lastOf(WM_KEYDOWN), nullptr);
        EXPECT_EQ(lastOf(WM_KEYDOWN)->wParam, row.vk);
        EXPECT_EQ(lastOf(WM_KEYUP)->wParam, row.vk);
    }
    platform::useKeyboardLayoutForTesting("");
    platform::syncModifiers(false, false, false);
}

// The window manager takes the keys it acts on (Alt+Tab, Alt+Space): the
// release of Alt never reaches the program. The next input says which
// modifiers are held, and the key state follows it, so Ctrl+O after the
// round trip is Ctrl+O, not Ctrl+Alt+O, and a click is no Alt+click.
TEST(Input, TheKeyStateFollowsTheModifiersOfEachInput) {
    Scene s;
    SetFocus(s.child);
    QWidget* widget = platform::windowWidget(s.child);
    ASSERT_NE(widget, nullptr);
    pump();
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, 64, 0xffe9, 0);
    QApplication::sendEvent(widget, &alt);
    pump();
    ASSERT_LT(GetKeyState(VK_MENU), 0);

    log().clear();
    static SHORT altWithTheKey;
    altWithTheKey = 0;
    const auto probe = [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_KEYDOWN && msg->wParam == 'O')
            altWithTheKey = GetKeyState(VK_MENU);
        return 0;
    };
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, probe, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 37, 0xffe3, 0);
    QApplication::sendEvent(widget, &control);
    QKeyEvent o(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier, 32, 0x6f, 0x4);
    QApplication::sendEvent(widget, &o);
    pump();
    EXPECT_EQ(messagesOf({WM_KEYDOWN, WM_SYSKEYDOWN}, s.child), (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN}));
    EXPECT_GE(altWithTheKey, 0);
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    QKeyEvent oUp(QEvent::KeyRelease, Qt::Key_O, Qt::ControlModifier, 32, 0x6f, 0x4);
    QApplication::sendEvent(widget, &oUp);
    QKeyEvent controlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, 37, 0xffe3, 0x4);
    QApplication::sendEvent(widget, &controlUp);
    pump();
    UnhookWindowsHookEx(hook);

    // Alt held again, released elsewhere: a plain click clears it too.
    QApplication::sendEvent(widget, &alt);
    pump();
    ASSERT_LT(GetKeyState(VK_MENU), 0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    pump();
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
    // A release that does reach the program, as the desktop reports it.
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, 64, 0xffe9, 0x8);
    QApplication::sendEvent(widget, &altUp);
    pump();
    // Its own release lets Alt go: the event still names it as held.
    EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
    EXPECT_GE(GetKeyState(VK_MENU), 0);
}

namespace {

// Another program on the test's X server: a window of its own, which it
// can give the keyboard to, and the server's view of the modifiers held.
class OtherProgram {
public:
    OtherProgram() : m_connection(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 400, 300, 100, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_connection, m_window);
        sync();
    }
    ~OtherProgram() { xcb_disconnect(m_connection); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // The keyboard to the other program's window, or to the window given.
    void focus(xcb_window_t window = XCB_WINDOW_NONE) {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window ? window : m_window,
                            XCB_CURRENT_TIME);
        sync();
    }
    bool altHeld() {
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr), &std::free);
        return reply && (reply->mask & XCB_MOD_MASK_1);
    }

private:
    // Waits until the server has done what was asked of it.
    void sync() {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

// Alt pressed or released on the X server, wherever the keyboard is.
void altOnTheServer(bool down) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {down ? QStringLiteral("keydown") : QStringLiteral("keyup"),
                                                             QStringLiteral("alt")}),
              0);
}

} // namespace

// The presses and releases of modifiers made while another program had
// the keyboard never reach the program; when one of its windows gets the
// keyboard back, the key state is the desktop's at once, before any key
// or click says what is held.
TEST(InputOnTheDesktop, AWindowThatGetsTheKeyboardTakesTheModifiersHeld) {
    if (!platform::desktopConnection())
        GTEST_SKIP() << "needs an X server";
    OtherProgram other;
    const HWND top = createTopLevel(0, 0, 150, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    QWindow* window = platform::windowWidget(top)->windowHandle();
    const auto xid = static_cast<xcb_window_t>(window->winId());
    const auto keyboardIn = [&](QWindow* expected) {
        return pumpUntil([&] { return QGuiApplication::focusWindow() == expected; });
    };
    other.focus(xid);
    ASSERT_TRUE(keyboardIn(window));

    // Alt down here, up in the other program.
    altOnTheServer(true);
    ASSERT_TRUE(pumpUntil([] { return GetAsyncKeyState(VK_MENU) < 0; }));
    other.focus();
    ASSERT_TRUE(keyboardIn(nullptr));
    altOnTheServer(false);
    ASSERT_TRUE(pumpUntil([&] { return !other.altHeld(); }));
    other.focus(xid);
    ASSERT_TRUE(keyboardIn(window));
    EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
    EXPECT_GE(GetKeyState(VK_MENU), 0);

    // Alt down in the other program and still held on coming back.
    other.focus();
    ASSERT_TRUE(keyboardIn(nullptr));
    altOnTheServer(true);
    ASSERT_TRUE(pumpUntil([&] { return other.altHeld(); }));
    other.focus(xid);
    ASSERT_TRUE(keyboardIn(window));
    EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);
    EXPECT_LT(GetKeyState(VK_MENU), 0);
    altOnTheServer(false);
    EXPECT_TRUE(pumpUntil([] { return GetAsyncKeyState(VK_MENU) >= 0; }));
    DestroyWindow(top);
}

namespace {

// The top-level windows that WM_ACTIVATE made active, in order, from the log.
std::vector<HWND> activations() {
    std::vector<HWND> made;
    for (const Logged& l : log())
        if (l.message == WM_ACTIVATE && LOWORD(l.wParam) != WA_INACTIVE)
            made.push_back(l.hwnd);
    return made;
}

xcb_window_t xidOf(HWND hwnd) {
    return static_cast<xcb_window_t>(platform::windowWidget(hwnd)->winId());
}

// Qt has followed the server to window `hwnd` (its reports handled), and
// with it the layer has decided whether to follow.
bool qtOn(HWND hwnd) {
    return pumpUntil([&] { return QApplication::activeWindow() == platform::windowWidget(hwnd); });
}

// Where the X server has the keyboard once it has handled every request
// the program sent so far (a round trip on Qt's connection).
xcb_window_t serverFocus() {
    xcb_connection_t* connection = platform::desktopConnection();
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
}

} // namespace

// The program's requests to activate its windows and the desktop's own
// choices, in the X server's order, while requests are on their way: what
// the desktop reported before a request of the program is not followed,
// what it reports after one is (its answer, or the user's newer choice),
// however many reports the requests bring. A second connection plays the
// desktop (no window manager runs: the program sets the input focus itself).
// Each step waits only for Qt to follow the server, which it does whatever
// the layer decides, and then looks at the layer's decision.
TEST(InputOnTheDesktop, TheDesktopsActivationIsFollowedInTheServersOrder) {
    if (!platform::desktopConnection())
        GTEST_SKIP() << "needs an X server";
    OtherProgram desktop;
    const HWND main = createTopLevel(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND tool = CreateWindowExW(WS_EX_TOOLWINDOW, recorderClass(), L"tool",
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 350, 0, 150, 100, main,
                                      nullptr, nullptr, nullptr);
    const HWND second = createTopLevel(0, 300, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetActiveWindow(main);
    ASSERT_TRUE(qtOn(main));
    ASSERT_EQ(GetActiveWindow(), main);

    // The desktop gave the tool window the keyboard just before the program
    // asked for the second window: that report is older, never followed.
    log().clear();
    desktop.focus(xidOf(tool));
    SetActiveWindow(second);
    ASSERT_TRUE(qtOn(second));
    ASSERT_EQ(GetActiveWindow(), second);
    ASSERT_EQ(activations(), std::vector<HWND>{second}) << "a report older than the request was followed";

    // Several requests at once: the program's own activations, and none of
    // the reports of the first two undoes the last.
    log().clear();
    SetActiveWindow(main);
    SetActiveWindow(second);
    SetActiveWindow(tool);
    ASSERT_TRUE(qtOn(tool));
    ASSERT_EQ(GetActiveWindow(), tool);
    ASSERT_EQ(activations(), (std::vector<HWND>{main, second, tool}));

    // The desktop's choice after a request still on its way is followed.
    SetActiveWindow(second);
    desktop.focus(xidOf(main));
    ASSERT_TRUE(qtOn(main));
    ASSERT_EQ(GetActiveWindow(), main) << "the desktop's choice after the program's request was not followed";

    // A window made active before it shows asks for the keyboard once
    // mapped; the desktop's choice after that is followed.
    const HWND dialog = CreateWindowExW(0, recorderClass(), L"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 100,
                                        200, 100, main, nullptr, nullptr, nullptr);
    SetActiveWindow(dialog);
    ShowWindow(dialog, SW_SHOW);
    ASSERT_TRUE(qtOn(dialog));
    ASSERT_EQ(GetActiveWindow(), dialog);
    desktop.focus(xidOf(second));
    ASSERT_TRUE(qtOn(second));
    ASSERT_EQ(GetActiveWindow(), second) << "the desktop's choice after a first show was not followed";

    // A window shown without being made active asks for nothing: once it
    // is on screen the keyboard is still where it was.
    const HWND shownAside = CreateWindowExW(WS_EX_TOOLWINDOW, recorderClass(), L"aside",
                                            WS_POPUP | WS_CAPTION | WS_SYSMENU, 350, 150, 150, 100, main, nullptr,
                                            nullptr, nullptr);
    ShowWindow(shownAside, SW_SHOWNA);
    ASSERT_TRUE(pumpUntil([&] {
        const QWindow* handle = platform::windowWidget(shownAside)->windowHandle();
        return handle && handle->isExposed();
    }));
    pump();
    ASSERT_EQ(serverFocus(), xidOf(second)) << "a window shown without activation asked for the keyboard";
    EXPECT_EQ(GetActiveWindow(), second);

    // A request for the window that has the keyboard is not sent: a
    // program busy while the user chose another window (the desktop's
    // report still unread) does not take the keyboard back.
    desktop.focus(xidOf(main));
    platform::askDesktopForWindow(second);
    ASSERT_EQ(serverFocus(), xidOf(main)) << "the program took the keyboard back to the window that had it";
    ASSERT_TRUE(qtOn(main));
    EXPECT_EQ(GetActiveWindow(), main);
    DestroyWindow(shownAside);
    DestroyWindow(dialog);
    DestroyWindow(second);
    DestroyWindow(main);
}

// The user switches layouts while the program runs: a key is named after
// what it types in the new layout, not the one the program started with.
TEST(InputOnTheDesktop, KeysFollowALayoutSwitchedWhileTheProgramRuns) {
    if (!platform::desktopConnection())
        GTEST_SKIP() << "needs an X server";
    const auto useLayout = [](const char* layout) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), {QString::fromLatin1(layout)}), 0) << layout;
    };
    ASSERT_NO_FATAL_FAILURE(useLayout("us"));
    Scene s;
    SetFocus(s.child);
    QWidget* widget = platform::windowWidget(s.child);
    ASSERT_NE(widget, nullptr);
    pump();
    // The key right of M: "," on the US layout, ";" on the French one.
    const auto keyRightOfM = [&](int key, quint32 keysym, const char* text) {
        log().clear();
        strike(widget, key, Qt::NoModifier, 59, keysym, 0, QString::fromLatin1(text));
        pump();
        return lastOf(WM_KEYDOWN) ? lastOf(WM_KEYDOWN)->wParam : 0;
    };
    EXPECT_EQ(keyRightOfM(Qt::Key_Comma, 0x2c, ","), WPARAM(VK_OEM_COMMA));
    ASSERT_NO_FATAL_FAILURE(useLayout("fr"));
    EXPECT_EQ(keyRightOfM(Qt::Key_Semicolon, 0x3b, ";"), WPARAM(VK_OEM_1));
    ASSERT_NO_FATAL_FAILURE(useLayout("us"));
    EXPECT_EQ(keyRightOfM(Qt::Key_Comma, 0x2c, ","), WPARAM(VK_OEM_COMMA));
    DestroyWindow(s.top);
}

// What an input method commits (a word of another script, an emoji) comes
// as characters, and in order with the keys typed around it, although Qt
// hands the text over at once while the keys wait in its queue.
TEST(Input, AnInputMethodsTextArrivesInOrderWithTheKeysAroundIt) {
    Scene s;
    SetFocus(s.child);
    QWidget* widget = platform::windowWidget(s.child);
    ASSERT_NE(widget, nullptr);
    QWindow* window = platform::windowWidget(s.top)->windowHandle();
    ASSERT_NE(window, nullptr);
    pump();
    EXPECT_TRUE(widget->testAttribute(Qt::WA_InputMethodEnabled));
    log().clear();
    const auto key = [&](Qt::Key k, const char* text) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window, type, k, Qt::NoModifier, QString::fromUtf8(text));
    };
    const auto commit = [&](const char* text) {
        QInputMethodEvent event;
        event.setCommitString(QString::fromUtf8(text));
        QApplication::sendEvent(widget, &event);
    };
    key(Qt::Key_A, "a");
    commit("\xe4\xb8\xad\xe6\x96\x87");  // two Chinese characters
    key(Qt::Key_B, "b");
    key(Qt::Key_Space, " ");
    commit("\xf0\x9f\x98\x80");  // an emoji beyond 16 bits
    key(Qt::Key_C, "c");
    pump();
    std::u32string typed;
    for (const Logged& m : log())
        if (m.hwnd == s.child && m.message == WM_CHAR)
            typed += static_cast<char32_t>(m.wParam);
    EXPECT_EQ(typed, U"a\u4e2d\u6587b \U0001f600c");
}

// Shift+F10 and the menu key ask the focus window for its context menu at
// no point (-1, -1); unanswered, the request goes up to the parent.
TEST(Input, ShiftF10AndTheMenuKeyAskTheFocusForItsContextMenu) {
    Scene s;
    SetFocus(s.child);
    pump();
    const LPARAM noPoint = static_cast<LPARAM>(static_cast<DWORD>(-1));
    for (const bool menuKey : {false, true}) {
        log().clear();
        if (menuKey) {
            platform::keyInput(VK_APPS, true, false);
            pump();
            EXPECT_TRUE(messagesOf({WM_CONTEXTMENU}).empty());  // asked at the release
            platform::keyInput(VK_APPS, false, false);
        } else {
            platform::keyInput(VK_SHIFT, true, false);
            platform::keyInput(VK_F10, true, false);
            platform::keyInput(VK_F10, false, false);
            platform::keyInput(VK_SHIFT, false, false);
        }
        pump();
        ASSERT_EQ(messagesOf({WM_CONTEXTMENU}, s.child).size(), 1u);
        const Logged* request = lastOf(WM_CONTEXTMENU);
        EXPECT_EQ(request->hwnd, s.top);
        EXPECT_EQ(request->wParam, reinterpret_cast<WPARAM>(s.child));
        EXPECT_EQ(request->lParam, noPoint);
    }
    // F10 alone asks for nothing.
    log().clear();
    platform::keyInput(VK_F10, true, false);
    platform::keyInput(VK_F10, false, false);
    pump();
    EXPECT_TRUE(messagesOf({WM_CONTEXTMENU}).empty());
}

TEST(Input, TheWheelTurnsTheWindowUnderThePointerWhicheverHasTheFocus) {
    Scene s;
    SetFocus(s.child);
    pump();
    log().clear();
    platform::wheelInput(POINT{250, 150}, -120, false);  // over the top window beside the child
    pump();
    EXPECT_EQ(messagesOf({WM_MOUSEWHEEL}, s.top).size(), 1u);
    EXPECT_TRUE(messagesOf({WM_MOUSEWHEEL}, s.child).empty());
    // A drag keeps it.
    log().clear();
    SetCapture(s.child);
    platform::wheelInput(POINT{250, 150}, 120, false);
    pump();
    EXPECT_EQ(messagesOf({WM_MOUSEWHEEL}, s.child).size(), 1u);
    ReleaseCapture();
}

TEST(Input, QtMouseEventsBecomeMessages) {
    Scene s;
    QWidget* childWidget = platform::windowWidget(s.child);
    ASSERT_NE(childWidget, nullptr);
    EXPECT_EQ(platform::windowWidget(s.top)->childAt(20, 20), childWidget);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(113, 114), Qt::LeftButton,
                      Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(childWidget, &press);
    pump();
    const Logged* down = lastOf(WM_LBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->hwnd, s.child);
    EXPECT_EQ(down->lParam, MAKELPARAM(3, 4));
    EXPECT_EQ(down->wParam, WPARAM(MK_LBUTTON | MK_CONTROL));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 4), QPointF(113, 114), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(childWidget, &release);
    pump();
    EXPECT_NE(lastOf(WM_LBUTTONUP), nullptr);
}

// A tool window made hidden by its owner before the owner came to the top
// (as a main window makes its modeless windows) lies in front of the owner
// once shown, and stays there when the owner comes to the top again: a click
// on it reaches it, not the owner's window beneath.
TEST(Input, AShownOwnedWindowTakesClicksInFrontOfItsOwner) {
    HWND owner = createTopLevel(100, 100, 300, 200);
    HWND under = createChild(owner, 1, 0, 0, 300, 200);
    HWND tool = CreateWindowExW(WS_EX_TOOLWINDOW, recorderClass(), L"tool", WS_POPUP, 150, 150, 100, 80, owner,
                                nullptr, nullptr, nullptr);
    HWND button = createChild(tool, 2, 10, 10, 40, 30, WS_CHILD | WS_VISIBLE, plainRecorderClass());
    BringWindowToTop(owner);
    ShowWindow(tool, SW_SHOWNORMAL);
    pump();
    for (int round = 0; round < 2; ++round) {
        log().clear();
        qtClick(button, 5, 5);
        pump();
        EXPECT_EQ(messagesOf({WM_LBUTTONDOWN, WM_LBUTTONUP}, button),
                  (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}))
            << round;
        EXPECT_TRUE(messagesOf({WM_LBUTTONDOWN}, under).empty()) << round;
        BringWindowToTop(owner);
    }
}

// The desktop gives the keyboard to a window of the program on its own (a
// click on the title bar, Alt+Tab): a framed window becomes the active one,
// and its focus goes back to the child that had it, so that the keys it now
// gets go there. What the desktop reports of an older request is not
// followed, nor is a frameless pop-up it focuses on a click (a floating
// bar's frame), whose clicks decide themselves.
TEST(Input, TheDesktopsActivationOfAFramedWindowIsFollowedUnlessOlderThanTheProgramsOwn) {
    const HWND main = createTopLevel(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND field = createChild(main, 1, 10, 10, 50, 20);
    const HWND tool = CreateWindowExW(WS_EX_TOOLWINDOW, recorderClass(), L"tool", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                      450, 100, 150, 100, main, nullptr, nullptr, nullptr);
    const HWND toolChild = createChild(tool, 2, 10, 10, 50, 20);
    const HWND frame = CreateWindowExW(WS_EX_TOOLWINDOW, recorderClass(), L"frame", WS_POPUP | WS_SYSMENU,
                                       450, 300, 150, 60, main, nullptr, nullptr, nullptr);
    QWidget* mainWidget = platform::windowWidget(main);
    QWidget* toolWidget = platform::windowWidget(tool);
    QWidget* frameWidget = platform::windowWidget(frame);
    ShowWindow(tool, SW_SHOW);
    SetFocus(toolChild);
    ASSERT_TRUE(pumpUntil([&] { return toolWidget->isActiveWindow(); }));
    SetFocus(field);
    ASSERT_TRUE(pumpUntil([&] { return mainWidget->isActiveWindow(); }));
    pump();
    ASSERT_EQ(GetActiveWindow(), main);

    // A report of the main window still on its way when the program made
    // the tool window active (a click in it) is older than that.
    SetActiveWindow(tool);
    platform::desktopActivated(main);
    EXPECT_EQ(GetActiveWindow(), tool);
    ASSERT_TRUE(pumpUntil([&] { return toolWidget->isActiveWindow(); }));
    pump();
    EXPECT_EQ(GetActiveWindow(), tool);
    EXPECT_EQ(GetFocus(), toolChild);

    // The desktop's own choice: the main window, its field focused again.
    mainWidget->activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == main; }));
    EXPECT_EQ(GetFocus(), field);
    log().clear();
    platform::keyInput('A', true, false, L"a");
    pump();
    EXPECT_EQ(messagesOf({WM_KEYDOWN}, field), std::vector<UINT>{WM_KEYDOWN});
    platform::keyInput('A', false, false);

    // A floating bar's frame focused by the desktop leaves the activation.
    ShowWindow(frame, SW_SHOWNA);
    frameWidget->activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return frameWidget->isActiveWindow(); }));
    pump();
    EXPECT_EQ(GetActiveWindow(), main);
}

// A group box made before the controls it frames lies above them in the
// z-order; it is transparent to the mouse, which goes on to the control
// beneath it, and to the parent only where no control is.
TEST(Input, AGroupBoxPassesTheMouseToTheControlBeneathIt) {
    HWND top = createTopLevel(100, 100, 300, 200);
    CreateWindowExW(0, L"Button", L"Group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 10, 200, 150, top, nullptr,
                    nullptr, nullptr);
    HWND inside = createChild(top, 2, 30, 40, 100, 30, WS_CHILD | WS_VISIBLE, plainRecorderClass());
    pump();
    log().clear();
    qtClick(inside, 5, 5);
    pump();
    EXPECT_EQ(messagesOf({WM_LBUTTONDOWN}, inside), std::vector<UINT>{WM_LBUTTONDOWN});
    qtClick(top, 150, 120);
    pump();
    EXPECT_EQ(messagesOf({WM_LBUTTONDOWN}, top), std::vector<UINT>{WM_LBUTTONDOWN});
}

TEST(Input, TheClassCursorShowsOverTheClientArea) {
    WNDCLASSW wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hCursor = LoadCursorW(nullptr, IDC_SIZEWE);
    wc.lpszClassName = L"SizingCursor";
    RegisterClassW(&wc);
    const HWND top = createTopLevel(100, 100, 200, 100);
    const HWND child = createChild(top, 1, 10, 10, 50, 50, WS_CHILD | WS_VISIBLE, L"SizingCursor");
    ASSERT_NE(child, nullptr);
    mouse(120, 120);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEWE));
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
}

// A cursor of the program's resources: its image, with the hot spot its
// "HotSpot" text names, or the centre when the text is missing or outside.
TEST(Input, ResourceCursorsShowTheirImageWithTheirHotSpot) {
    auto cursorPng = [](const QString& hotSpot) {
        QImage image(16, 24, QImage::Format_ARGB32);
        image.fill(Qt::black);
        if (!hotSpot.isEmpty())
            image.setText(QStringLiteral("HotSpot"), hotSpot);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    static const QByteArray placed = cursorPng(QStringLiteral("3,5"));
    static const QByteArray outside = cursorPng(QStringLiteral("3,40"));
    platform::registerResourceBlob(1, 7001, std::as_bytes(std::span(placed.constData(), placed.size())));
    platform::registerResourceBlob(1, 7002, std::as_bytes(std::span(outside.constData(), outside.size())));

    const HCURSOR cursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(7001));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(7001)), cursor);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(7003)), nullptr);

    const HWND top = createTopLevel(100, 100, 200, 100);
    mouse(150, 150);
    SetCursor(cursor);
    EXPECT_EQ(GetCursor(), cursor);
    const QCursor shown = platform::windowWidget(top)->cursor();
    EXPECT_EQ(shown.pixmap().size(), QSize(16, 24));
    EXPECT_EQ(shown.hotSpot(), QPoint(3, 5));

    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(7002)));
    EXPECT_EQ(platform::windowWidget(top)->cursor().hotSpot(), QPoint(8, 12));
    EXPECT_TRUE(DestroyCursor(cursor));
    DestroyWindow(top);
}

// A window that draws its own frame: a 10-pixel caption band and 3-pixel
// borders, painted red in WM_NCPAINT, with the band reporting HTCAPTION.
TEST(Input, ACustomFrameIsMeasuredPaintedAndHitTestedByTheWindow) {
    setHandler([](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* result) {
        if (GetParent(h) != nullptr)
            return false;
        if (m == WM_NCCALCSIZE) {
            RECT& r = w ? reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0] : *reinterpret_cast<RECT*>(l);
            r.left += 3;
            r.right -= 3;
            r.top += 10;
            r.bottom -= 3;
            *result = 0;
            return true;
        }
        if (m == WM_NCPAINT) {
            HDC dc = GetWindowDC(h);
            RECT whole;
            GetWindowRect(h, &whole);
            OffsetRect(&whole, -whole.left, -whole.top);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(dc, &whole, red);
            DeleteObject(red);
            ReleaseDC(h, dc);
            *result = 0;
            return true;
        }
        if (m == WM_NCHITTEST) {
            RECT window;
            GetWindowRect(h, &window);
            const int y = GET_Y_LPARAM(l) - window.top;
            const int x = GET_X_LPARAM(l) - window.left;
            *result = y < 10 ? HTCAPTION : (x < 3 || x >= window.right - window.left - 3) ? HTBORDER : HTCLIENT;
            return true;
        }
        return false;
    });
    const HWND top = createTopLevel(100, 100, 60, 40);
    pump();
    RECT client;
    GetClientRect(top, &client);
    EXPECT_EQ(client.right, 54);
    EXPECT_EQ(client.bottom, 27);
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    EXPECT_EQ(origin.x, 103);
    EXPECT_EQ(origin.y, 110);

    // The frame is the window's own red; the client area is the class's white.
    const QImage* image = platform::windowImage(top);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel(30, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image->pixel(1, 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image->pixel(30, 38) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image->pixel(30, 20) & 0xFFFFFF, 0xFFFFFFu);

    log().clear();
    mouse(130, 104, MouseAction::Press, MouseButton::Left);
    mouse(130, 104, MouseAction::Release, MouseButton::Left);
    pump();
    const Logged* down = lastOf(WM_NCLBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->wParam, WPARAM{HTCAPTION});
    EXPECT_EQ(GET_X_LPARAM(down->lParam), 130) << "screen coordinates";
    EXPECT_EQ(GET_Y_LPARAM(down->lParam), 104);
    EXPECT_EQ(lastOf(WM_LBUTTONDOWN), nullptr);

    mouse(130, 120, MouseAction::Press, MouseButton::Left);
    mouse(130, 120, MouseAction::Release, MouseButton::Left);
    pump();
    const Logged* clientDown = lastOf(WM_LBUTTONDOWN);
    ASSERT_NE(clientDown, nullptr);
    EXPECT_EQ(GET_X_LPARAM(clientDown->lParam), 27) << "client coordinates";
    EXPECT_EQ(GET_Y_LPARAM(clientDown->lParam), 10);
    setHandler(nullptr);
    DestroyWindow(top);
}
