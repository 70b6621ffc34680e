/*
 * Drives a created grid through real mouse input and sent key and scroll messages, then checks the
 * current cell, selection, sizes, column order, scroll position and hint window that result.
 * InputGrid overrides notification hooks so each one appends a text line to the inherited events
 * list. Tests clear that list, act, and then look for the expected line with has. makeGrid fixes
 * one 400 by 300 layout and swaps the cell area's pause hook, so ballistic delays are recorded
 * instead of waited out. mouse and drag turn client points into screen input and pump after each
 * step, so capture and hit testing run as they would for a user.
 */
#include "GridTestSupport.h"

#include "InputApi.h"
#include "InputTranslation.h"
#include "MessageApi.h"
#include "UGCnrBtn.h"
#include "UGGrid.h"
#include "UGHScroll.h"
#include "UGHint.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "UGVScroll.h"
#include "VirtualKeys.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gridtest::pump;
using platform::MouseAction;
using platform::MouseButton;

// A grid that also records the input notifications and gives scroll hints.
class InputGrid : public gridtest::RecordingGrid {
public:
    // Nonzero makes canMoveColumn answer 0, so the grid is told to refuse a heading drag.
    int refuseColumnMove = 0;
    // Each delay in milliseconds that the cell area asked to wait, in order, collected by the hook
    // set in makeGrid.
    std::vector<int> pauses;

    void onCellClick(int col, int row, int down, RECT*, POINT*, int) override {
        events.push_back("click " + std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(down));
    }
    void onColumnResized(int col, int* width) override {
        events.push_back("resized " + std::to_string(col) + " " + std::to_string(*width));
    }
    int canMoveColumn(int from, int to) override {
        events.push_back("canMoveColumn " + std::to_string(from) + "," + std::to_string(to));
        // The call is logged before the answer, so a refused move still leaves a canMoveColumn
        // line.
        return refuseColumnMove ? 0 : 1;
    }
    void onColumnMoved(int from, int to) override {
        events.push_back("moved " + std::to_string(from) + "," + std::to_string(to));
    }
    void onViewScrolled(int section, int oldPos, int newPos) override {
        events.push_back("scrolled " + std::to_string(section) + " " + std::to_string(oldPos) + "->" +
                         std::to_string(newPos));
    }
    // Both hint overrides return 0 with a label built from the index, which the thumb-drag test
    // reads back as "Row 40" and "Col 3".
    int getRowScrollHint(int row, CString* text) override {
        text->Format(L"Row %d", row);
        return 0;
    }
    int getColumnScrollHint(int col, CString* text) override {
        text->Format(L"Col %d", col);
        return 0;
    }
};

// 400 x 300 pixels: a side heading 40 wide, a top heading 20 high, columns
// of 75 and rows of 20 pixels.
std::unique_ptr<InputGrid> makeGrid(int cols, int rows) {
    auto grid = std::make_unique<InputGrid>();
    // The expected coordinates in every test depend on this fixed size and on the default heading
    // and cell sizes given above.
    EXPECT_TRUE(grid->create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &gridtest::parentWindow(), 100));
    grid->setColumnCount(cols);
    grid->setRowCount(rows);
    // Replaces the real wait, so the ballistics tests run without delay and can compare the
    // requested lengths.
    grid->m_cellArea->m_pause = [g = grid.get()](int ms) { g->pauses.push_back(ms); };
    // Drops the notifications raised while the grid was being built, so tests see only their own
    // events.
    grid->events.clear();
    return grid;
}

// Real input at a client point of a window (through capture and hit tests).
void mouse(CWnd* wnd, int x, int y, MouseAction action, MouseButton button = MouseButton::Left) {
    POINT p{x, y};
    // Input goes in by screen position, so the point is converted first; hit testing then picks
    // the window under it, as a user's click would.
    ClientToScreen(wnd->GetSafeHwnd(), &p);
    platform::mouseInput(p, action, button);
    // Lets the posted input be handled before the caller checks any state.
    pump();
}

