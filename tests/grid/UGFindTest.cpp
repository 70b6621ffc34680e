/*
 * Tests the grid's find and replace dialogs by working their controls the way a user would
 * (setting the search text, ticking boxes, clicking buttons) and then reading the grid's current
 * cell or cell texts. Each test builds a fresh grid from makeGrid, and the expected hit lists
 * depend on its fixed texts and on the start at cell (0, 0). BoxCatcher swaps the message box
 * handler for one that records each box and answers IDOK, and it puts the previous handler back
 * when it is destroyed. pump is called after every control action so that the messages it queued
 * reach the grid before the test checks anything.
 */
#include "GridTestSupport.h"

#include "DialogApi.h"
#include "FindReplaceDialog.h"
#include "InputTranslation.h"
#include "MessageBox.h"
#include "WinControls.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gridtest::pump;

// A grid of 3 columns by 4 rows:
//   apple      Pineapple  pear
//   grape      apple      APPLE
//   melon      kiwi       plum
//   apple pie  fig        lime
std::unique_ptr<gridtest::RecordingGrid> makeGrid() {
    auto grid = std::make_unique<gridtest::RecordingGrid>();
    EXPECT_TRUE(grid->create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &gridtest::parentWindow(), 100));
    grid->setColumnCount(3);
    grid->setRowCount(4);
    const wchar_t* texts[4][3] = {{L"apple", L"Pineapple", L"pear"},
                                  {L"grape", L"apple", L"APPLE"},
                                  {L"melon", L"kiwi", L"plum"},
                                  {L"apple pie", L"fig", L"lime"}};
    // texts is indexed row first while setCellTextAt takes the column first, so texts[3][0],
    // "apple pie", lands in column 0, row 3.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            grid->setCellTextAt(c, r, texts[r][c]);
    // The start cell already holds "apple", so a search moves on from it and comes back to it only
    // after wrapping.
    grid->moveToCell(0, 0);
    return grid;
}

// Catches the "not found" boxes while it lives.
struct BoxCatcher {
    std::vector<std::wstring> texts;
    platform::MessageBoxHandler before;
    BoxCatcher() {
        // Records each box as caption, ": " and text, which gives the "Not Found: Item not found"
        // that the replace test expects. Answering IDOK closes the box without waiting for a user.
        before = platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            texts.push_back(r.caption + L": " + r.text);
            return IDOK;
        });
    }
    ~BoxCatcher() { platform::setMessageBoxHandler(before); }
};

// Gives nullptr when no dialog is open, so tests can check that opening a dialog failed.
HWND dialogOf(CUGCtrl& grid) { return grid.findDialog() ? grid.findDialog()->GetSafeHwnd() : nullptr; }

void setText(HWND dialog, int id, const wchar_t* text) { SetDlgItemTextW(dialog, id, text); }

void check(HWND dialog, int id, bool on) {
    // BM_CLICK toggles a check box, so it is sent only when the state differs. Clicking every time
    // would turn off a box that is already on.
    if ((IsDlgButtonChecked(dialog, id) == BST_CHECKED) != on)
        SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0);
    pump();
}

void press(HWND dialog, int id) {
    SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0);
    pump();
}

std::wstring windowText(HWND wnd) {
    // Texts longer than 127 characters are cut off, which is enough for the button labels compared
    // here.
    wchar_t text[128] = {};
    GetWindowTextW(wnd, text, 128);
    return text;
}

