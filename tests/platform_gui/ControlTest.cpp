#include "ControlTestSupport.h"
#include "FocusCues.h"
#include "IconApi.h"
#include "TextApi.h"
#include "WindowApi.h"

#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace guitest;

namespace {

std::wstring textOf(HWND h) {
    wchar_t buffer[256] = {};
    GetWindowTextW(h, buffer, 256);
    return buffer;
}

} // namespace

TEST(Edit, TypingNotifiesAndNumberStyleAddedLaterFiltersLetters) {
    ControlHost host;
    HWND e = host.make(L"Edit", WS_BORDER, 5, 10, 10, 120, 22);
    SetFocus(e);
    EXPECT_EQ(host.take().back().code, UINT(EN_SETFOCUS));
    host.type(L"a1");
    EXPECT_EQ(textOf(e), L"a1");
    const auto n = host.take();
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0].code, UINT(EN_UPDATE));
    EXPECT_EQ(n[1].code, UINT(EN_CHANGE));
    SetWindowLongW(e, GWL_STYLE, GetWindowLongW(e, GWL_STYLE) | ES_NUMBER);
    host.type(L"b2");
    EXPECT_EQ(textOf(e), L"a12");
    SendMessageW(e, EM_LIMITTEXT, 3, 0);
    host.type(L"3");
    EXPECT_EQ(textOf(e), L"a12");
}

// Input that arrives faster than the program reads it: a click on another
// field and the keys after it are all queued before the click is handled.
// The keys must go where the click put the focus, not where it was.
TEST(Edit, KeysTypedAheadOfAClickGoToTheClickedField) {
    ControlHost host;
    HWND first = host.make(L"Edit", WS_BORDER, 5, 10, 10, 120, 22);
    HWND second = host.make(L"Edit", WS_BORDER, 6, 10, 40, 120, 22);
    SetFocus(first);
    pump();
    POINT at{5, 5};
    ClientToScreen(second, &at);
    platform::mouseInput(at, platform::MouseAction::Press, platform::MouseButton::Left);
    platform::mouseInput(at, platform::MouseAction::Release, platform::MouseButton::Left);
    for (wchar_t c : std::wstring(L"250")) {
        platform::keyInput(UINT(c), true, false, std::wstring(1, c));
        platform::keyInput(UINT(c), false, false);
    }
    pump();
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(textOf(first), L"");
    EXPECT_EQ(textOf(second), L"250");
}

TEST(Edit, SelectionFollowsWindowsRules) {
    ControlHost host;
    HWND e = host.make(L"Edit", 0, 5, 10, 10, 120, 22, L"hello");
    struct Case {
        int start, end;
        DWORD expected;
    };
    const Case cases[] = {{1, 3, MAKELONG(1, 3)}, {0, -1, MAKELONG(0, 5)}, {2, 99, MAKELONG(2, 5)}, {-1, 0, MAKELONG(5, 5)}};
    for (const Case& c : cases) {
        SendMessageW(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        DWORD start = 0, end = 0;
        EXPECT_EQ(DWORD(SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end))),
                  c.expected);
        EXPECT_EQ(MAKELONG(start, end), LONG(c.expected));
    }
    SetWindowTextW(e, L"new");
    EXPECT_EQ(host.take().back().code, UINT(EN_CHANGE));
}

TEST(Progress, ReturnValuesAndClamping) {
    ControlHost host;
    HWND p = host.make(L"msctls_progress32", 0, 1, 10, 10, 100, 16);
    struct Step {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        int posAfter;
    };
    const Step steps[] = {
        {PBM_SETRANGE, 0, MAKELPARAM(10, 50), MAKELONG(0, 100), 10},  // the position moves into the range
        {PBM_SETPOS, 30, 0, 10, 30},
        {PBM_DELTAPOS, 100, 0, 30, 50},
        {PBM_SETSTEP, 15, 0, 10, 50},
        {PBM_STEPIT, 0, 0, 50, 25},  // past the end: round again from the start
        {PBM_SETRANGE32, 0, 1000, MAKELONG(10, 50), 25},
        {PBM_SETPOS, WPARAM(-5), 0, 25, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(SendMessageW(p, s.msg, s.wParam, s.lParam), s.result) << s.msg;
        EXPECT_EQ(SendMessageW(p, PBM_GETPOS, 0, 0), s.posAfter) << s.msg;
    }
}

TEST(ScrollBar, InfoClampsPageAndPosition) {
    ControlHost host;
    HWND sb = host.make(L"ScrollBar", SBS_HORZ, 3, 10, 10, 200, 16);
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 500;
    si.nPos = 70;
    EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &si, TRUE), 0);  // the page fills the range
    si.fMask = SIF_PAGE | SIF_POS;
    si.nPage = 20;
    si.nPos = 95;
    EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &si, TRUE), 80);
    SCROLLINFO out{};
    out.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(sb, SB_CTL, &out));
    EXPECT_EQ(out.nPage, 20u);
    EXPECT_EQ(out.nPos, 80);
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, -4, TRUE), 80);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0);
}