void drag(CWnd* wnd, POINT from, POINT to) {
    // A move with no button held comes first, so the window sees the pointer at the start point
    // before the press.
    mouse(wnd, from.x, from.y, MouseAction::Move, MouseButton::None);
    mouse(wnd, from.x, from.y, MouseAction::Press);
    mouse(wnd, to.x, to.y, MouseAction::Move);
    mouse(wnd, to.x, to.y, MouseAction::Release);
}

// The lParam of 1 is the repeat count. Without a WM_KEYUP between calls, successive presses act as
// one held key, which the ballistics test relies on.
void key(CWnd* wnd, UINT vk) { wnd->SendMessage(WM_KEYDOWN, vk, 1); }

bool has(const InputGrid& grid, const std::string& event) {
    for (const auto& e : grid.events)
        if (e == event)
            return true;
    return false;
}

// ---- cell area ------------------------------------------------------------------

TEST(UGGridInput, ClicksAndKeysMoveTheCurrentCell) {
    auto grid = makeGrid(10, 50);
    CUGGrid* area = grid->m_cellArea;
    // In cell-area pixels, x 80 / 75 gives column 1 and y 45 / 20 gives row 2.
    mouse(area, 80, 45, MouseAction::Press);
    mouse(area, 80, 45, MouseAction::Release);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_EQ(grid->currentRow(), 2);
    // The click hook fires once for the press (last value 1) and once for the release (0).
    EXPECT_TRUE(has(*grid, "click 1,2 1") && has(*grid, "click 1,2 0")) << grid->joined();
    EXPECT_EQ(CWnd::GetFocus(), area);
    struct Case {
        UINT key;
        int col, row;
    } cases[] = {{VK_RIGHT, 2, 2}, {VK_DOWN, 2, 3}, {VK_LEFT, 1, 3}, {VK_UP, 1, 2}, {VK_HOME, 0, 2},
                 {VK_END, 9, 2},   {VK_NEXT, 9, -1}};
    for (const Case& c : cases) {
        key(area, c.key);
        // The key-up after each press keeps the presses separate, so ballistics never add extra
        // steps here and each key moves one cell.
        area->SendMessage(WM_KEYUP, c.key, 0);
        EXPECT_EQ(grid->currentColumn(), c.col) << c.key;
        // A row of -1 marks the page-down case, where only the column is fixed; the page size is
        // checked only as being past row 2.
        if (c.row >= 0) {
            EXPECT_EQ(grid->currentRow(), c.row) << c.key;
        }
    }
    EXPECT_GT(grid->currentRow(), 2);
    // A release without a press in the cell area raises nothing.
    grid->events.clear();
    // A bare button-up in the cell area, with no press before it.
    area->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(grid->events.empty()) << grid->joined();
}

TEST(UGGridInput, DragSelectsAndWheelScrollsThreeRowsANotch) {
    auto grid = makeGrid(10, 50);
    grid->enableMultiSelect(1);
    CUGGrid* area = grid->m_cellArea;
    // From (90, 30), cell (1, 1), to (160, 50), cell (2, 2), so the block spans both corners
    // checked below.
    drag(area, {90, 30}, {160, 50});
    // The current cell stays where the block started.
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_EQ(grid->currentRow(), 1);
    int blocks = 0;
    EXPECT_TRUE(grid->m_info->m_selection->isSelected(2, 2, &blocks));
    EXPECT_TRUE(grid->m_info->m_selection->isSelected(1, 1, &blocks));
    // One notch of -120 scrolls down three rows, from top row 0 to 3.
    area->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(grid->topRow(), 3);
    // Half a notch on its own does not move the view.
    area->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-60)), 0);
    EXPECT_EQ(grid->topRow(), 3);
}

