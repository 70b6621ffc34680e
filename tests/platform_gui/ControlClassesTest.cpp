/*
 * Tests the framework wrappers over the standard controls: list box, combo box, slider, spin
 * button, progress bar, tab control, list view and check list box. Each wrapper call must return
 * what the underlying control message returns. Controls live in a ControlHost, and its parent
 * window is wrapped with CWnd::FromHandle. The owner-draw tests install a global handler with
 * setHandler that answers the parent's WM_MEASUREITEM and WM_DRAWITEM, and each clears it with
 * setHandler(nullptr) before the host goes away.
 */
#include "ControlClasses.h"
#include "ControlTestSupport.h"
#include "FocusCues.h"
#include "WindowApi.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using namespace guitest;

namespace {

// Turns a position and size into edges; for example (5, 5, 100, 80) gives {5, 5, 105, 85}.
RECT rectAt(int x, int y, int cx, int cy) {
    return RECT{x, y, x + cx, y + cy};
}

// The host's parent as the owner of owner-drawn list boxes: their items
// are 20 pixels high, and draw() draws each item it is asked for.
void ownerDrawsItems(ControlHost& host, std::function<void(const DRAWITEMSTRUCT&)> draw) {
    // The handler captures host by reference, so it must be cleared before host is destroyed;
    // messages to any other window return false and take their default handling.
    setHandler([&host, draw = std::move(draw)](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (hwnd != host.parent())
            return false;
        if (msg == WM_MEASUREITEM) {
            // Every item gets 20 pixels, which the item-height and rcItem checks below rely on.
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
            *result = TRUE;
            return true;
        }
        if (msg != WM_DRAWITEM)
            return false;
        draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return true;
    });
}

} // namespace

TEST(ControlClasses, ListAndComboCallsReturnWhatTheirMessagesReturn) {
    ControlHost host;
    CWnd* parent = CWnd::FromHandle(host.parent());
    CListBox list;
    // Create adds WS_CHILD itself, as the next check shows.
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_SORT | LBS_NOTIFY, rectAt(5, 5, 100, 80), parent, 10));
    EXPECT_EQ(list.GetStyle() & WS_CHILD, DWORD(WS_CHILD));
    EXPECT_EQ(list.AddString(L"pear"), 0);
    EXPECT_EQ(list.AddString(L"Apple"), 0);  // sorted in front, case ignored
    // Index -1 appends at the end without sorting, at index 2.
    EXPECT_EQ(list.InsertString(-1, L"fig"), 2);
    EXPECT_EQ(list.SetItemData(1, 42), TRUE);
    EXPECT_EQ(list.GetItemData(1), DWORD_PTR(42));
    CString text;
    list.GetText(1, text);
    EXPECT_EQ(text, CString(L"pear"));
    // An index past the last item returns LB_ERR.
    EXPECT_EQ(list.SetCurSel(7), LB_ERR);
    // Prefix match, case ignored, searched from the start: "PE" finds "pear" at index 1.
    EXPECT_EQ(list.SelectString(-1, L"PE"), 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    // Returns the count left, 3 - 1 = 2, which moves "fig" to index 1.
    EXPECT_EQ(list.DeleteString(0), 2);
    EXPECT_EQ(list.FindStringExact(-1, L"FIG"), 1);
    EXPECT_TRUE(host.take().empty());  // changes the program makes do not notify

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, rectAt(5, 100, 100, 200), parent, 11));
    for (const wchar_t* digit : {L"1", L"2", L"3"})
        combo.AddString(digit);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.SetCurSel(2), 2);
    combo.GetLBText(combo.GetCurSel(), text);
    EXPECT_EQ(text, CString(L"3"));
    // An out-of-range index leaves the text empty rather than keeping "3".
    combo.GetLBText(9, text);
    EXPECT_EQ(text, CString());
    combo.SetDroppedWidth(250);
    EXPECT_EQ(combo.GetDroppedWidth(), 250);
}

TEST(ControlClasses, RangeControlsClampAndReport) {
    ControlHost host;
    CWnd* parent = CWnd::FromHandle(host.parent());

    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE, rectAt(5, 5, 150, 30), parent, 20));
    slider.SetRange(10, 20);
    // The position is clamped to the range's maximum, 20.
    slider.SetPos(99);
    EXPECT_EQ(slider.GetPos(), 20);
    int low = 0, high = 0;
    slider.GetRange(low, high);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 20);

    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_VISIBLE, rectAt(5, 40, 60, 22), parent, 21));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT, rectAt(70, 40, 16, 22), parent, 22));
    spin.SetBuddy(&buddy);
    // GetBuddy gives back the same CWnd object that was passed in, not a new temporary wrapper.
    EXPECT_EQ(spin.GetBuddy(), &buddy);
    spin.SetRange(2, 16);
    // The range is packed as MAKELONG(upper, lower): 16 in the low word, 2 in the high word.
    EXPECT_EQ(spin.GetRange(), DWORD(MAKELONG(16, 2)));
    // Returns the previous position, 2, the lower end of the range set just before.
    EXPECT_EQ(spin.SetPos(5), 2);
    CString text;
    buddy.GetWindowText(text);
    EXPECT_EQ(text, CString(L"5"));
    buddy.SetWindowText(L"x");
    EXPECT_NE(HIWORD(spin.GetPos()), 0);  // the buddy holds no number
    BOOL error = FALSE;
    // GetPos32 reports the last valid position, 5, and sets error because the buddy text is not a
    // number.
    EXPECT_EQ(spin.GetPos32(&error), 5);
    EXPECT_TRUE(error);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, rectAt(5, 70, 150, 16), parent, 23));
    progress.SetRange32(0, 40);
    progress.SetStep(30);
    EXPECT_EQ(progress.SetPos(20), 0);
    // StepIt returns the old position, 20; 20 + 30 = 50 passes the top of 40, so the bar wraps to
    // 50 - 40 = 10.
    EXPECT_EQ(progress.StepIt(), 20);
    EXPECT_EQ(progress.GetPos(), 10);  // past the end it starts again
    progress.GetRange(low, high);
    EXPECT_EQ(high, 40);
}

