/*
 * Exercises the CWnd wrapper and its message maps. Test classes record each handler call as a
 * string, and the tests compare those records against the order in which entries were tried. A
 * derived map falls back to its base, and _EX or declining entries let dispatch go on to later
 * entries. Other tests cover object lifetime: the permanent handle map, PostNcDestroy, and a
 * destructor that destroys its window. The rest cover subclassing and temporary objects, the
 * PreTranslateMessage walk up the parent chain, the default results of the base handlers, and
 * notifications reflected to the control before its parent.
 */
#include "CWnd.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace guitest;

namespace {

// A private message id above WM_USER, routed through ON_MESSAGE to OnPrivate.
constexpr UINT kPrivate = WM_USER + 0x11;

// Records each handler call in calls as a string, so tests can compare exact order and arguments.
class BaseWnd : public CWnd {
public:
    std::vector<std::string> calls;

protected:
    // Records the creation width from CREATESTRUCT, which is 50 for the first test's window.
    int OnCreate(LPCREATESTRUCT cs) {
        calls.push_back("create " + std::to_string(cs->cx));
        return CWnd::OnCreate(cs);
    }
    void OnSize(UINT type, int cx, int cy) {
        calls.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void OnLButtonDown(UINT flags, CPoint point) {
        calls.push_back("base down " + std::to_string(flags) + " " + std::to_string(point.x) + "," +
                        std::to_string(point.y));
    }
    LRESULT OnPrivate(WPARAM wParam, LPARAM) {
        calls.push_back("private");
        // Doubles wParam so the test can see the handler's own result, for example 21 returns 42.
        return static_cast<LRESULT>(wParam) * 2;
    }
    void OnOpen() { calls.push_back("open"); }
    BOOL OnMaybe(UINT id) {
        calls.push_back("maybe " + std::to_string(id));
        return FALSE;  // declines: the search goes on
    }
    void OnRange(UINT id) { calls.push_back("range " + std::to_string(id)); }
    void OnItemClick(NMHDR* header, LRESULT* result) {
        calls.push_back("notify " + std::to_string(header->idFrom));
        *result = 5;
    }
    // Sets *result even when it declines. For id 401 it returns FALSE, so the plain NM_DBLCLK 401
    // entry runs next and overwrites the result with 5.
    BOOL OnNotifyRange(UINT id, NMHDR*, LRESULT* result) {
        calls.push_back("notify range " + std::to_string(id));
        *result = 7;
        return id % 2 == 0;  // odd ids are declined
    }
    void OnPaint() {
        // CPaintDC validates the update region. The fill covers pixels 0 to 3 on each axis, so
        // (3,3) is filled and (4,4) is not.
        CPaintDC dc(this);
        dc.FillSolidRect(0, 0, 4, 4, RGB(10, 20, 30));
        calls.push_back("paint");
    }
    DECLARE_MESSAGE_MAP()
};

// Entry order matters: for command 101 the _EX entry is tried first, and its FALSE lets
// ON_COMMAND(101) run.
BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_MESSAGE(kPrivate, OnPrivate)
    ON_COMMAND(100, OnOpen)
    ON_COMMAND_EX(101, OnMaybe)
    ON_COMMAND(101, OnOpen)
    ON_COMMAND_RANGE(200, 209, OnRange)
    ON_NOTIFY(NM_CLICK, 300, OnItemClick)
    ON_NOTIFY_EX_RANGE(NM_DBLCLK, 400, 409, OnNotifyRange)
    ON_NOTIFY(NM_DBLCLK, 401, OnItemClick)
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
public:
    // Lets a test see that PostNcDestroy ran without the object deleting itself, since the windows
    // here live on the stack.
    bool* deletedFlag = nullptr;

protected:
    void OnLButtonDown(UINT flags, CPoint point) {
        calls.push_back("derived down");
        BaseWnd::OnLButtonDown(flags, point);
    }
    void PostNcDestroy() override {
        if (deletedFlag)
            *deletedFlag = true;
    }
    DECLARE_MESSAGE_MAP()
};

// Only WM_LBUTTONDOWN is remapped; every other message is found through the chain to BaseWnd's
// map.
BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

} // namespace

