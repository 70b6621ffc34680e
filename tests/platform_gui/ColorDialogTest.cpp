/*
 * Tests ChooseColorW and the CColorDialog wrapper, both of which show Qt's QColorDialog modally.
 * The dialog blocks the caller, so a thread timer polls for the active modal widget and runs a
 * test-supplied action once the dialog appears. That action records what was shown and closes the
 * dialog with accept or reject. The last test swaps the dialog for a handler through
 * setColorDialogHandler and then puts the previous handler back.
 */
#include "ColorDialog.h"
#include "GuiTestSupport.h"

#include <QApplication>
#include <QColorDialog>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on Qt's colour dialog once it is up, from a timer of the layer's
// loop that runs under it.
std::function<void(QColorDialog&)> action;

// Keeps polling until the active modal widget is a QColorDialog, then kills its own timer so the
// action runs only once.
void drive(HWND, UINT, UINT_PTR id, DWORD) {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (!dialog)
        return;
    KillTimer(nullptr, id);
    action(*dialog);
}

// The action and the 20 ms timer are set up first because ChooseColorW returns only after the
// dialog closes.
BOOL choose(CHOOSECOLORW& cc, std::function<void(QColorDialog&)> act) {
    action = std::move(act);
    SetTimer(nullptr, 0, 20, drive);
    return ChooseColorW(&cc);
}

TEST(ColorDialog, StartsAtTheInitialColourOffersTheCustomColoursAndReturnsTheChoice) {
    HWND owner = guitest::createTopLevel(0, 0, 200, 200);
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i)
        custom[i] = RGB(i, 2 * i, 3 * i);
    CHOOSECOLORW cc;
    cc.hwndOwner = owner;
    cc.rgbResult = RGB(10, 20, 30);
    cc.lpCustColors = custom;
    // CC_RGBINIT makes rgbResult the starting colour; custom[15] is RGB(15, 30, 45), which Qt's
    // custom colour 15 must match.
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;

    QColor shownColor;
    QColor shownCustom;
    bool ownerEnabled = true;
    EXPECT_TRUE(choose(cc, [&](QColorDialog& d) {
        shownColor = d.currentColor();
        shownCustom = QColorDialog::customColor(15);
        // The owner is disabled while the dialog is up and enabled again afterwards.
        ownerEnabled = IsWindowEnabled(owner);
        QColorDialog::setCustomColor(0, QColor(1, 1, 1));
        d.setCurrentColor(QColor(200, 100, 50));
        d.accept();
    }));
    EXPECT_EQ(shownColor, QColor(10, 20, 30));
    EXPECT_EQ(shownCustom, QColor(15, 30, 45));
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
    EXPECT_EQ(custom[0], RGB(1, 1, 1)) << "custom colours are written back on OK";

    // Cancel keeps the colour; without CC_RGBINIT the dialog starts black.
    cc.Flags = 0;
    EXPECT_FALSE(choose(cc, [&](QColorDialog& d) {
        shownColor = d.currentColor();
        d.setCurrentColor(Qt::green);
        d.reject();
    }));
    EXPECT_EQ(shownColor, QColor(0, 0, 0));
    EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
}

TEST(ColorDialog, TheFrameworkDialogAndAReplacedDialog) {
    CColorDialog dialog(RGB(1, 2, 3), CC_FULLOPEN);
    // The constructor adds CC_RGBINIT to the given flags and points lpCustColors at the shared
    // saved custom colours.
    EXPECT_EQ(dialog.m_cc.Flags, DWORD{CC_FULLOPEN | CC_RGBINIT});
    EXPECT_EQ(dialog.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
    QColor shown;
    action = [&](QColorDialog& d) {
        shown = d.currentColor();
        d.setCurrentColor(QColor(4, 5, 6));
        d.accept();
    };
    SetTimer(nullptr, 0, 20, drive);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, QColor(1, 2, 3));
    EXPECT_EQ(dialog.GetColor(), RGB(4, 5, 6));

    // The handler's return value decides between IDOK and IDCANCEL; even on FALSE, its rgbResult
    // becomes the dialog's colour.
    auto previous = platform::setColorDialogHandler([](CHOOSECOLORW& cc) {
        cc.rgbResult = RGB(9, 9, 9);
        return FALSE;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetColor(), RGB(9, 9, 9));
    // Restores the previous handler so later tests get Qt's dialog again.
    platform::setColorDialogHandler(std::move(previous));
}

} // namespace