TEST(ControlClasses, TabAndListViewTexts) {
    ControlHost host;
    CWnd* parent = CWnd::FromHandle(host.parent());
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_VISIBLE, rectAt(5, 5, 200, 120), parent, 30));
    EXPECT_EQ(tab.InsertItem(0, L"Legend"), 0);
    // An index past the end appends, so the item lands at 1.
    EXPECT_EQ(tab.InsertItem(5, L"Labels"), 1);
    // SetCurSel returns the previous selection, 0.
    EXPECT_EQ(tab.SetCurSel(1), 0);
    RECT area{0, 0, 200, 120};
    // FALSE shrinks the rectangle to the display area below the tab strip, and TRUE grows it back
    // to the window, with top 0.
    tab.AdjustRect(FALSE, &area);
    EXPECT_GT(area.top, 0);
    tab.AdjustRect(TRUE, &area);
    EXPECT_EQ(area.top, 0);

    CListCtrl view;
    ASSERT_TRUE(view.Create(WS_VISIBLE | LVS_REPORT, rectAt(5, 130, 300, 120), parent, 31));
    EXPECT_EQ(view.InsertColumn(0, L"Name", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(view.InsertColumn(1, L"Value"), 1);
    EXPECT_EQ(view.InsertItem(0, L"first"), 0);
    // A 700-character text checks that GetItemText returns the whole text.
    const std::wstring longText(700, L'w');
    EXPECT_TRUE(view.SetItemText(0, 1, longText.c_str()));
    EXPECT_EQ(view.GetItemText(0, 1), CString(longText));
    EXPECT_EQ(view.GetItemText(0, 0), CString(L"first"));
    EXPECT_TRUE(view.SetItemData(0, 77));
    EXPECT_EQ(view.GetItemData(0), DWORD_PTR(77));
    EXPECT_TRUE(view.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(view.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(view.GetSelectedCount(), 1u);
}

// A check list box gets its marks whether it makes its window or takes over
// one from a dialog.
TEST(ControlClasses, CheckListBoxMarksCreatedOrSubclassed) {
    ControlHost host;
    CWnd* parent = CWnd::FromHandle(host.parent());
    CCheckListBox made;
    ASSERT_TRUE(made.Create(WS_VISIBLE | LBS_NOTIFY, rectAt(5, 5, 120, 80), parent, 40));
    made.AddString(L"red");
    made.SetCheck(0, 1);
    EXPECT_EQ(made.GetCheck(0), 1);

    host.make(L"ListBox", LBS_NOTIFY, 41, 150, 5, 120, 80);
    CCheckListBox taken;
    // Finds the parent's child with ID 41 and attaches the wrapper, which then keeps check marks
    // as a created one does.
    ASSERT_TRUE(taken.SubclassDlgItem(41, parent));
    taken.AddString(L"green");
    taken.SetCheck(0, 2);
    EXPECT_EQ(taken.GetCheck(0), 2);
    // Asking for an item that does not exist returns LB_ERR.
    EXPECT_EQ(taken.GetCheck(3), LB_ERR);
}

// The parent of an owner-drawn list box measures its items once and draws
// every item it is asked for into the DC it is given, at the item's place.
TEST(ControlClasses, OwnerDrawnListBoxIsPaintedByItsParent) {
    ControlHost host;
    std::vector<DRAWITEMSTRUCT> drawn;
    // Records every draw call and fills the item's rectangle with the colour stored as its item
    // data.
    ownerDrawsItems(host, [&](const DRAWITEMSTRUCT& dis) {
        drawn.push_back(dis);
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(dis.itemData));
        FillRect(dis.hDC, &dis.rcItem, brush);
        DeleteObject(brush);
    });
    HWND box = host.make(L"ListBox", LBS_OWNERDRAWFIXED | LBS_NOTIFY, 50, 10, 10, 120, 100);
    CListBox list;
    ASSERT_TRUE(list.SubclassWindow(box));
    EXPECT_EQ(list.GetItemHeight(0), 20);
    list.AddString(L"");
    list.AddString(L"");
    list.SetItemData(0, RGB(255, 0, 0));
    list.SetItemData(1, RGB(0, 0, 255));
    list.SetCurSel(1);

    // Grabbing paints the list box, which is what sends the WM_DRAWITEM calls recorded in drawn.
    const QImage shown = platform::windowWidget(box)->grab().toImage();
    ASSERT_GE(drawn.size(), 2u);
    // An item may be drawn more than once; the first record for item 1 is checked.
    const auto second = std::find_if(drawn.begin(), drawn.end(), [](const DRAWITEMSTRUCT& d) { return d.itemID == 1; });
    ASSERT_NE(second, drawn.end());
    EXPECT_EQ(second->CtlType, UINT(ODT_LISTBOX));
    EXPECT_EQ(second->CtlID, 50u);
    EXPECT_TRUE(second->itemState & ODS_SELECTED);
    EXPECT_EQ(second->rcItem.bottom - second->rcItem.top, 20);
    RECT expected;
    list.GetItemRect(1, &expected);
    EXPECT_EQ(second->rcItem.top, expected.top);
    // Items are 20 high, so 10 pixels above item 1's top falls inside item 0 and 10 below falls
    // inside item 1.
    const QPoint inFirst((expected.left + expected.right) / 2, expected.top - 10);
    const QPoint inSecond((expected.left + expected.right) / 2, expected.top + 10);
    EXPECT_EQ(shown.pixelColor(inFirst), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(inSecond), QColor(0, 0, 255));
    // Clears the handler, which still refers to host and drawn.
    setHandler(nullptr);
}

// The owner of a list box draws the focus rectangle (ODS_FOCUS) on the
// caret item while the list box has the keys, and is asked to draw it again
// without once they left; an empty list box asks for the rectangle alone
// where its first item would be (item -1, ODA_FOCUS).
TEST(ControlClasses, AnOwnerDrawnListBoxIsDrawnWithTheFocusOnItsCaretItem) {
    ControlHost host;
    // Keeps only the fields the checks compare; the defaulted == lets std::find match whole
    // records.
    struct Drawn {
        HWND list;
        int item;
        UINT action;
        UINT focus;
        bool operator==(const Drawn&) const = default;
    };
    std::vector<Drawn> drawn;
    ownerDrawsItems(host, [&](const DRAWITEMSTRUCT& dis) {
        // Masks itemState down to ODS_FOCUS, so the focus field is either 0 or ODS_FOCUS.
        drawn.push_back({dis.hwndItem, static_cast<int>(dis.itemID), dis.itemAction, dis.itemState & ODS_FOCUS});
        if (dis.itemState & ODS_FOCUS)
            DrawFocusRect(dis.hDC, &dis.rcItem);
    });
    const DWORD style = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_TABSTOP | WS_BORDER;
    HWND full = host.make(L"ListBox", style, 50, 10, 10, 120, 70);
    HWND empty = host.make(L"ListBox", style, 51, 140, 10, 120, 70);
    HWND other = host.make(L"Edit", WS_BORDER | WS_TABSTOP, 52, 10, 100, 80, 20);
    for (const wchar_t* text : {L"One", L"Two"})
        SendMessageW(full, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(full, LB_SETCURSEL, 1, 0);
    dravo::test::FocusCues cues(platform::windowWidget(host.parent()));
    // Pumping and grabbing runs the repaints this focus move caused; std::exchange returns their
    // records and leaves drawn empty.
    const auto focus = [&](HWND control) {
        // What was drawn before (the cue checks' own pictures) is not this
        // move's.
        drawn.clear();
        SetFocus(control);
        pump();
        platform::windowWidget(host.parent())->grab();
        const auto seen = std::exchange(drawn, {});
        return seen;
    };
    const auto has = [](const std::vector<Drawn>& seen, const Drawn& d) {
        return std::find(seen.begin(), seen.end(), d) != seen.end();
    };
    // Starting on the edit makes the next move a real focus gain for the list box.
    focus(other);

    auto seen = focus(full);
    // Only the caret item, 1, is drawn with the focus flag; item 0 is not.
    EXPECT_TRUE(has(seen, {full, 1, UINT(ODA_DRAWENTIRE), UINT(ODS_FOCUS)}));
    EXPECT_FALSE(has(seen, {full, 0, UINT(ODA_DRAWENTIRE), UINT(ODS_FOCUS)}));
    EXPECT_EQ(cues.check(), "");

    seen = focus(empty);
    // Losing the keys redraws item 1 without the flag, while the empty list box asks for the
    // rectangle alone at item -1.
    EXPECT_TRUE(has(seen, {full, 1, UINT(ODA_DRAWENTIRE), 0u}));
    EXPECT_TRUE(has(seen, {empty, -1, UINT(ODA_FOCUS), UINT(ODS_FOCUS)}));
    EXPECT_EQ(cues.check(), "");

    seen = focus(other);
    // Once the keys leave, the empty list box is no longer asked for its focus rectangle.
    EXPECT_FALSE(has(seen, {empty, -1, UINT(ODA_FOCUS), UINT(ODS_FOCUS)}));
    EXPECT_EQ(cues.check(), "");
    // Clears the handler before host and drawn go out of scope.
    setHandler(nullptr);
}