// Held arrow keys speed up as the cube of repeats / divisor; the pauses of
// the first repeats never wait long, however long the delay set.
TEST(UGGridInput, KeyBallisticsStepsAndCappedPauses) {
    auto grid = makeGrid(40, 5);
    grid->setKeyBallistics(4);
    grid->setKeyBallisticsDelay(30000);
    grid->moveToCell(0, 0);
    CUGGrid* area = grid->m_cellArea;
    // The steps are 1, 1, 1, 2, 2, 2, 2 and then 9, so the held key speeds up from one cell to
    // nine.
    const int expected[] = {1, 2, 3, 5, 7, 9, 11, 20};
    for (int n : expected) {
        key(area, VK_RIGHT);
        EXPECT_EQ(grid->currentColumn(), n);
    }
    // Only two pauses are recorded, and each is cut to kMaxInputPause, though the delay set is
    // 30000.
    EXPECT_EQ(grid->pauses, (std::vector<int>{CUGGrid::kMaxInputPause, CUGGrid::kMaxInputPause}));
}

TEST(UGGridInput, MouseBallisticsAndAZeroDefaultSize) {
    auto grid = makeGrid(40, 5);
    grid->setMouseBallistics(2);
    grid->setMouseBallisticsDelay(32000);
    grid->setLeftColumn(20);
    grid->moveToCell(20, 0);
    CUGGrid* area = grid->m_cellArea;
    area->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // The 16-bit cast packs a negative x into the lParam, so the drag point lies 150 pixels left
    // of the cell area.
    area->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-150), 10));
    // The first far move jumps the target from column 20 to column 11 and asks for no pause.
    EXPECT_EQ(grid->m_info->m_targetCol, 11);
    EXPECT_TRUE(grid->pauses.empty());
    area->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-10), 10));
    EXPECT_EQ(grid->m_info->m_targetCol, 10);
    // A move nearer the edge steps one more column and asks for one pause, capped at
    // kMaxInputPause instead of 32000.
    EXPECT_EQ(grid->pauses, (std::vector<int>{CUGGrid::kMaxInputPause}));
    // Default sizes of 0 count as 1 pixel rather than dividing by zero.
    grid->setDefaultColumnWidth(0);
    grid->setDefaultRowHeight(0);
    area->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-1), static_cast<WORD>(-1)));
    area->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    // With both default sizes at 0, a drag one pixel above and left of the area still gives a
    // finite target, column 6.
    EXPECT_EQ(grid->m_info->m_targetCol, 6);
}

// ---- top heading -------------------------------------------------------------------

TEST(UGTopHdg, ColumnSizingByTrackingLineAndLive) {
    // Mode 1 sizes with a tracking line and mode 2 sizes live; both must give the same width.
    for (int mode : {1, 2}) {
        auto grid = makeGrid(5, 10);
        grid->setUserResizeMode(mode);
        CUGTopHdg* top = grid->m_topHeading;
        // In heading pixels, x 75 is the right edge of column 0.
        mouse(top, 75, 10, MouseAction::Move, MouseButton::None);
        mouse(top, 75, 10, MouseAction::Press);
        mouse(top, 120, 10, MouseAction::Move);
        EXPECT_EQ(grid->columnWidth(0), 120) << mode;
        // In mode 1 the tracking line is drawn one pixel left of the cursor; in mode 2 there is
        // none, and -1 marks it unset.
        EXPECT_EQ(top->m_trackRect.left, mode == 1 ? 119 : -1) << mode;
        mouse(top, 120, 10, MouseAction::Release);
        EXPECT_EQ(grid->columnWidth(0), 120);
        // The resize notification carries the final width.
        EXPECT_TRUE(has(*grid, "resized 0 120")) << grid->joined();
        // Dragged left of the column's own left edge, the width stops at 0.
        drag(top, {120, 10}, {-30, 10});
        EXPECT_EQ(grid->columnWidth(0), 0) << mode;
    }
}

TEST(UGTopHdg, DoubleClickOnAnEdgeFitsTheColumn) {
    for (int bestFit : {1, 0}) {
        auto grid = makeGrid(5, 10);
        grid->enableDoubleClickBestFit(bestFit);
        // Only column 1 gets long text, so the best fit has something to widen for.
        grid->setCellTextAt(1, 0, L"a much longer text than seventy-five pixels hold");
        CUGTopHdg* top = grid->m_topHeading;
        // x 150 is the edge between column 1 (75 to 150) and column 2; the hover lets the heading
        // see the edge before the double click.
        mouse(top, 150, 10, MouseAction::Move, MouseButton::None);
        top->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(150, 10));
        if (bestFit)
            EXPECT_GT(grid->columnWidth(1), 150);
        else
            EXPECT_EQ(grid->columnWidth(1), 75);
    }
}