TEST(Trackbar, KeysAndWheelReportCodesThenEndTrack) {
    ControlHost host;
    HWND t = host.make(L"msctls_trackbar32", 0, 4, 10, 10, 200, 30);
    SendMessageW(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendMessageW(t, TBM_SETPOS, TRUE, 20);
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 10);
    EXPECT_TRUE(host.take().empty());
    SetFocus(t);
    host.key(VK_LEFT);
    auto n = host.take();
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0].message, UINT(WM_HSCROLL));
    EXPECT_EQ(n[0].code, UINT(TB_LINEUP));
    EXPECT_EQ(n[0].position, 9);
    EXPECT_EQ(n[1].code, UINT(TB_ENDTRACK));
    host.key(VK_HOME);
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(host.take()[0].code, UINT(TB_TOP));
}

TEST(UpDown, ParentMayRefuseAStepAndTheBuddyShowsThePosition) {
    ControlHost host;
    HWND buddy = host.make(L"Edit", 0, 1, 10, 10, 60, 22, L"");
    HWND ud = host.make(L"msctls_updown32", UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT, 2, 0, 0, 16, 22);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(ud, UDM_GETBUDDY, 0, 0)), buddy);
    SendMessageW(ud, UDM_SETRANGE32, 0, 5);
    SendMessageW(ud, UDM_SETPOS32, 0, 4);
    EXPECT_EQ(textOf(buddy), L"4");
    host.click(ud, 8, 2);  // upper arrow
    host.click(ud, 8, 2);  // at the maximum: no change
    EXPECT_EQ(SendMessageW(ud, UDM_GETPOS32, 0, 0), 5);
    std::vector<Notice> n;
    for (const Notice& x : host.take())
        if (x.from == ud)
            n.push_back(x);
    ASSERT_GE(n.size(), 3u);
    EXPECT_EQ(n[0].code, UINT(UDN_DELTAPOS));
    EXPECT_EQ(n[1].message, UINT(WM_VSCROLL));
    EXPECT_EQ(n[1].code, UINT(SB_THUMBPOSITION));
    EXPECT_EQ(n[1].position, 5);
    SetWindowTextW(buddy, L"x");
    BOOL failed = FALSE;
    SendMessageW(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed));
    EXPECT_TRUE(failed);
}

