/*
 * Checks the Button window class from the parent's side. Each test builds buttons in a ControlHost
 * and then sends clicks, keys, focus changes or button messages. It then checks two things: the
 * WM_COMMAND notifications the host collected, and the check, push and dialog-code state the
 * button reports. The auto styles are checked click by click, including how a radio click is
 * bounded by WS_GROUP. An owner-drawn button is checked through the parent's WM_DRAWITEM.
 */
#include "ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace guitest;

TEST(Button, ClickNotifiesParentAndAutoStylesDecideTheCheck) {
    // Each entry in checksAfterClicks stands for one click, and holds the BM_GETCHECK result
    // expected after it. For example, BS_AUTO3STATE goes checked, then indeterminate, then
    // unchecked.
    struct Case {
        DWORD style;
        std::vector<LRESULT> checksAfterClicks;
    };
    const Case cases[] = {
        {BS_PUSHBUTTON, {0, 0}},
        {BS_CHECKBOX, {0, 0}},  // the owner checks it
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED}},
    };
    for (const Case& c : cases) {
        // A fresh host per style keeps notifications from one case out of the next case's take().
        ControlHost host;
        HWND b = host.make(L"Button", c.style, 7, 10, 10, 100, 24, L"Go");
        for (LRESULT expected : c.checksAfterClicks) {
            host.click(b, 20, 12);
            const auto n = host.take();
            // Exactly one notification per click, whatever the style; the style is streamed so a
            // failure names the case.
            ASSERT_EQ(n.size(), 1u) << c.style;
            EXPECT_EQ(n[0].message, UINT(WM_COMMAND));
            EXPECT_EQ(n[0].code, UINT(BN_CLICKED));
            EXPECT_EQ(n[0].id, 7);
            EXPECT_EQ(n[0].from, b);
            // A second click on an auto radio button leaves it checked rather than toggling it
            // off.
            EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), expected) << c.style;
        }
        DestroyWindow(host.parent());
    }
}

TEST(Button, AutoRadioButtonsClearTheirGroupOnly) {
    ControlHost host;
    // WS_GROUP starts a group, so a and b share one group and other begins the next.
    HWND a = host.make(L"Button", BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10, 80, 20);
    HWND b = host.make(L"Button", BS_AUTORADIOBUTTON, 2, 10, 40, 80, 20);
    HWND other = host.make(L"Button", BS_AUTORADIOBUTTON | WS_GROUP, 3, 10, 70, 80, 20);
    SendMessageW(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(host.take().empty());  // BM_SETCHECK does not notify
    // Clicking b clears a, but the clearing stops at other because other carries WS_GROUP.
    host.click(b, 5, 5);
    EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST(Button, StateMessages) {
    ControlHost host;
    HWND box = host.make(L"Button", BS_CHECKBOX, 1, 10, 10, 80, 20);
    SendMessageW(box, BM_SETCHECK, BST_INDETERMINATE, 0);  // not a three-state box
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(box, BM_SETSTATE, TRUE, 0);
    // BM_GETSTATE reports the check bits and the pushed bit together, so pushing a checked box
    // gives both.
    EXPECT_EQ(SendMessageW(box, BM_GETSTATE, 0, 0), BST_CHECKED | BST_PUSHED);
    SendMessageW(box, BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(SendMessageW(box, BM_GETSTATE, 0, 0), BST_CHECKED);
    HWND push = host.make(L"Button", BS_DEFPUSHBUTTON, 2, 10, 40, 80, 20);
    EXPECT_EQ(SendMessageW(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // Dropping to BS_PUSHBUTTON turns the dialog code from DLGC_DEFPUSHBUTTON to
    // DLGC_UNDEFPUSHBUTTON.
    SendMessageW(push, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessageW(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    SendMessageW(push, BM_CLICK, 0, 0);
    EXPECT_EQ(host.take().size(), 1u);
    // A disabled button ignores BM_CLICK and sends nothing to the parent.
    EnableWindow(push, FALSE);
    SendMessageW(push, BM_CLICK, 0, 0);
    EXPECT_TRUE(host.take().empty());
}

// An owner-drawn button is drawn again as the keys come and go, with
// ODS_FOCUS while it has them.
TEST(Button, AnOwnerDrawnButtonIsDrawnAgainWithTheFocus) {
    ControlHost host;
    HWND drawn = host.make(L"Button", BS_OWNERDRAW, 1, 10, 10, 80, 20);
    HWND other = host.make(L"Button", BS_PUSHBUTTON, 2, 10, 40, 80, 20);
    std::vector<UINT> focusStates;
    // The parent answers every WM_DRAWITEM, but only the focus bit of the drawn button's items is
    // recorded.
    setHandler([&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_DRAWITEM)
            return false;
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->hwndItem == drawn)
            focusStates.push_back(item->itemState & ODS_FOCUS);
        *result = TRUE;
        return true;
    });
    pump();
    // Draws from the first paint carry no focus change, so they are dropped before the focus
    // moves.
    focusStates.clear();
    SetFocus(drawn);
    pump();
    SetFocus(other);
    pump();
    // Exactly one redraw is expected per focus change: with ODS_FOCUS on gain and without it on
    // loss.
    EXPECT_EQ(focusStates, (std::vector<UINT>{ODS_FOCUS, 0}));
    // The handler captures locals by reference, so it must be removed before they go out of scope.
    setHandler(nullptr);
}

TEST(Button, SpaceKeyClicksTheFocusedButton) {
    ControlHost host;
    HWND b = host.make(L"Button", BS_AUTOCHECKBOX, 4, 10, 10, 80, 20);
    SetFocus(b);
    // Space on the focused auto check box acts as a click: one BN_CLICKED, and the box becomes
    // checked.
    host.key(VK_SPACE, L" ");
    const auto n = host.take();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].code, UINT(BN_CLICKED));
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
}