TEST(CWnd, MessageMapDispatchesWithTheHandlerSignatures) {
    DerivedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"wnd", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40, nullptr, nullptr));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
    // Create and size come first; ASSERT_GE allows further recorded calls after them.
    ASSERT_GE(wnd.calls.size(), 2u);
    EXPECT_EQ(wnd.calls[0], "create 50");
    // Size type 0 is SIZE_RESTORED, and a borderless popup's client area equals its 50x40 window
    // size.
    EXPECT_EQ(wnd.calls[1], "size 0 50x40");
    wnd.calls.clear();

    // The derived handler runs and calls its base.
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    // The flags arrive as 1 because MK_LBUTTON is 1, and the point is unpacked from the low and
    // high words of lParam.
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"derived down", "base down 1 3,4"}));
    wnd.calls.clear();
    EXPECT_EQ(wnd.SendMessage(kPrivate, 21, 0), 42);
    // Commands: plain, declined (falls to the next entry), range.
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 100, 0), 1);
    wnd.SendMessage(WM_COMMAND, 101, 0);
    // A high word of 1 marks an accelerator; the range entry still matches on the low-word id 205.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(205, 1), 0);  // an accelerator
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 210, 0), 0);   // nobody's
    NMHDR header{nullptr, 300, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&header)), 5);
    // Notifications over a range of ids, taken or declined.
    NMHDR taken{nullptr, 400, static_cast<UINT>(NM_DBLCLK)};
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 400, reinterpret_cast<LPARAM>(&taken)), 7);
    NMHDR declined{nullptr, 401, static_cast<UINT>(NM_DBLCLK)};
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 401, reinterpret_cast<LPARAM>(&declined)), 5);
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"private", "open", "maybe 101", "open", "range 205", "notify 300",
                                                   "notify range 400", "notify range 401", "notify 401"}));
    wnd.calls.clear();

    // The pending WM_PAINT is dispatched only when messages are pumped.
    pump();  // the first paint goes through CPaintDC
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"paint"}));
    CClientDC dc(&wnd);
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(10, 20, 30));
    // Outside the 4x4 fill, the default class background shows through.
    EXPECT_EQ(dc.GetPixel(4, 4), RGB(255, 255, 255));  // COLOR_WINDOW background
}

TEST(CWnd, DestroyingTheWindowDetachesAndCallsPostNcDestroy) {
    bool deleted = false;
    DerivedWnd wnd;
    wnd.deletedFlag = &deleted;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    const HWND hwnd = wnd.m_hWnd;
    // Destruction runs PostNcDestroy, clears m_hWnd and removes the handle from the permanent map.
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_TRUE(deleted);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);

    // An object going away takes its window with it, without messages to
    // the half-destroyed object.
    HWND second = nullptr;
    {
        DerivedWnd scoped;
        ASSERT_TRUE(scoped.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        second = scoped.m_hWnd;
    }
    // The destructor destroyed the window that the scoped object still owned.
    EXPECT_FALSE(IsWindow(second));
}

TEST(CWnd, SubclassingAWindowPassesUnhandledMessagesOn) {
    // This window's own procedure records the messages it receives; log() and messagesOf() read
    // that record.
    const HWND plain = createTopLevel(0, 0, 20, 20);
    BaseWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(plain));
    log().clear();
    // BaseWnd's map answers kPrivate, so the message never reaches the recorder; unmapped messages
    // are passed on to the original procedure.
    EXPECT_EQ(wnd.SendMessage(kPrivate, 1, 0), 2);  // ours
    wnd.SendMessage(WM_USER + 50, 0, 0);            // the recorder's
    EXPECT_TRUE(messagesOf({kPrivate}).empty());
    EXPECT_EQ(messagesOf({WM_USER + 50}), (std::vector<UINT>{WM_USER + 50}));
    // Unsubclassing returns the handle and leaves the window alive; afterwards kPrivate gets the
    // recorder's 0 instead of 2.
    EXPECT_EQ(wnd.UnsubclassWindow(), plain);
    EXPECT_TRUE(IsWindow(plain));
    EXPECT_EQ(SendMessageW(plain, kPrivate, 1, 0), 0);

    // A window without an object gets a temporary one.
    CWnd* temporary = CWnd::FromHandle(plain);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    CWnd::DeleteTempMap();
    EXPECT_TRUE(IsWindow(plain));
}

namespace {

class Eater : public CWnd {
public:
    UINT eaten = 0;
    // Consumes every WM_KEYDOWN, recording its key code, and lets every other message through.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message != WM_KEYDOWN)
            return FALSE;
        eaten = static_cast<UINT>(msg->wParam);
        return TRUE;
    }
};

} // namespace

TEST(CWnd, PreTranslateWalksFromTheTargetToItsParents) {
    Eater parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 5));
    EXPECT_EQ(child.GetDlgCtrlID(), 5);
    EXPECT_EQ(parent.GetDlgItem(5), &child);
    MSG msg{child.m_hWnd, WM_KEYDOWN, 'A', 0, 0, {}};
    // The key message targets the child, a plain CWnd that does not consume it, so the walk
    // reaches parent and parent eats it.
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(parent.m_hWnd, &msg));
    EXPECT_EQ(parent.eaten, UINT('A'));
    msg.message = WM_CHAR;
    // Nothing in the chain consumes WM_CHAR, so the walk reports FALSE.
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(parent.m_hWnd, &msg));
}

