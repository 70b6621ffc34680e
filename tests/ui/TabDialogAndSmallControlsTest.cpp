/*
 * Checks three controls under the shared test parent window. A tab dialog must keep the size it
 * had when saveInitialSize was called. A colour static must fill its whole client area with its
 * colour and repaint at once when that colour changes. A combo box must ignore the mouse wheel.
 */
#include "CColourStatic.h"
#include "CComboBoxNW.h"
#include "CTabDialog.h"
#include "InputTranslation.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

class Page : public CTabDialog {
public:
    // Supplies the constructor arguments 0 and nullptr so a page can be declared without any.
    Page() : CTabDialog(0, nullptr) {}
};

TEST(TabDialog, KeepsTheSizeOfItsFirstFilling) {
    Page page;
    ASSERT_TRUE(page.CreateEx(0, AfxRegisterWndClass(0), L"page", WS_CHILD | WS_VISIBLE, 0, 0, 200, 120,
                              uitest::parentWindow().GetSafeHwnd(), nullptr));
    // Nothing has been saved yet, so the size reads as zero.
    EXPECT_EQ(page.getInitialSize(), CSize(0, 0));
    page.saveInitialSize();
    // Moving and resizing afterwards must not change the saved 200 x 120.
    page.MoveWindow(10, 10, 300, 50);
    EXPECT_EQ(page.getInitialSize(), CSize(200, 120));
    page.DestroyWindow();
}

TEST(ColourStatic, ItsParentLetsItPaintItsBackgroundBehindTheText) {
    CColourStatic swatch(RGB(20, 120, 220));
    ASSERT_TRUE(swatch.Create(L"iiii", WS_CHILD | WS_VISIBLE, {10, 10, 210, 40}, &uitest::parentWindow(), 7));
    EXPECT_EQ(swatch.getColour(), RGB(20, 120, 220));
    UpdateWindow(swatch);
    // x = 190 lies past the short text, in the bare background.
    EXPECT_EQ(uitest::clientPixel(swatch, 190, 25), RGB(20, 120, 220));

    swatch.setColour(RGB(250, 40, 10));
    // Repainted before setColour returns, behind the text as well.
    EXPECT_EQ(uitest::clientPixel(swatch, 190, 25), RGB(250, 40, 10));
    EXPECT_EQ(uitest::clientPixel(swatch, 2, 3), RGB(250, 40, 10));
}

TEST(ComboBoxNW, TheWheelChangesNothing) {
    CComboBoxNW combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, {10, 10, 160, 200}, &uitest::parentWindow(), 8));
    combo.AddString(L"one");
    combo.AddString(L"two");
    combo.AddString(L"three");
    combo.SetCurSel(1);
    // Both directions must be answered TRUE, meaning handled, and after the pump the selection
    // must still be the second item.
    EXPECT_EQ(combo.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(20, 20)), TRUE);
    EXPECT_EQ(combo.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(20, 20)), TRUE);
    uitest::pump();
    EXPECT_EQ(combo.GetCurSel(), 1);
}

} // namespace