TEST(ListAndCombo, StringsDataAndSearch) {
    ControlHost host;
    HWND lb = host.make(L"ListBox", LBS_SORT | LBS_NOTIFY, 1, 10, 10, 100, 100);
    HWND cb = host.make(L"ComboBox", CBS_DROPDOWNLIST, 2, 120, 10, 100, 100);
    for (LPCWSTR s : {L"pear", L"apple", L"Peach"}) {
        SendMessageW(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendMessageW(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    EXPECT_EQ(SendMessageW(lb, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(L"pe")), 1);  // sorted: Peach first
    EXPECT_EQ(SendMessageW(cb, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(L"APPLE")), 1);
    EXPECT_EQ(SendMessageW(lb, LB_SETCURSEL, 7, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), LB_ERR);
    SendMessageW(cb, CB_SETITEMDATA, 2, 1234);
    EXPECT_EQ(SendMessageW(cb, CB_GETITEMDATA, 2, 0), 1234);
    EXPECT_EQ(SendMessageW(cb, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(textOf(cb), L"Peach");
    EXPECT_EQ(SendMessageW(lb, LB_DELETESTRING, 0, 0), 2);
    for (const Notice& x : host.take())
        ADD_FAILURE() << x.message << " " << x.code << " from " << x.id;  // the program's own changes notify nothing
}

// The height a drop-down combo box is given is its list's: its window is
// only as tall as its field, so that what lies under the closed list gets
// the clicks there. A new height goes to the list; a new font makes the
// field, and the window with it, as tall as the font needs.
TEST(ListAndCombo, ADropDownComboIsAsTallAsItsField) {
    for (const DWORD kind : {DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN)}) {
        ControlHost host;
        HWND cb = host.make(L"ComboBox", kind, 2, 120, 10, 100, 150);
        auto height = [cb] {
            RECT r;
            GetWindowRect(cb, &r);
            return r.bottom - r.top;
        };
        auto droppedHeight = [cb] {
            RECT r{};
            SendMessageW(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
            return r.bottom - r.top;
        };
        const int field = static_cast<int>(SendMessageW(cb, CB_GETITEMHEIGHT, WPARAM(-1), 0));
        EXPECT_GT(field, 10) << kind;
        EXPECT_EQ(height(), field) << kind;
        EXPECT_EQ(droppedHeight(), 150) << kind;
        RECT r;
        GetWindowRect(cb, &r);
        EXPECT_EQ(WindowFromPoint(POINT{r.left + 50, r.top + field + 20}), host.parent()) << kind;

        SetWindowPos(cb, nullptr, 0, 0, 100, 200, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(height(), field) << kind;
        EXPECT_EQ(droppedHeight(), 200) << kind;

        const HFONT big = CreateFontW(-30, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                                      L"Arial");
        SendMessageW(cb, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
        EXPECT_GT(height(), field) << kind;
        EXPECT_EQ(height(), SendMessageW(cb, CB_GETITEMHEIGHT, WPARAM(-1), 0)) << kind;
        EXPECT_EQ(droppedHeight(), 200) << kind;
        DestroyWindow(host.parent());
        DeleteObject(big);
    }
}

TEST(TabControl, ParentCanRefuseTheChange) {
    ControlHost host;
    HWND tab = host.make(L"SysTabControl32", 0, 6, 10, 10, 300, 200);
    TCITEMW item;
    item.mask = TCIF_TEXT;
    for (LPCWSTR t : {L"One", L"Two"}) {
        item.pszText = const_cast<LPWSTR>(t);
        SendMessageW(tab, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 2);
    RECT second;
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    bool refuse = true;
    setHandler([&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGING) {
            *result = refuse;
            return true;
        }
        return false;
    });
    host.click(tab, second.left + 3, second.top + 3);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
    refuse = false;
    host.click(tab, second.left + 3, second.top + 3);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
    RECT r{0, 0, 300, 200};
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    RECT back = r;
    SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(back.top, 0);
    EXPECT_GT(r.top, 0);
}

// An icon button shows its icon instead of its text, which stays the
// window's.
TEST(Button, IconButtonShowsItsIconAlone) {
    ControlHost host;
    HWND b = host.make(L"Button", BS_PUSHBUTTON | BS_ICON, 7, 10, 10, 40, 40, L"+");
    HICON icon = LoadIconW(nullptr, IDI_HAND);
    ASSERT_NE(icon, nullptr);
    SendMessageW(b, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(b, BM_GETIMAGE, IMAGE_ICON, 0)), icon);
    const auto* push = platform::windowWidget(b)->findChild<QPushButton*>();
    ASSERT_NE(push, nullptr);
    EXPECT_FALSE(push->icon().isNull());
    EXPECT_TRUE(push->text().isEmpty());
    EXPECT_EQ(textOf(b), L"+");
}

namespace {

// Whether two pictures of a control look the same: a hidden selection's
// text is drawn apart from the text around it, which may leave a glyph's
// smoothed edge a few shades off; a selection or cue shown differs by far
// more.
bool looksAlike(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
                std::abs(qBlue(p) - qBlue(q)) > 24)
                return false;
        }
    return true;
}

} // namespace

// The control with the keys shows it (FocusCues: the dotted rectangle on it
// and nowhere else, or an edit's selection or caret), and looks as before
// once they have gone to another control.
TEST(Focus, EachKindOfControlShowsTheKeysOnlyWhileItHasThem) {
    using Fill = void (*)(HWND);
    const Fill noItems = [](HWND) {};
    const struct {
        const char* name;
        LPCWSTR cls;
        DWORD style;
        Fill fill;  // gives it a current item, or text
    } kinds[] = {
        {"push button", L"Button", BS_PUSHBUTTON, noItems},
        {"default push button", L"Button", BS_DEFPUSHBUTTON, noItems},
        {"icon button", L"Button", BS_PUSHBUTTON | BS_ICON, noItems},
        {"check box", L"Button", BS_AUTOCHECKBOX, noItems},
        {"radio button", L"Button", BS_AUTORADIOBUTTON, noItems},
        {"trackbar", L"msctls_trackbar32", TBS_NOTICKS, noItems},
        {"drop-down list", L"ComboBox", CBS_DROPDOWNLIST,
         [](HWND h) {
             SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"One"));
             SendMessageW(h, CB_SETCURSEL, 0, 0);
         }},
        {"combo box that takes text", L"ComboBox", CBS_DROPDOWN,
         [](HWND h) { SetWindowTextW(h, L"Twelve"); }},
        {"list box", L"ListBox", LBS_NOTIFY,
         [](HWND h) {
             SendMessageW(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"One"));
             SendMessageW(h, LB_SETCURSEL, 0, 0);
         }},
        // The caret is on the first item, which is not selected.
        {"list box with nothing selected", L"ListBox", LBS_NOTIFY,
         [](HWND h) {
             SendMessageW(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"One"));
             SendMessageW(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Two"));
         }},
        // The dotted rectangle where the first item would be.
        {"empty list box", L"ListBox", LBS_NOTIFY, noItems},
        {"list view", L"SysListView32", LVS_REPORT | LVS_SINGLESEL,
         [](HWND h) {
             LVCOLUMNW column{};
             column.mask = LVCF_WIDTH;
             column.cx = 100;
             SendMessageW(h, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
             LVITEMW item{};
             item.mask = LVIF_TEXT | LVIF_STATE;
             item.pszText = const_cast<LPWSTR>(L"One");
             item.state = item.stateMask = LVIS_FOCUSED;
             SendMessageW(h, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
         }},
        {"tab control", L"SysTabControl32", 0,
         [](HWND h) {
             TCITEMW item;
             item.mask = TCIF_TEXT;
             item.pszText = const_cast<LPWSTR>(L"One");
             SendMessageW(h, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
         }},
        // Nothing selected: the caret shows where typing goes.
        {"edit", L"Edit", WS_BORDER, noItems},
        {"edit of several lines", L"Edit", WS_BORDER | ES_MULTILINE, noItems},
    };
    for (const auto& k : kinds) {
        ControlHost host;
        HWND control = host.make(k.cls, k.style | WS_TABSTOP, 1, 10, 10, 120, 60, L"Go");
        HWND other = host.make(L"Edit", WS_BORDER | WS_TABSTOP, 2, 10, 100, 80, 20);
        k.fill(control);
        const auto shown = [&] {
            pump();
            return platform::windowWidget(control)->grab().toImage();
        };
        dravo::test::FocusCues cues(platform::windowWidget(host.parent()));
        SetFocus(other);
        const QImage without = shown();
        SetFocus(control);
        pump();
        EXPECT_EQ(cues.check(), "") << k.name;
        SetFocus(other);
        EXPECT_TRUE(looksAlike(shown(), without)) << k.name;
        // The control looked different while it had the keys.
        EXPECT_EQ(cues.check(), "") << k.name;
        DestroyWindow(host.parent());
    }
}

// The display area is framed: the window's edges below the strip are drawn
// in another colour than the area inside, which the pages cover.
TEST(TabControl, FramesItsDisplayArea) {
    ControlHost host;
    HWND tab = host.make(L"SysTabControl32", 0, 6, 10, 10, 300, 200);
    TCITEMW item;
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(L"One");
    SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    RECT area{0, 0, 300, 200};
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    const QImage shown = platform::windowWidget(tab)->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(300, 200));
    const QColor inside = shown.pixelColor(150, (area.top + area.bottom) / 2);
    const int middle = (area.top + area.bottom) / 2;
    for (const QPoint edge : {QPoint(0, middle), QPoint(299, middle), QPoint(150, 199)})
        EXPECT_NE(shown.pixelColor(edge), inside) << edge.x() << "," << edge.y();
}

// A press beside the thumb, as the window system delivers it, moves the
// thumb a page (a fifth of the range) towards the press and ends the action;
// a drag of the thumb tracks and ends at the thumb's place. Either lets go of
// the capture and says so.
TEST(Trackbar, TrackClicksPageAndThumbDragsTrack) {
    ControlHost host;
    HWND t = host.make(L"msctls_trackbar32", TBS_NOTICKS, 4, 10, 10, 210, 30);
    SendMessageW(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
    EXPECT_EQ(SendMessageW(t, TBM_GETPAGESIZE, 0, 0), 51);
    struct Click {
        int pos, x, y, code, moved;
    };
    // Beside the thumb anywhere across its height, not only on the groove.
    const Click clicks[] = {{0, 40, 15, TB_PAGEDOWN, 51},  {0, 40, 8, TB_PAGEDOWN, 51},
                            {0, 40, 20, TB_PAGEDOWN, 51},  {200, 120, 15, TB_PAGEUP, 149},
                            {255, 5, 15, TB_PAGEUP, 204}};
    for (const Click& c : clicks) {
        SendMessageW(t, TBM_SETPOS, TRUE, c.pos);
        host.take();
        qtClick(t, c.x, c.y);
        const auto n = host.take();
        EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), c.moved) << c.pos << " " << c.y;
        ASSERT_EQ(n.size(), 3u) << c.pos << " " << c.y;
        EXPECT_EQ(n[0].message, UINT(WM_HSCROLL));
        EXPECT_EQ(n[0].code, UINT(c.code));
        EXPECT_EQ(n[0].position, c.moved);
        EXPECT_EQ(n[1].code, UINT(TB_ENDTRACK));
        EXPECT_EQ(n[2].message, UINT(WM_NOTIFY));
        EXPECT_EQ(n[2].code, UINT(NM_RELEASEDCAPTURE));
        EXPECT_EQ(GetCapture(), nullptr);
    }

    SendMessageW(t, TBM_SETPOS, TRUE, 0);
    host.take();
    host.moveTo(t, 5, 15);
    host.press(t, 5, 15);
    EXPECT_EQ(GetCapture(), t);
    host.moveTo(t, 105, 15);
    host.release(t, 105, 15);
    const int dragged = static_cast<int>(SendMessageW(t, TBM_GETPOS, 0, 0));
    EXPECT_GT(dragged, 100);
    const auto n = host.take();
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0].code, UINT(TB_THUMBTRACK));
    EXPECT_EQ(n[1].code, UINT(TB_THUMBPOSITION));
    EXPECT_EQ(n[1].position, dragged);
    EXPECT_EQ(n[2].code, UINT(TB_ENDTRACK));
    EXPECT_EQ(n[3].code, UINT(NM_RELEASEDCAPTURE));
    EXPECT_EQ(GetCapture(), nullptr);
}

// Held down beside the thumb, the trackbar pages on until the thumb passes
// the mouse, then stops.
TEST(Trackbar, AHeldPressPagesUpToTheMouse) {
    ControlHost host;
    HWND t = host.make(L"msctls_trackbar32", TBS_NOTICKS, 4, 10, 10, 210, 30);
    SendMessageW(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageW(t, TBM_SETPAGESIZE, 0, 10);
    host.take();
    host.moveTo(t, 150, 15);
    host.press(t, 150, 15);
    const int target = 70;  // about where x 150 of 210 lies
    EXPECT_TRUE(pumpUntil([&] { return SendMessageW(t, TBM_GETPOS, 0, 0) >= target; }));
    host.release(t, 150, 15);
    const int end = static_cast<int>(SendMessageW(t, TBM_GETPOS, 0, 0));
    EXPECT_LT(end, 90);
    for (const Notice& x : host.take())
        EXPECT_TRUE(x.code == UINT(TB_PAGEDOWN) || x.code == UINT(TB_ENDTRACK) || x.code == UINT(NM_RELEASEDCAPTURE));
}