namespace {

// Every handler the maps support, bound to the base handlers: the window
// must then behave exactly as without a map, results included.
class AllDefaults : public CWnd {
    DECLARE_MESSAGE_MAP()
};

// AllDefaults declares no handlers, so each entry binds to CWnd's own base handler.
BEGIN_MESSAGE_MAP(AllDefaults, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
    ON_WM_CLOSE()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_SHOWWINDOW()
    ON_WM_ENABLE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_GETMINMAXINFO()
    ON_WM_NCCALCSIZE()
    ON_WM_NCHITTEST()
    ON_WM_TIMER()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CAPTURECHANGED()
    ON_WM_ACTIVATE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_SETCURSOR()
    ON_WM_SYSCOMMAND()
    ON_WM_CONTEXTMENU()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCMOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_GETDLGCODE()
    ON_WM_CANCELMODE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    ON_WM_THEMECHANGED()
    ON_WM_CTLCOLOR()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_SYSKEYDOWN()
    ON_WM_SYSKEYUP()
    ON_WM_CHAR()
    ON_WM_SYSCHAR()
END_MESSAGE_MAP()

} // namespace

TEST(CWnd, BaseHandlersGiveTheDefaultResults) {
    AllDefaults wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"defaults", WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 10, 60, 40,
                             nullptr, nullptr));
    pump();
    RECT client;
    wnd.GetClientRect(&client);
    // WS_BORDER takes one pixel on each side: 60 minus 2 gives a client right edge of 58.
    EXPECT_EQ(client.right, 58);  // WM_NCCALCSIZE reached the default
    EXPECT_EQ(wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(30, 30)), HTCLIENT);
    // Hit tests use screen coordinates. The window sits at (10,10), so that point is its border
    // pixel, while (30,30) is inside the client area.
    EXPECT_EQ(wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(10, 10)), HTBORDER);
    CClientDC dc(&wnd);
    EXPECT_EQ(wnd.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0), 1);
    // The default colour for static controls is the system button-face brush.
    EXPECT_EQ(wnd.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0),
              reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)));
    wnd.SetWindowText(L"changed");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(text, CString(L"changed"));
    // The default WM_CLOSE destroys the window, which detaches the object.
    wnd.SendMessage(WM_CLOSE);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

namespace {

// A control that takes the notifications its parent reflects back to it;
// `keep` decides whether the parent still sees a click.
class ReflectingControl : public CWnd {
public:
    std::vector<std::string> calls;
    BOOL keep = TRUE;

protected:
    BOOL onClicked() {
        calls.push_back("clicked");
        // Returning TRUE lets the parent's own BN_CLICKED entry run as well; with FALSE, the
        // reflected handler keeps the click to itself.
        return keep;
    }
    void onNotified(NMHDR* header, LRESULT* result) {
        calls.push_back("notified " + std::to_string(header->code));
        *result = 42;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingControl, CWnd)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, onClicked)
    ON_NOTIFY_REFLECT(NM_CLICK, onNotified)
END_MESSAGE_MAP()

class NotifiedParent : public CWnd {
public:
    std::vector<std::string> calls;

protected:
    void onClicked() { calls.push_back("parent clicked"); }
    void onNotified(NMHDR*, LRESULT*) { calls.push_back("parent notified"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NotifiedParent, CWnd)
    ON_BN_CLICKED(7, onClicked)
    ON_NOTIFY(NM_CLICK, 7, onNotified)
    ON_NOTIFY(NM_DBLCLK, 7, onNotified)
END_MESSAGE_MAP()

} // namespace

TEST(CWnd, NotificationsAreReflectedToTheControlFirst) {
    NotifiedParent parent;
    // Both windows use a class registered through AfxRegisterWndClass rather than a null class
    // name.
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                                nullptr, nullptr));
    ReflectingControl control;
    ASSERT_TRUE(control.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, {0, 0, 20, 20}, &parent, 7));
    const WPARAM click = MAKEWPARAM(7, BN_CLICKED);
    parent.SendMessage(WM_COMMAND, click, reinterpret_cast<LPARAM>(control.GetSafeHwnd()));
    control.keep = FALSE;
    // With keep now FALSE, this second click reaches only the control, so the parent records just
    // one click.
    parent.SendMessage(WM_COMMAND, click, reinterpret_cast<LPARAM>(control.GetSafeHwnd()));

    NMHDR header{control.GetSafeHwnd(), 7, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header)), 42);
    header.code = static_cast<UINT>(NM_DBLCLK);
    // The control has no reflect entry for NM_DBLCLK, so this notification falls through to the
    // parent's own entry.
    parent.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header));

    EXPECT_EQ(control.calls, (std::vector<std::string>{"clicked", "clicked", "notified " + std::to_string(static_cast<UINT>(NM_CLICK))}));
    EXPECT_EQ(parent.calls, (std::vector<std::string>{"parent clicked", "parent notified"}));
    // Destroying the parent also destroys the child control before both objects leave scope.
    parent.DestroyWindow();
}