TEST(UGFind, OneDialogAtATimeWithTheEntireCellBox) {
    auto grid = makeGrid();
    EXPECT_EQ(grid->showFindDialog(), 0);
    HWND dialog = dialogOf(*grid);
    ASSERT_NE(dialog, nullptr);
    // While a dialog is open, opening another of either kind returns 1.
    EXPECT_EQ(grid->showFindDialog(), 1);
    EXPECT_EQ(grid->showReplaceDialog(), 1);
    EXPECT_EQ(windowText(GetDlgItem(dialog, FR_ID_WHOLEWORD)), L"Match &entire cell text");
    EXPECT_EQ(IsDlgButtonChecked(dialog, FR_ID_DOWN), static_cast<UINT>(BST_CHECKED));
    press(dialog, IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(grid->m_findRunning, 0);
    // Once the dialog is closed, a find/replace notification is answered with 1 and a replace
    // dialog can open again.
    EXPECT_EQ(grid->onFindReplaceMessage(0, 0), 1);
    EXPECT_EQ(grid->showReplaceDialog(), 0);
    EXPECT_NE(GetDlgItem(dialogOf(*grid), FR_ID_REPLACETEXT), nullptr);
}

TEST(UGFind, FindNextFollowsTheFlags) {
    // Worked example for the fourth case (every column, down): from (0,0) the hits are "Pineapple"
    // at (1,0), "apple" at (1,1), "APPLE" at (2,1) and "apple pie" at (0,3), and then the search
    // wraps back to (0,0).
    struct Case {
        bool entire, matchCase, up, allColumns;
        std::vector<std::pair<int, int>> hits;  // cells reached by successive presses
    } cases[] = {
        // Current column only, text inside a cell, any case.
        {false, false, false, false, {{0, 3}, {0, 0}, {0, 3}}},
        {true, false, false, false, {{0, 0}, {0, 0}}},
        {false, false, true, false, {{0, 3}, {0, 0}}},
        // Every column, row by row.
        {false, false, false, true, {{1, 0}, {1, 1}, {2, 1}, {0, 3}, {0, 0}}},
        {true, false, false, true, {{1, 1}, {2, 1}, {0, 0}}},
        {true, true, false, true, {{1, 1}, {0, 0}}},
        {false, true, true, true, {{0, 3}, {1, 1}, {1, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        auto grid = makeGrid();
        grid->setFindInAllColumns(c.allColumns);
        ASSERT_EQ(grid->showFindDialog(), 0);
        HWND dialog = dialogOf(*grid);
        setText(dialog, FR_ID_FINDTEXT, L"apple");
        check(dialog, FR_ID_WHOLEWORD, c.entire);
        check(dialog, FR_ID_MATCHCASE, c.matchCase);
        // Pressed even for the downward cases, so the direction never depends on the dialog's
        // default.
        press(dialog, c.up ? FR_ID_UP : FR_ID_DOWN);
        std::vector<std::pair<int, int>> reached;
        for (std::size_t i = 0; i < c.hits.size(); ++i) {
            press(dialog, IDOK);
            reached.emplace_back(grid->currentColumn(), grid->currentRow());
        }
        EXPECT_EQ(reached, c.hits) << c.entire << c.matchCase << c.up << c.allColumns;
    }
}

TEST(UGFind, ReplaceSetsTheWholeCellText) {
    BoxCatcher boxes;
    auto grid = makeGrid();
    grid->setFindInAllColumns(1);
    ASSERT_EQ(grid->showReplaceDialog(), 0);
    HWND dialog = dialogOf(*grid);
    setText(dialog, FR_ID_FINDTEXT, L"apple");
    setText(dialog, FR_ID_REPLACETEXT, L"nut");
    // Match case is set so that "APPLE" at (2,1) does not count as a match and keeps its text.
    check(dialog, FR_ID_MATCHCASE, true);
    // The current cell matches: replaced, and the search goes on.
    press(dialog, FR_ID_REPLACE);
    EXPECT_STREQ(grid->cellText(0, 0), L"nut");
    // After replacing, the search moves on to "Pineapple". The second Replace then turns that
    // whole cell into "nut", not only the part that matched.
    EXPECT_EQ(std::pair(grid->currentColumn(), grid->currentRow()), std::pair(1, 0));
    press(dialog, FR_ID_REPLACE);
    EXPECT_STREQ(grid->cellText(1, 0), L"nut");
    // Replace all, where the new text holds the old: one round only.
    setText(dialog, FR_ID_REPLACETEXT, L"an apple");
    press(dialog, FR_ID_REPLACEALL);
    EXPECT_STREQ(grid->cellText(1, 1), L"an apple");
    EXPECT_STREQ(grid->cellText(0, 3), L"an apple");
    EXPECT_STREQ(grid->cellText(2, 1), L"APPLE");
    EXPECT_TRUE(boxes.texts.empty());
    // Nothing matching: the current cell stays and the box says so.
    grid->moveToCell(1, 2);
    setText(dialog, FR_ID_FINDTEXT, L"cherry");
    press(dialog, FR_ID_REPLACE);
    EXPECT_STREQ(grid->cellText(1, 2), L"kiwi");
    EXPECT_EQ(std::pair(grid->currentColumn(), grid->currentRow()), std::pair(1, 2));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], L"Not Found: Item not found");
}

TEST(UGFind, SearchButtonsAreGreyWhileTheSearchTextIsEmpty) {
    for (bool replace : {false, true}) {
        auto grid = makeGrid();
        BoxCatcher boxes;
        ASSERT_EQ(replace ? grid->showReplaceDialog() : grid->showFindDialog(), 0);
        HWND dialog = dialogOf(*grid);
        // IDOK is the find-next button. The replace dialog also has its two replace buttons, and
        // all of them must follow the search text.
        std::vector<int> buttons{IDOK};
        if (replace)
            buttons.insert(buttons.end(), {FR_ID_REPLACE, FR_ID_REPLACEALL});
        auto enabled = [&](bool on) {
            for (int id : buttons)
                EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE, on) << id << (replace ? " replace" : "");
        };
        enabled(false);
        // Enter still reaches the grey default button: nothing is searched.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        pump();
        EXPECT_TRUE(boxes.texts.empty());
        // The buttons become enabled and disabled again with each change of the text, not only
        // when the dialog opens.
        setText(dialog, FR_ID_FINDTEXT, L"kiwi");
        pump();
        enabled(true);
        setText(dialog, FR_ID_FINDTEXT, L"");
        pump();
        enabled(false);
    }
}

// The replace dialog shows no direction: it searches the way it was
// opened with.
TEST(UGFind, ReplaceDialogKeepsTheDirectionItWasOpenedWith) {
    for (DWORD flags : {DWORD{0}, DWORD{FR_DOWN}}) {
        auto* dialog = new CFindReplaceDialog;
        ASSERT_TRUE(dialog->Create(FALSE, L"kiwi", L"fig", flags, &gridtest::parentWindow()));
        // Pressing IDOK through WM_COMMAND asks for a find-next, which is what FindNext then
        // reports.
        SendMessageW(dialog->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        pump();
        EXPECT_TRUE(dialog->FindNext());
        EXPECT_EQ(dialog->SearchDown() != FALSE, flags == FR_DOWN);
        dialog->DestroyWindow();
        pump();
    }
}

TEST(UGFind, ButtonsRespondToTheMouse) {
    auto grid = makeGrid();
    ASSERT_EQ(grid->showFindDialog(), 0);
    HWND dialog = dialogOf(*grid);
    setText(dialog, FR_ID_FINDTEXT, L"kiwi");
    // "kiwi" is only in column 1, so the search must cover every column to get there from (0,0).
    grid->setFindInAllColumns(1);
    RECT button;
    // The button's centre is taken in screen coordinates. The click goes through the mouse input
    // path, so the test waits with pumpUntil until the grid reaches (1,2).
    GetWindowRect(GetDlgItem(dialog, IDOK), &button);
    const POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    platform::mouseInput(centre, platform::MouseAction::Move, platform::MouseButton::None);
    platform::mouseInput(centre, platform::MouseAction::Press, platform::MouseButton::Left);
    platform::mouseInput(centre, platform::MouseAction::Release, platform::MouseButton::Left);
    EXPECT_TRUE(uitest::pumpUntil([&] { return grid->currentColumn() == 1 && grid->currentRow() == 2; }));
    // Destroying the grid closes its dialog.
    grid.reset();
    EXPECT_FALSE(IsWindow(dialog));
}

} // namespace