TEST(UGTopHdg, DraggedHeadingMovesItsColumn) {
    auto grid = makeGrid(6, 5);
    grid->enableColumnMoving(1);
    for (int c = 0; c < 6; ++c)
        grid->setCellTextAt(c, 0, std::to_wstring(c).c_str());
    CUGTopHdg* top = grid->m_topHeading;
    // Onto the right half of column 3: before column 4.
    drag(top, {110, 10}, {280, 10});
    EXPECT_TRUE(has(*grid, "canMoveColumn 1,3") && has(*grid, "moved 1,3")) << grid->joined();
    // Column 1's text now sits at column 3, and the old column 2 has moved left into place 1.
    EXPECT_STREQ(grid->cellText(3, 0), L"1");
    EXPECT_STREQ(grid->cellText(1, 0), L"2");
    // A refused move leaves the columns as they are.
    grid->refuseColumnMove = 1;
    // Drags column 0 (x 30) to x 180 while canMoveColumn refuses.
    drag(top, {30, 10}, {180, 10});
    EXPECT_STREQ(grid->cellText(0, 0), L"0");
    // The moving and drop columns go back to -1 after the refused drop.
    EXPECT_EQ(top->m_movingCol, -1);
    EXPECT_EQ(top->m_dropCol, -1);
}

// Held left of the window, the view scrolls a column per tick until the
// first column, then the scrolling stops by itself.
TEST(UGTopHdg, ColumnMoveScrollsUntilTheEnd) {
    auto grid = makeGrid(30, 5);
    grid->enableColumnMoving(1);
    grid->setLeftColumn(4);
    CUGTopHdg* top = grid->m_topHeading;
    // x 30 grabs the first visible column, column 4.
    mouse(top, 30, 10, MouseAction::Move, MouseButton::None);
    mouse(top, 30, 10, MouseAction::Press);
    mouse(top, -20, 10, MouseAction::Move);
    // Auto scrolling is driven by timers, so messages are pumped until the view reaches column 0
    // and the scrolling ends.
    EXPECT_TRUE(uitest::pumpUntil([&] { return grid->leftColumn() == 0 && !top->autoScrolling(); }));
    mouse(top, 30, 10, MouseAction::Move);
    mouse(top, 30, 10, MouseAction::Release);
    EXPECT_FALSE(top->autoScrolling());
    // Releasing the button must also give up the mouse capture taken by the press.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST(UGCtrlColumns, RelocateColumn) {
    struct Case {
        int from, to, before, result;
        // With before 1, the column goes in front of to; with 0, it goes after. A to equal to the
        // count, 6, puts it at the end, and a from or to past that range returns 1 with nothing
        // changed. For example, 2 before 5 gives 0 1 3 4 2 5.
        const char* order;
    } cases[] = {{2, 3, 1, 0, "012345"}, {2, 2, 1, 0, "012345"}, {2, 5, 1, 0, "013425"}, {4, 1, 1, 0, "041235"},
                 {0, 6, 1, 0, "123450"}, {2, 3, 0, 0, "013245"}, {6, 0, 1, 1, "012345"}, {0, 7, 1, 1, "012345"}};
    for (const Case& c : cases) {
        CUGCtrl grid;
        grid.setColumnCount(6, 0);
        grid.setRowCount(1, 0);
        for (int col = 0; col < 6; ++col)
            grid.setCellTextAt(col, 0, std::to_wstring(col).c_str());
        EXPECT_EQ(grid.relocateColumn(c.from, c.to, c.before), c.result);
        std::string order;
        for (int col = 0; col < 6; ++col)
            order += static_cast<char>(grid.cellText(col, 0)[0]);
        EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
    }
}

