/*
 * Checks a Win32-style window layer built on Qt widgets, and on an X server when one is connected,
 * against what programs expect. It covers the order of creation, sizing and destruction messages,
 * stale handles, frame and client geometry, hit testing, parent, owner and z-order relations,
 * activation handed on when a window goes, and how sizes, minimising and maximising imposed by the
 * desktop are reconciled with the window's own state. The tests share guitest's message log and
 * its single replaceable handler. A test clears the log right before the step it checks and
 * filters it with messagesOf, and pump lets Qt deliver queued events.
 */
#include "DesktopX11.h"
#include "GuiTestSupport.h"
#include "MenuApi.h"
#include "ScreenLayout.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace guitest;

// createTopLevel gives its window the text "top". GetWindowTextW returns the three characters it
// copied, without the terminating null, and the 16-wide buffer holds them all.
TEST(Window, CreationSendsTheMessagesInWindowsOrder) {
    const HWND top = createTopLevel(10, 20, 200, 100);
    ASSERT_TRUE(IsWindow(top));
    // messagesOf keeps only the listed messages sent to top, in logged order, so other messages
    // between them do not disturb the check; only the relative order of these five is pinned.
    EXPECT_EQ(messagesOf({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}, top),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    wchar_t text[16];
    EXPECT_EQ(GetWindowTextW(top, text, 16), 3);
    EXPECT_STREQ(text, L"top");
}

TEST(Window, CreationFailsWhenCreateOrNcCreateRefuses) {
    // Each round refuses one of the two creation messages; setHandler replaces the previous
    // round's handler, so only one message is refused at a time.
    for (const UINT refused : {UINT(WM_NCCREATE), UINT(WM_CREATE)}) {
        setHandler([refused](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
            if (m != refused)
                return false;
            *r = refused == WM_CREATE ? -1 : FALSE;
            return true;
        });
        // Cleared each round so that log().back() is the last message of this creation attempt,
        // not of the previous round.
        log().clear();
        EXPECT_EQ(createTopLevel(0, 0, 10, 10), nullptr);
        // The half-made window is torn down: it always gets WM_NCDESTROY.
        ASSERT_FALSE(log().empty());
        EXPECT_EQ(log().back().message, UINT(WM_NCDESTROY));
        // The refused creation leaves no top-level window behind.
        EXPECT_EQ(GetTopWindow(nullptr), nullptr);
    }
}

TEST(Window, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst) {
    const HWND top = createTopLevel(0, 0, 100, 100);
    const HWND a = createChild(top, 1, 0, 0, 10, 10);
    const HWND b = createChild(top, 2, 10, 0, 10, 10);
    const HWND a1 = createChild(a, 3, 0, 0, 5, 5);
    log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    // Only the two destruction messages are kept, each paired with its window, so the order across
    // all four windows can be compared in one vector.
    std::vector<std::pair<HWND, UINT>> seen;
    for (const Logged& e : log())
        if (e.message == WM_DESTROY || e.message == WM_NCDESTROY)
            seen.emplace_back(e.hwnd, e.message);
    // WM_DESTROY goes parent first, depth first in child order: top, then a and its child a1, then
    // b. WM_NCDESTROY comes back up the tree: a1 before its parent a, then b, and top last, after
    // every descendant.
    const std::vector<std::pair<HWND, UINT>> expected{
        {top, WM_DESTROY},  {a, WM_DESTROY},    {a1, WM_DESTROY},  {b, WM_DESTROY},
        {a1, WM_NCDESTROY}, {a, WM_NCDESTROY},  {b, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(seen, expected);
    // Destroying the top window invalidates all four handles.
    for (HWND h : {top, a, b, a1})
        EXPECT_FALSE(IsWindow(h));
}

TEST(Window, StaleHandleIsHarmlessEverywhere) {
    const HWND gone = createTopLevel(0, 0, 50, 50);
    DestroyWindow(gone);
    // A new window may reuse the slot; the old handle must not reach it.
    const HWND live = createTopLevel(0, 0, 50, 50);
    // The two handles must differ, or the checks below would act on the live window; a call
    // through gone must not reach live even if live took over its slot.
    ASSERT_NE(live, gone);
    log().clear();
    // r, p and text hold sentinel values, so the test can see whether a failing call wrote to its
    // output.
    RECT r{1, 2, 3, 4};
    POINT p{5, 6};
    wchar_t text[8] = L"x";
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_FALSE(DestroyWindow(gone));
    EXPECT_FALSE(GetWindowRect(gone, &r));
    EXPECT_FALSE(GetClientRect(gone, &r));
    EXPECT_FALSE(SetWindowPos(gone, nullptr, 0, 0, 1, 1, 0));
    EXPECT_FALSE(ClientToScreen(gone, &p));
    EXPECT_FALSE(ShowWindow(gone, SW_SHOW));
    EXPECT_EQ(SendMessageW(gone, WM_USER, 1, 2), 0);
    EXPECT_FALSE(PostMessageW(gone, WM_USER, 1, 2));
    // On a dead handle GetWindowTextW returns 0 and still empties the buffer, as the check of
    // text[0] below shows.
    EXPECT_EQ(GetWindowTextW(gone, text, 8), 0);
    EXPECT_EQ(text[0], L'\0');
    EXPECT_EQ(GetWindowLongPtrW(gone, GWLP_USERDATA), 0);
    EXPECT_EQ(SetWindowLongPtrW(gone, GWLP_USERDATA, 7), 0);
    EXPECT_EQ(GetParent(gone), nullptr);
    EXPECT_EQ(GetDC(gone), nullptr);
    EXPECT_FALSE(InvalidateRect(gone, nullptr, TRUE));
    // SetTimer reports failure with a zero timer id.
    EXPECT_EQ(SetTimer(gone, 1, 10, nullptr), 0u);
    EXPECT_EQ(SetCapture(gone), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // The failed calls left their outputs as they were: r.left is still 1 and p.x still 5.
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(p.x, 5);
    // No call through the stale handle sent a message to any window, live included.
    EXPECT_TRUE(log().empty());
}

TEST(Window, ClientAreaLiesInsideTheNonClientFrame) {
    // The child at (10, 20) in top's client area lands at screen (110, 70), so top's client origin
    // is the screen point (100, 50) given at creation.
    const HWND top = createTopLevel(100, 50, 300, 200);
    const HWND child = createChild(top, 7, 10, 20, 60, 40, WS_CHILD | WS_VISIBLE | WS_BORDER);
    RECT window;
    RECT client;
    ASSERT_TRUE(GetWindowRect(child, &window));
    ASSERT_TRUE(GetClientRect(child, &client));
    EXPECT_EQ(window.left, 110);
    EXPECT_EQ(window.top, 70);
    EXPECT_EQ(window.right, 170);
    EXPECT_EQ(window.bottom, 110);
    // WS_BORDER takes one pixel from each side: the 60 by 40 window has a 58 by 38 client area
    // starting at (1, 1) within it.
    EXPECT_EQ(client.right, 58);
    EXPECT_EQ(client.bottom, 38);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    // Client (0, 0) of the child is screen (110 + 1, 70 + 1). In top's client coordinates that is
    // (111 - 100, 71 - 50) = (11, 21).
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 71);
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 21);
    POINT pts[2] = {{0, 0}, {5, 5}};
    // MapWindowPoints returns the offset it added, x in the low word and y in the high word: (11,
    // 21). So (5, 5) becomes (16, 26).
    EXPECT_EQ(MapWindowPoints(child, top, pts, 2), MAKELONG(11, 21));
    EXPECT_EQ(pts[1].x, 16);
    EXPECT_EQ(pts[1].y, 26);
    RECT adjusted{0, 0, 58, 38};
    // AdjustWindowRectEx adds the one-pixel border back on both sides, turning the 58-wide client
    // area into the 60-wide window.
    AdjustWindowRectEx(&adjusted, WS_CHILD | WS_BORDER, FALSE, 0);
    EXPECT_EQ(adjusted.right - adjusted.left, 60);
}

// A child larger than its parent's client area is clipped to it: the
// parent's frame (where a bar has its sizing edge) stays the parent's.
TEST(Window, APointOnTheParentsFrameIsTheParentsEvenUnderAnOversizedChild) {
    const HWND top = createTopLevel(100, 50, 300, 200);
    const HWND framed = createChild(top, 7, 10, 20, 100, 80, WS_CHILD | WS_VISIBLE | WS_THICKFRAME);
    RECT window, client;
    ASSERT_TRUE(GetWindowRect(framed, &window));
    ASSERT_TRUE(GetClientRect(framed, &client));
    // Width of one side of the frame: the window's outer width minus its client width, shared
    // equally by left and right.
    const int frame = ((window.right - window.left) - client.right) / 2;
    ASSERT_GT(frame, 0);
    // Wider and taller than the client area by twice the frame.
    const HWND wide = createChild(framed, 8, 0, 0, client.right + 2 * frame, client.bottom + 2 * frame);
    // Each case is a screen point and the window that must own it. Five pixels inside the client
    // area hits wide, while a point one pixel inside framed's right or bottom edge lies on
    // framed's frame and must stay framed's.
    const struct {
        const char* name;
        POINT at;
        HWND expected;
    } cases[] = {
        {"inside the client area", {window.left + frame + 5, window.top + frame + 5}, wide},
        {"on the right frame", {window.right - 1, window.top + 40}, framed},
        {"on the bottom frame", {window.left + 40, window.bottom - 1}, framed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowFromPoint(c.at), c.expected) << c.name;
    DestroyWindow(top);
}

TEST(Window, SetWindowPosReportsChangesAndHonoursChangingEdits) {
    const HWND top = createTopLevel(0, 0, 300, 200);
    const HWND child = createChild(top, 1, 0, 0, 50, 50);
    // The handler widens every pending move or resize to 80 pixels, so the window ends up 80 wide
    // whatever width is asked for.
    setHandler([](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
        if (m == WM_WINDOWPOSCHANGING)
            reinterpret_cast<WINDOWPOS*>(l)->cx = 80;  // the window insists on its width
        return false;
    });
    log().clear();
    // Asked for 40 by 30 at (5, 6). The child has no border, so its client area is its whole size:
    // 80 by 30 after the handler's edit.
    ASSERT_TRUE(SetWindowPos(child, nullptr, 5, 6, 40, 30, SWP_NOZORDER));
    EXPECT_EQ(messagesOf({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, child),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 80);
    EXPECT_EQ(client.bottom, 30);
    // WM_SIZE is the last message in the whole log, after WM_MOVE. Its lParam packs the new client
    // width in the low word and the height in the high word.
    const Logged& size = log().back();
    EXPECT_EQ(size.message, UINT(WM_SIZE));
    EXPECT_EQ(size.lParam, MAKELPARAM(80, 30));

    // The handler is still installed, and its forced width equals the current one, so this move
    // asks for exactly the rectangle the window already has.
    log().clear();
    MoveWindow(child, 5, 6, 80, 30, TRUE);  // no change: no WM_MOVE, no WM_SIZE
    EXPECT_TRUE(messagesOf({WM_MOVE, WM_SIZE}, child).empty());
}

TEST(Window, TopmostIsATopLevelWindowsStyleAndItsWidgetsHint) {
    const HWND top = createTopLevel(0, 0, 300, 200);
    const HWND child = createChild(top, 1, 0, 0, 50, 50);
    ShowWindow(top, SW_SHOW);
    // HWND_TOPMOST on a top-level window sets WS_EX_TOPMOST on the window and
    // Qt::WindowStaysOnTopHint on its widget.
    ASSERT_TRUE(SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_NE(GetWindowLongW(top, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    QWidget* widget = platform::windowWidget(top);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
    // In Qt, changing a widget's window flags hides it, so the widget must be shown again after
    // the hint was added. SWP_NOSIZE keeps the 300-pixel width.
    EXPECT_TRUE(widget->isVisible()) << "still shown";
    RECT rect;
    GetWindowRect(top, &rect);
    EXPECT_EQ(rect.right - rect.left, 300);
    // With SWP_NOZORDER the style stays as it is; a child never gets it.
    ASSERT_TRUE(SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_NE(GetWindowLongW(top, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    // The call on the child succeeds but leaves its extended style without WS_EX_TOPMOST.
    ASSERT_TRUE(SetWindowPos(child, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    // Without SWP_NOZORDER, HWND_NOTOPMOST clears both the style bit and the hint, and the widget
    // again stays shown.
    ASSERT_TRUE(SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindowLongW(top, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_FALSE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(widget->isVisible());
}

TEST(Window, AnOwnedWindowIsADialogOfItsOwnerWithTheButtonsOfItsStyle) {
    const HWND main = createTopLevel(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND owned = CreateWindowExW(0, recorderClass(), L"box", WS_POPUP | WS_CAPTION | WS_SYSMENU, 10,
                                       10, 100, 50, main, nullptr, nullptr, nullptr);
    const HWND tool = CreateWindowExW(WS_EX_TOOLWINDOW, recorderClass(), L"tool",
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 10, 100, 50, main, nullptr, nullptr,
                                      nullptr);
    ShowWindow(owned, SW_SHOW);
    QWidget* mainWidget = platform::windowWidget(main);
    QWidget* ownedWidget = platform::windowWidget(owned);
    ASSERT_TRUE(mainWidget && ownedWidget && platform::windowWidget(tool));
    // The Qt type follows owner and style. An unowned window is a Qt::Window, an owned one a
    // Qt::Dialog, and an owned WS_EX_TOOLWINDOW window a Qt::Tool.
    EXPECT_EQ(mainWidget->windowType(), Qt::Window);
    EXPECT_EQ(ownedWidget->windowType(), Qt::Dialog);
    EXPECT_EQ(platform::windowWidget(tool)->windowType(), Qt::Tool);
    ASSERT_NE(ownedWidget->windowHandle(), nullptr);
    // The dialog's QWindow is transient for its owner's QWindow, which ties it to its owner on the
    // desktop.
    EXPECT_EQ(ownedWidget->windowHandle()->transientParent(), mainWidget->windowHandle());
    // WS_OVERLAPPEDWINDOW includes the minimise and maximise boxes, so the main widget gets both
    // hints. The owned window's style has WS_SYSMENU but neither box, so it gets only the close
    // button.
    const Qt::WindowFlags buttons = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    EXPECT_EQ(mainWidget->windowFlags() & buttons, buttons);
    EXPECT_EQ(ownedWidget->windowFlags() & buttons, Qt::WindowFlags());
    EXPECT_TRUE(ownedWidget->windowFlags() & Qt::WindowCloseButtonHint);
    DestroyWindow(main);
    EXPECT_FALSE(IsWindow(owned)) << "owned windows go with their owner";
}

TEST(Window, RelationsIdsAndZOrder) {
    const HWND top = createTopLevel(0, 0, 100, 100);
    const HWND a = createChild(top, 11, 0, 0, 10, 10);
    const HWND b = createChild(top, 12, 0, 0, 10, 10);
    // The popup is given the child a as its parent. Being a popup, it is owned by a's top-level
    // window instead.
    const HWND popup = CreateWindowExW(0, recorderClass(), L"", WS_POPUP, 0, 0, 10, 10, a, nullptr,
                                       nullptr, nullptr);
    EXPECT_EQ(GetParent(a), top);
    EXPECT_EQ(GetParent(popup), top);  // owned by the top-level window of a
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    // Children are kept in creation order: a, made first, is the first child, and b follows it.
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    EXPECT_EQ(GetDlgItem(top, 12), b);
    EXPECT_EQ(GetDlgCtrlID(b), 12);
    EXPECT_TRUE(IsChild(top, b));
    // Static because the lambda must capture nothing to convert to the plain function pointer that
    // EnumChildWindows takes.
    static std::vector<HWND> enumerated;
    enumerated.clear();
    EXPECT_TRUE(EnumChildWindows(top, [](HWND h, LPARAM) { enumerated.push_back(h); return TRUE; }, 0));
    EXPECT_EQ(enumerated, (std::vector<HWND>{a, b}));
    // HWND_TOP moves b ahead of a in top's child list.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    // SetParent returns the previous parent, top.
    EXPECT_EQ(SetParent(b, a), top);
    EXPECT_EQ(GetParent(b), a);
    EXPECT_FALSE(IsWindow(SetParent(a, b)));  // a window cannot go inside its own child
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(popup));  // owned windows go with their owner
}

TEST(Window, VisibilityAndEnabling) {
    const HWND top = createTopLevel(0, 0, 100, 100, WS_POPUP);
    const HWND child = createChild(top, 1, 0, 0, 10, 10);
    EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
    log().clear();
    // ShowWindow returns whether the window was visible before: FALSE the first time, TRUE when
    // hiding it again. Showing the parent makes the child visible with it.
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    // Showing sends WM_SHOWWINDOW before the position-changing pair.
    EXPECT_EQ(messagesOf({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}, top),
              (std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    SetFocus(child);
    // EnableWindow returns whether the window was disabled before: FALSE here, TRUE when the
    // window is enabled again below.
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_EQ(GetFocus(), nullptr);  // a disabled window keeps no focus
    EXPECT_TRUE(EnableWindow(child, TRUE));
}

namespace {

// Holds the procedure that subclassProc replaced. It is a global because a window procedure is a
// plain function and carries no state.
WNDPROC g_previous = nullptr;

// Answers WM_USER + 5 itself with 42 and passes every other message on to the previous procedure.
LRESULT subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 5)
        return 42;
    return CallWindowProcW(g_previous, hwnd, message, wParam, lParam);
}

} // namespace

TEST(Window, WindowDataAndSubclassing) {
    const HWND top = createTopLevel(0, 0, 100, 100);
    // With GWLP_WNDPROC, SetWindowLongPtrW returns the old procedure, which must be non-null for
    // subclassProc to chain to it.
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
    ASSERT_NE(g_previous, nullptr);
    EXPECT_EQ(SendMessageW(top, WM_USER + 5, 0, 0), 42);
    log().clear();
    SendMessageW(top, WM_USER + 6, 0, 0);  // passed on to the old procedure
    // Without a window argument, messagesOf looks at every window's logged messages. WM_USER + 6
    // appears once, after being passed on.
    EXPECT_EQ(messagesOf({WM_USER + 6}), (std::vector<UINT>{WM_USER + 6}));

    // The first set returns the previous user data, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongPtrW(top, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), 1234);
    const LONG style = GetWindowLongW(top, GWL_STYLE);
    log().clear();
    // Changing GWL_STYLE sends WM_STYLECHANGING and then WM_STYLECHANGED.
    SetWindowLongW(top, GWL_STYLE, style | WS_BORDER);
    EXPECT_EQ(GetWindowLongW(top, GWL_STYLE), style | WS_BORDER);
    EXPECT_EQ(messagesOf({WM_STYLECHANGING, WM_STYLECHANGED}),
              (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_EQ(GetWindowLongPtrW(top, 0), 0);  // no extra bytes: fails quietly

    ASSERT_TRUE(SetWindowTextW(top, L"a longer title"));
    wchar_t small[5];
    // A buffer of 5 takes 4 characters and the terminating null. The return value is the number
    // copied, while GetWindowTextLengthW gives the full 14.
    EXPECT_EQ(GetWindowTextW(top, small, 5), 4);
    EXPECT_STREQ(small, L"a lo");
    EXPECT_EQ(GetWindowTextLengthW(top), 14);
}

TEST(Window, ResizingAndClosingFromTheDesktopReachTheWindow) {
    const HWND top = CreateWindowExW(0, recorderClass(), L"framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40,
                                     200, 100, nullptr, nullptr, nullptr, nullptr);
    // Lets Qt process the creation before the widget is inspected.
    pump();
    QWidget* widget = platform::windowWidget(top);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("framed"));
    log().clear();
    widget->resize(150, 90);  // as a user dragging the frame
    pump();
    RECT client;
    // The widget's new size becomes the client area, 150 by 90, and the window gets a WM_SIZE.
    GetClientRect(top, &client);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(client.bottom, 90);
    ASSERT_FALSE(messagesOf({WM_SIZE}, top).empty());
    // Closing the widget, as the desktop's close button would, reaches the window as
    // WM_SYSCOMMAND, then WM_CLOSE, then WM_DESTROY, after which the handle is gone.
    widget->close();
    pump();
    EXPECT_EQ(messagesOf({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}, top),
              (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(top));
}

TEST(Window, DestroyedFromInsideItsOwnQtEventHandler) {
    // The hit test runs inside the widget's mouse handler; destroying the
    // window there must not pull the widget out from under Qt.
    const HWND top = createTopLevel(300, 300, 40, 40);
    pump();
    setHandler([top](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (h == top && m == WM_NCHITTEST)
            DestroyWindow(h);
        return false;
    });
    QWidget* widget = platform::windowWidget(top);
    ASSERT_NE(widget, nullptr);
    // Widget point (5, 5) is screen (305, 305), because the window's client area starts at (300,
    // 300).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(305, 305), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press synchronously, so the handler destroys the window while Qt is
    // still inside the widget's event code.
    QApplication::sendEvent(widget, &press);
    EXPECT_FALSE(IsWindow(top));
    pump();
    // Flushing deferred deletions makes any widget deletion the layer postponed happen now, inside
    // this test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Window, TheOwnerTakesTheActivationWhenItsActiveOwnedWindowIsHiddenOrDestroyed) {
    const HWND owner = createTopLevel(0, 0, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        // A Static window owned by owner. Showing it must make it the active window, as the assert
        // requires.
        const HWND owned = CreateWindowExW(0, L"Static", L"", WS_POPUP, 20, 20, 80, 40, owner, nullptr, nullptr,
                                           nullptr);
        ASSERT_NE(owned, nullptr);
        ShowWindow(owned, SW_SHOW);
        ASSERT_EQ(GetActiveWindow(), owned);
        if (destroy)
            DestroyWindow(owned);
        else
            ShowWindow(owned, SW_HIDE);
        EXPECT_EQ(GetActiveWindow(), owner);
        // In the destroyed round this is a second DestroyWindow on a stale handle, which fails
        // harmlessly.
        DestroyWindow(owned);
    }
    // A disabled owner is not activated.
    const HWND owned = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 20, 20, 80, 40, owner, nullptr,
                                       nullptr, nullptr);
    SetActiveWindow(owned);
    // The owner is disabled while its owned window is active, so when that window goes, no window
    // takes the activation.
    EnableWindow(owner, FALSE);
    DestroyWindow(owned);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    DestroyWindow(owner);
}

// A window that goes while active (a progress window the main window owns,
// shown by a tool window's command) gives the activation back to the
// window it was activated from when that is another visible, enabled window
// of its owner's family, whose control gets the keys again; otherwise to
// its owner. The choice is made once the window has gone: what its end
// enables again counts.
TEST(Window, AWindowDestroyedWhileActiveGivesTheActivationBackToTheToolWindowItCameFrom) {
    const HWND main = createTopLevel(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND other = createTopLevel(300, 0, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND tool = CreateWindowExW(WS_EX_TOOLWINDOW, recorderClass(), L"tool", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                      20, 20, 150, 100, main, nullptr, nullptr, nullptr);
    ASSERT_NE(tool, nullptr);
    const HWND button = createChild(tool, 5, 10, 10, 50, 20);
    // Where the activation comes from before the progress window is shown.
    enum From { Tool, Main, Other };
    const struct {
        const char* what;
        From from;
        // Runs while the progress window is active, just before it is destroyed, and changes the
        // tool window's state for that case.
        std::function<void(HWND progress)> meanwhile;
        HWND expected;
    } cases[] = {
        {"activated from the tool window", Tool, [](HWND) {}, tool},
        {"the tool window hidden meanwhile", Tool, [&](HWND) { ShowWindow(tool, SW_HIDE); }, main},
        {"the tool window disabled meanwhile", Tool, [&](HWND) { EnableWindow(tool, FALSE); }, main},
        {"the tool window enabled again by the window's end", Tool,
         [&](HWND progress) {
             // Disabled now, but enabled again by the progress window's WM_DESTROY. The activation
             // is chosen only after that, so tool counts as enabled.
             EnableWindow(tool, FALSE);
             setHandler([&, progress](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
                 if (h == progress && m == WM_DESTROY)
                     EnableWindow(tool, TRUE);
                 return false;
             });
         },
         tool},
        {"activated from the main window", Main, [](HWND) {}, main},
        {"activated from another program's window", Other, [](HWND) {}, main},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round starts with the tool window shown and enabled, undoing what the previous
        // case's meanwhile did.
        ShowWindow(tool, SW_SHOW);
        EnableWindow(tool, TRUE);
        SetActiveWindow(c.from == Tool ? tool : c.from == Main ? main : other);
        // The button gets the focus only when the tool window is active, so the case can check
        // that the button gets it back.
        if (c.from == Tool)
            SetFocus(button);
        // The progress window is owned by main, not by the tool window, so tool is only the window
        // it came from, never its owner.
        const HWND progress = CreateWindowExW(0, recorderClass(), L"", WS_POPUP | WS_BORDER, 100, 100, 120, 30, main,
                                              nullptr, nullptr, nullptr);
        ASSERT_NE(progress, nullptr);
        ShowWindow(progress, SW_SHOW);
        ASSERT_EQ(GetActiveWindow(), progress);
        c.meanwhile(progress);
        DestroyWindow(progress);
        // Cleared right after the destroy, so a handler installed by meanwhile does not act in
        // later rounds.
        setHandler({});
        EXPECT_EQ(GetActiveWindow(), c.expected);
        // Only when the tool window takes the activation back must its button have the keyboard
        // focus again.
        if (c.expected == tool) {
            EXPECT_EQ(GetFocus(), button) << "the tool window's control has the keys again";
        }
    }
    DestroyWindow(tool);
    DestroyWindow(other);
    DestroyWindow(main);
}

// A window without an owner, such as a progress window, hands the
// activation on to the topmost window that can take it when it goes.
TEST(Window, AnUnownedActiveWindowHandsTheActivationToTheTopmostWindowThatCanTakeIt) {
    const HWND main = createTopLevel(0, 0, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND hidden = createTopLevel(0, 0, 100, 100, WS_OVERLAPPEDWINDOW);
    // The hidden and the disabled windows cannot take the activation, which leaves main as the
    // only window that can.
    const HWND disabled = createTopLevel(0, 0, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_DISABLED);
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        // progress has no owner, so there is no owner to fall back on.
        const HWND progress = createTopLevel(20, 20, 80, 40, WS_POPUP | WS_VISIBLE);
        SetActiveWindow(progress);
        ASSERT_EQ(GetActiveWindow(), progress);
        if (destroy)
            DestroyWindow(progress);
        else
            ShowWindow(progress, SW_HIDE);
        EXPECT_EQ(GetActiveWindow(), main);
        // In the destroyed round this is a second DestroyWindow on a stale handle, which fails
        // harmlessly.
        DestroyWindow(progress);
    }
    DestroyWindow(disabled);
    DestroyWindow(hidden);
    DestroyWindow(main);
}

TEST(Window, WindowsTheDesktopMayNotSizeKeepTheirSize) {
    const HWND main = CreateWindowExW(0, recorderClass(), L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                      nullptr, nullptr, nullptr, nullptr);
    struct Case {
        const char* what;
        DWORD exStyle;
        DWORD style;
    };
    // None of these styles has a sizing border or a maximise box.
    const Case cases[] = {
        {"a message box", 0, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME},
        {"a tool window", WS_EX_TOOLWINDOW, WS_POPUP | WS_CAPTION | WS_SYSMENU},
        {"a floating bar's frame", WS_EX_TOOLWINDOW, WS_POPUP | WS_SYSMENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND hwnd = CreateWindowExW(c.exStyle, recorderClass(), L"", c.style | WS_VISIBLE, 30, 40, 200, 100,
                                          main, nullptr, nullptr, nullptr);
        pump();
        QWidget* widget = platform::windowWidget(hwnd);
        ASSERT_NE(widget, nullptr);
        // Its least and greatest size are its size, and follow the program.
        EXPECT_EQ(widget->minimumSize(), QSize(200, 100));
        EXPECT_EQ(widget->maximumSize(), QSize(200, 100));
        // A size set by the program moves both limits along with it.
        SetWindowPos(hwnd, nullptr, 0, 0, 250, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(widget->minimumSize(), QSize(250, 120));
        EXPECT_EQ(widget->maximumSize(), QSize(250, 120));
        EXPECT_EQ(widget->size(), QSize(250, 120));

        // A size the desktop reports all the same, late or maximised, is not
        // taken: the widget goes back to the window's.
        log().clear();
        QWindow* shown = widget->windowHandle();
        ASSERT_NE(shown, nullptr);
        // Resizing the QWindow directly, as the desktop would, is undone: the window and its
        // widget both return to 250 by 120.
        shown->resize(60, 30);
        EXPECT_TRUE(pumpUntil([&] { return shown->size() == QSize(250, 120) && widget->size() == QSize(250, 120); }));
        // Maximising through Qt is undone too: the state loses WindowMaximized and the size
        // returns to 250 by 120.
        widget->setWindowState(Qt::WindowMaximized);
        EXPECT_TRUE(pumpUntil([&] {
            return !(widget->windowState() & Qt::WindowMaximized) && widget->size() == QSize(250, 120);
        }));
        RECT rect;
        GetWindowRect(hwnd, &rect);
        EXPECT_EQ(rect.left, 30);
        EXPECT_EQ(rect.top, 40);
        EXPECT_EQ(rect.right - rect.left, 250);
        EXPECT_EQ(rect.bottom - rect.top, 120);
        // Since the log was cleared, neither attempt sent the window a WM_SIZE or WM_MOVE, and its
        // rectangle is still 250 by 120 at (30, 40).
        EXPECT_TRUE(messagesOf({WM_SIZE, WM_MOVE}, hwnd).empty());
        DestroyWindow(hwnd);
    }
    // The main window, with its sizing border and maximise box, has no such
    // limits.
    QWidget* mainWidget = platform::windowWidget(main);
    ASSERT_NE(mainWidget, nullptr);
    EXPECT_EQ(mainWidget->minimumSize(), QSize(0, 0));
    // QWIDGETSIZE_MAX in both dimensions is Qt's default, meaning no upper limit.
    EXPECT_EQ(mainWidget->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    DestroyWindow(main);
}

namespace {

// The atoms of a window's property (none without an X server).
std::vector<xcb_atom_t> atomsOf(QWidget* widget, const char* property) {
    xcb_connection_t* connection = platform::desktopConnection();
    if (!connection)
        return {};
    // Asks for an ATOM-typed property from offset 0, at most 64 units of 32 bits, so at most 64
    // atoms are read and longer lists are cut short.
    const auto cookie = xcb_get_property(connection, 0, static_cast<xcb_window_t>(widget->winId()),
                                         platform::internAtom(connection, property), XCB_ATOM_ATOM, 0, 64);
    // xcb replies are allocated for the caller to free. The unique_ptr frees this one with
    // std::free on every return path.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // No reply, or a property that is absent or not in 32-bit format, gives an empty list.
    if (!reply || reply->format != 32)
        return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, four bytes per atom.
    return std::vector<xcb_atom_t>(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
}

} // namespace

TEST(Window, WindowsWithoutAMinimiseBoxOfferNoMinimiseAndShowAgainWhenMinimisedAlone) {
    const HWND main = CreateWindowExW(0, recorderClass(), L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                      nullptr, nullptr, nullptr, nullptr);
    const HWND box = CreateWindowExW(0, recorderClass(), L"", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                     WS_VISIBLE, 30, 40, 200, 100, main, nullptr, nullptr, nullptr);
    const HWND tool = CreateWindowExW(WS_EX_TOOLWINDOW, recorderClass(), L"", WS_POPUP | WS_CAPTION | WS_SYSMENU |
                                      WS_VISIBLE, 30, 40, 200, 100, main, nullptr, nullptr, nullptr);
    const HWND frame = CreateWindowExW(WS_EX_TOOLWINDOW, recorderClass(), L"", WS_POPUP | WS_SYSMENU | WS_VISIBLE,
                                       30, 40, 200, 100, main, nullptr, nullptr, nullptr);
    pump();
    const std::pair<const char*, HWND> owned[] = {{"a message box", box}, {"a tool window", tool},
                                                  {"a floating bar's frame", frame}};
    // Without an X connection the desktop checks are skipped, and only the Qt-level part below
    // runs.
    if (xcb_connection_t* connection = platform::desktopConnection()) {
        if (platform::desktopManagesWindows()) {
            // The window manager says what it offers for each window it
            // manages; the main window, with its minimise box, shows that
            // minimise is among it.
            const xcb_atom_t minimise = platform::internAtom(connection, "_NET_WM_ACTION_MINIMIZE");
            // The window manager sets _NET_WM_ALLOWED_ACTIONS once it manages a window, so the
            // property is polled until it is non-empty. If it never fills, EXPECT_TRUE records a
            // failure.
            const auto offersMinimise = [&](HWND hwnd) {
                std::vector<xcb_atom_t> actions;
                EXPECT_TRUE(pumpUntil([&] {
                    actions = atomsOf(platform::windowWidget(hwnd), "_NET_WM_ALLOWED_ACTIONS");
                    return !actions.empty();
                }));
                return std::find(actions.begin(), actions.end(), minimise) != actions.end();
            };
            EXPECT_TRUE(offersMinimise(main));
            for (const auto& [what, hwnd] : owned)
                EXPECT_FALSE(offersMinimise(hwnd)) << what;
        } else {
            // Only openbox, which minimises every dialog whatever the Motif
            // hints say, is told with the window's type: on an X server
            // without it the windows keep the types Qt gives them.
            const xcb_atom_t toolbar = platform::internAtom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
            for (HWND hwnd : {main, box, tool, frame}) {
                const std::vector<xcb_atom_t> types = atomsOf(platform::windowWidget(hwnd), "_NET_WM_WINDOW_TYPE");
                // A window's type list is accepted when it is empty or when its first, preferred
                // type is not a toolbar.
                EXPECT_TRUE(types.empty() || types.front() != toolbar);
            }
        }
    }
    // Minimised all the same, alone, they show again.
    for (const auto& [what, hwnd] : owned) {
        SCOPED_TRACE(what);
        QWidget* widget = platform::windowWidget(hwnd);
        ASSERT_NE(widget, nullptr);
        // A desktop-side minimise that the program did not ask for is undone: the state clears,
        // IsIconic stays false and the widget is shown again.
        widget->setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(pumpUntil([&] { return !(widget->windowState() & Qt::WindowMinimized); }));
        EXPECT_FALSE(IsIconic(hwnd));
        EXPECT_TRUE(widget->isVisible());
    }
    // Minimised by the program, or with their owner, they stay so.
    ShowWindow(box, SW_MINIMIZE);
    ShowWindow(main, SW_MINIMIZE);
    QWidget* toolWidget = platform::windowWidget(tool);
    toolWidget->setWindowState(Qt::WindowMinimized);
    pump();
    pump();
    EXPECT_TRUE(IsIconic(box));
    EXPECT_TRUE(platform::windowWidget(box)->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(IsIconic(tool));
    EXPECT_TRUE(toolWidget->windowState() & Qt::WindowMinimized);
    DestroyWindow(main);
}

TEST(Window, AWindowMadeActiveBeforeItShowsHasTheKeyboardOnceShown) {
    // A window manager need not give the keyboard to a new window (openbox
    // does not to one that offers no minimise).
    const HWND main = CreateWindowExW(0, recorderClass(), L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                      nullptr, nullptr, nullptr, nullptr);
    pump();
    const HWND box = CreateWindowExW(0, recorderClass(), L"", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 30,
                                     40, 200, 100, main, nullptr, nullptr, nullptr);
    SetActiveWindow(box);  // as a dialog does while it is made
    ShowWindow(box, SW_SHOW);
    QWidget* widget = platform::windowWidget(box);
    ASSERT_NE(widget, nullptr);
    // The box's QWindow must end up as Qt's focus window, even where the window manager does not
    // hand it the keyboard.
    EXPECT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == widget->windowHandle(); }));
    DestroyWindow(main);
}

TEST(Window, AWindowShownMaximisedIsLaidOutWholeAtTheSizeTheDesktopGivesIt) {
    // At a first start the main window is shown maximised: the desktop
    // sizes it after it was mapped, and the layer learns of the new size
    // from a resize of its widget.
    const HWND main = CreateWindowExW(0, recorderClass(), L"main", WS_OVERLAPPEDWINDOW, 20, 30, 300, 200, nullptr,
                                      nullptr, nullptr, nullptr);
    // With a menu set, the widget has a QMenuBar child, which the test finds below.
    const HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, 1, L"&File");
    ASSERT_TRUE(SetMenu(main, menu));
    ShowWindow(main, SW_SHOWMAXIMIZED);
    pump();
    QWidget* widget = platform::windowWidget(main);
    ASSERT_NE(widget, nullptr);
    auto* bar = widget->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // The offscreen platform maximises at once; without a window manager
    // (the run on a bare X server) the new size comes as a resize.
    if (widget->size() == QSize(300, 200)) {
        // A widget still at 300 by 200 was not yet maximised, so resizing its QWindow to 640 by
        // 480 delivers the desktop's size.
        ASSERT_NE(widget->windowHandle(), nullptr);
        widget->windowHandle()->resize(640, 480);
    }
    // Waits until the widget is larger than its normal size in both dimensions; given is that
    // final size.
    ASSERT_TRUE(pumpUntil([&] { return widget->width() > 300 && widget->height() > 200; }));
    pump();
    const QSize given = widget->size();
    EXPECT_TRUE(IsZoomed(main));
    RECT client;
    GetClientRect(main, &client);
    const int menuHeight = GetSystemMetrics(SM_CYMENU);
    EXPECT_EQ(client.right, given.width());
    // The menu row belongs to the widget but not to the client area: the client is the widget's
    // height less SM_CYMENU, and the bar spans the widget's full width at the top.
    EXPECT_EQ(client.bottom, given.height() - menuHeight);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, given.width(), menuHeight));
    // The menu row is the bar's colour right of its titles to the window's
    // edge, not the white of the window's new image.
    const QImage row = widget->grab(QRect(0, 0, given.width(), menuHeight)).toImage();
    // Four pixels right of the last title's geometry lies bar background beyond every title.
    const int pastTitles = bar->actionGeometry(bar->actions().constLast()).right() + 4;
    const QRgb barColour = row.pixel(pastTitles, menuHeight / 2);
    EXPECT_NE(barColour, qRgb(255, 255, 255));
    // The middle of the row and two pixels from its right edge must match that colour, which shows
    // the bar was laid out at the new width.
    for (const int x : {given.width() / 2, given.width() - 2})
        EXPECT_EQ(row.pixel(x, menuHeight / 2), barColour) << "at " << x;
    DestroyWindow(main);
}

TEST(Window, AnOwnedToolWindowShowsOnTheDesktopOnlyAfterItsOwner) {
    // A window manager takes a window mapped before its owner for one of
    // its own and stacks the owner over it.
    const HWND main = CreateWindowExW(0, recorderClass(), L"main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                      nullptr, nullptr, nullptr);
    // WS_VISIBLE is set on the tool window while its owner, main, is still hidden.
    const HWND tool = CreateWindowExW(WS_EX_TOOLWINDOW, recorderClass(), L"", WS_POPUP | WS_SYSMENU | WS_VISIBLE,
                                      30, 40, 200, 100, main, nullptr, nullptr, nullptr);
    const HWND box = CreateWindowExW(0, recorderClass(), L"", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 30,
                                     40, 200, 100, main, nullptr, nullptr, nullptr);
    pump();
    QWidget* toolWidget = platform::windowWidget(tool);
    ASSERT_TRUE(toolWidget && platform::windowWidget(box));
    // Win32 calls see the tool window as visible, but its widget stays unshown until main is
    // shown. An owned box with a caption shows at once.
    EXPECT_TRUE(IsWindowVisible(tool));
    EXPECT_FALSE(toolWidget->isVisible());
    EXPECT_TRUE(platform::windowWidget(box)->isVisible()) << "a box of a hidden owner still shows";
    // Showing the owner lets the tool window's widget show as well.
    ShowWindow(main, SW_SHOW);
    pump();
    EXPECT_TRUE(toolWidget->isVisible());
    DestroyWindow(main);
}