TEST(UGCtrlColumns, ContextMenuRefusalsAndItems) {
    InputGrid grid;
    POINT p{0, 0};
    // The grid here has no window, and showing a menu returns 1.
    EXPECT_EQ(grid.showContextMenu(0, 0, &p, UG_GRID), 1);
    EXPECT_EQ(grid.addContextMenuItem(1000, L"One"), 0);
    // An id of -1 is accepted as well, so the menu holds two items.
    EXPECT_EQ(grid.addContextMenuItem(-1, L"ignored"), 0);
    EXPECT_EQ(grid.getContextMenu()->GetMenuItemCount(), 2u);
    EXPECT_EQ(grid.removeContextMenuItem(1000), 0);
    // Removing an id already gone fails with 1.
    EXPECT_EQ(grid.removeContextMenuItem(1000), 1);
    EXPECT_EQ(grid.clearContextMenu(), 0);
    EXPECT_EQ(grid.getContextMenu()->GetMenuItemCount(), 0u);
}

// ---- side heading and corner --------------------------------------------------------------

TEST(UGSideHdg, RowEdgeDragSizesTheRow) {
    auto grid = makeGrid(5, 20);
    CUGSideHdg* side = grid->m_sideHeading;
    // In side-heading pixels, y 40 is the bottom edge of row 1 (20 to 40); dragging it 15 pixels
    // down makes the row 35 high.
    drag(side, {20, 40}, {20, 55});
    EXPECT_EQ(grid->rowHeight(1), 35);
    // After the release, the tracking line's top is back at -1.
    EXPECT_EQ(side->m_trackRect.top, -1);
    // The heading column's right edge sizes the side heading.
    drag(side, {39, 100}, {60, 100});
    // x 39 grabs one pixel inside the 40-pixel heading's right edge, so the drag to 60 gives 60 +
    // 1 = 61.
    EXPECT_EQ(grid->sideHeadingTotalWidth(), 61);
}

TEST(UGCnrBtn, EdgeDragsSizeTheHeadings) {
    auto grid = makeGrid(5, 20);
    CUGCnrBtn* corner = grid->m_cornerButton;
    // From the corner, the new width is the cursor's x, 70, not the old width plus the 32-pixel
    // move.
    drag(corner, {38, 5}, {70, 5});
    EXPECT_EQ(grid->sideHeadingTotalWidth(), 70);
    // The same rule gives the top heading the cursor's y, 33, for a drag from its bottom edge near
    // y 18.
    drag(corner, {10, 18}, {10, 33});
    EXPECT_EQ(grid->topHeadingHeight(), 33);
    // Dragged past the left edge, the width stops at 0.
    drag(grid->m_cornerButton, {68, 5}, {-10, 5});
    EXPECT_EQ(grid->sideHeadingTotalWidth(), 0);
}

// ---- scroll bars and hints ------------------------------------------------------------------

TEST(UGScrollBars, FollowTheGridAndScrollIt) {
    auto grid = makeGrid(30, 5000);
    CUGVScroll* v = grid->m_vScrollBar;
    int low = -1, high = -1;
    v->GetScrollRange(&low, &high);
    EXPECT_EQ(low, 0);
    // With 5000 rows the vertical bar runs over a fixed 0 to 1000 scale rather than row numbers.
    EXPECT_EQ(high, 1000);
    const int maxTop = grid->m_info->m_maxTopRow;
    grid->setTopRow(maxTop / 2);
    // Row to thumb, truncated: the position is the top row times 1000 / maxTop.
    EXPECT_EQ(v->GetScrollPos(), static_cast<int>(maxTop / 2 * (1000.0 / maxTop)));
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 250), reinterpret_cast<LPARAM>(v->GetSafeHwnd()));
    // Thumb to row goes the other way: 250 times maxTop / 1000, truncated.
    EXPECT_EQ(grid->topRow(), static_cast<int>(250 * (maxTop / 1000.0)));
    const int top = grid->topRow();
    grid->SendMessage(WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(v->GetSafeHwnd()));
    EXPECT_EQ(grid->topRow(), top + 1);
    CUGHScroll* h = grid->m_hScrollBar;
    // With only 30 columns, the horizontal bar uses column numbers directly, so thumb 7 gives left
    // column 7 and the bar reads back 7.
    grid->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), reinterpret_cast<LPARAM>(h->GetSafeHwnd()));
    EXPECT_EQ(grid->leftColumn(), 7);
    EXPECT_EQ(h->GetScrollPos(), 7);
    EXPECT_TRUE(has(*grid, "scrolled 5 0->7")) << grid->joined();
}

// A default column width of 0 gives the horizontal bar a page of whole
// pixels instead of a division by zero.
TEST(UGScrollBars, ZeroDefaultColumnWidth) {
    auto grid = makeGrid(30, 10);
    grid->setDefaultColumnWidth(0);
    // One locked column stays in view and is taken out of the page below.
    grid->setLockedColumns(1);
    grid->m_hScrollBar->update();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_PAGE;
    grid->m_hScrollBar->GetScrollInfo(&si);
    // The page is the grid width less the locked column's width.
    EXPECT_EQ(static_cast<int>(si.nPage), grid->m_info->m_gridWidth - grid->columnWidth(0));
}

TEST(UGScrollBars, ThumbDragShowsTheRowOrColumnHint) {
    auto grid = makeGrid(30, 200);
    grid->enableRowScrollHints(1);
    grid->enableColumnScrollHints(1);
    CUGHint* hint = grid->m_hintWnd;
    CUGVScroll* v = grid->m_vScrollBar;
    // Thumb tracking to 40 shows the hint with the text from getRowScrollHint.
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), reinterpret_cast<LPARAM>(v->GetSafeHwnd()));
    EXPECT_TRUE(hint->IsWindowVisible());
    EXPECT_STREQ(hint->hintText.GetString(), L"Row 40");
    EXPECT_EQ(grid->topRow(), 0);  // mode 0: the view waits for the release
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), reinterpret_cast<LPARAM>(v->GetSafeHwnd()));
    // The thumb-position message hides the hint and only then moves the view.
    EXPECT_FALSE(hint->IsWindowVisible());
    EXPECT_EQ(grid->topRow(), 40);
    grid->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3), reinterpret_cast<LPARAM>(grid->m_hScrollBar->GetSafeHwnd()));
    EXPECT_STREQ(hint->hintText.GetString(), L"Col 3");
    EXPECT_EQ(grid->leftColumn(), 0);
    // The hint keeps inside the control's client area.
    RECT hintRect, gridRect;
    hint->GetWindowRect(&hintRect);
    grid->GetWindowRect(&gridRect);
    EXPECT_GE(hintRect.left, gridRect.left);
    EXPECT_LE(hintRect.right, gridRect.right);
    EXPECT_GE(hintRect.top, gridRect.top);
    EXPECT_LE(hintRect.bottom, gridRect.bottom);
}

TEST(UGHint, AlignmentAndMinimumWidth) {
    auto grid = makeGrid(3, 3);
    CUGHint* hint = grid->m_hintWnd;
    // The empty text makes the minimum width of 40 apply.
    hint->setHintText(L"");
    hint->setHintAlignment(0x14);
    hint->moveHint(100, 200, 40);
    RECT r;
    hint->GetWindowRect(&r);
    POINT origin{0, 0};
    grid->ClientToScreen(&origin);
    // The expected numbers put the 40-wide hint's middle at x 100 and its bottom at y 200, in grid
    // client pixels.
    EXPECT_EQ(r.left - origin.x, 80);
    EXPECT_EQ(r.right - r.left, 40);
    EXPECT_EQ(r.bottom - origin.y, 200);
    hint->setHintAlignment(1);
    // With an x of -10, the hint is pulled in to the grid's left client edge.
    hint->moveHint(-10, 5, 40);
    hint->GetWindowRect(&r);
    EXPECT_EQ(r.left, origin.x);
    EXPECT_EQ(r.right - r.left, 40);
}

} // namespace
