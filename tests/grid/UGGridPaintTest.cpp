#include "GridTestSupport.h"

#include "UGGrid.h"
#include "UGSideHdg.h"
#include "UGXPThemes.h"
#include "WinSystemMetrics.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using gridtest::RecordingGrid;

// 5 columns of 75 and rows of 20 pixels; the cell area starts at (40, 20).
std::unique_ptr<RecordingGrid> paintedGrid(int cols, int rows) {
    auto grid = std::make_unique<RecordingGrid>();
    EXPECT_TRUE(grid->create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &gridtest::parentWindow(), 100));
    grid->setColumnCount(cols);
    grid->setRowCount(rows);
    grid->events.clear();
    return grid;
}

HWND area(const RecordingGrid& grid) { return grid.m_cellArea->GetSafeHwnd(); }

void repaint(RecordingGrid& grid) {
    grid.m_cellArea->Invalidate(TRUE);
    grid.m_cellArea->UpdateWindow();
}

bool dark(COLORREF c) { return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128; }

// Dark (text) pixels inside the rectangle of the cell area.
int darkPixels(const RecordingGrid& grid, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += dark(gridtest::clientPixel(area(grid), x, y)) ? 1 : 0;
    return n;
}

TEST(UGGridPaint, BordersAlignmentAndBackground) {
    auto grid = paintedGrid(4, 20);
    grid->setCellTextAt(0, 0, L"II");
    grid->setCellTextAt(1, 0, L"II");
    grid->setCellAlignmentAt(1, 0, UG_ALIGNRIGHT);
    repaint(*grid);
    const COLORREF line = RGB(220, 220, 220);
    EXPECT_EQ(gridtest::clientPixel(area(*grid), 74, 5), line);    // right grid line
    EXPECT_EQ(gridtest::clientPixel(area(*grid), 30, 19), line);   // bottom grid line
    EXPECT_EQ(gridtest::clientPixel(area(*grid), 60, 10), GetSysColor(COLOR_WINDOW));
    EXPECT_GT(darkPixels(*grid, 0, 0, 37, 19), 0);   // left-aligned text on the left
    EXPECT_EQ(darkPixels(*grid, 45, 0, 74, 19), 0);
    EXPECT_EQ(darkPixels(*grid, 75, 0, 112, 19), 0);  // right-aligned text on the right
    EXPECT_GT(darkPixels(*grid, 112, 0, 149, 19), 0);
    // Right of the last column the area takes the default back colour.
    EXPECT_EQ(gridtest::clientPixel(area(*grid), 4 * 75 + 2, 5), GetSysColor(COLOR_WINDOW));
}

TEST(UGGridPaint, TextSpillsIntoEmptyNeighboursOnly) {
    auto grid = paintedGrid(5, 20);
    grid->setCellTextAt(0, 1, L"A text much longer than one column is");
    grid->setCellTextAt(3, 1, L"");
    repaint(*grid);
    EXPECT_GT(darkPixels(*grid, 75, 20, 150, 39), 0);
    grid->setCellTextAt(1, 1, L"x");
    repaint(*grid);
    // Column 1 shows its own text only, and the spill stops there.
    EXPECT_EQ(darkPixels(*grid, 150, 20, 225, 39), 0);
    grid->setCellTextAt(1, 1, L"");
    grid->enableTextOverflow(0);
    repaint(*grid);
    EXPECT_EQ(darkPixels(*grid, 75, 20, 150, 39), 0);
}

TEST(UGGridPaint, BitmapsAndHighlightedCurrentRow) {
    auto grid = paintedGrid(5, 20);
    std::vector<std::uint8_t> bmp(14 + 40 + 8 + 4 * 3, 0);
    auto put32 = [&](int at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            bmp[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(10, 14 + 40 + 8);
    put32(14, 40);
    put32(18, 4);
    put32(22, 3);
    bmp[26] = 1;
    bmp[28] = 1;
    bmp[54 + 2] = 0xFF;  // colour 0: red
    const int index = grid->addBitmapFromBytes(bmp);
    ASSERT_GE(index, 0);
    grid->setCellBitmapAt(2, 2, index);
    grid->setRowHighlighting(1);
    grid->setCurrentCellStyle(2);
    grid->moveToRow(3);
    repaint(*grid);
    // A bitmap no taller than the cell is drawn at its size, 2 pixels in, centred.
    EXPECT_EQ(gridtest::clientPixel(area(*grid), 150 + 2, 40 + 9), RGB(255, 0, 0));
    EXPECT_EQ(gridtest::clientPixel(area(*grid), 150 + 5, 40 + 9), RGB(255, 0, 0));
    EXPECT_NE(gridtest::clientPixel(area(*grid), 150 + 6, 40 + 9), RGB(255, 0, 0));
    grid->setCellTextAt(0, 1, L"A text longer than its column");
    grid->setCellTextAt(1, 2, L"right");
    grid->setCellAlignmentAt(1, 2, UG_ALIGNRIGHT);
    grid->setCellBorderAt(3, 5, UG_BDR_RECESSED);
    grid->setCellTextAt(3, 5, L"recessed");
    repaint(*grid);
    gridtest::savePngIfAsked(area(*grid), "cell-area");
    for (int x : {10, 100, 300})
        EXPECT_EQ(gridtest::clientPixel(area(*grid), x, 3 * 20 + 10), GetSysColor(COLOR_HIGHLIGHT)) << x;
    EXPECT_EQ(gridtest::clientPixel(area(*grid), 10, 4 * 20 + 10), GetSysColor(COLOR_WINDOW));
}

TEST(UGGridPaint, FastRepaintAfterMovesMatchesFullRepaint) {
    auto grid = paintedGrid(10, 60);
    for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 10; ++c)
            grid->setCellTextAt(c, r, (std::to_wstring(c) + L":" + std::to_wstring(r)).c_str());
    grid->setLockedColumns(1);
    grid->setRowHighlighting(1);
    grid->setCurrentCellStyle(2);
    repaint(*grid);
    auto check = [&](const char* what) {
        const auto fast = gridtest::clientPixels(area(*grid));
        repaint(*grid);
        const auto full = gridtest::clientPixels(area(*grid));
        EXPECT_TRUE(fast == full) << what;
    };
    grid->moveRow(UG_PAGEDOWN);
    EXPECT_GT(grid->topRow(), 0);
    check("page down");
    // One row down draws the row that came into view and the old and new
    // current rows, not the whole area (the rest is scrolled).
    grid->cellReads = 0;
    grid->moveRow(UG_LINEDOWN);
    EXPECT_LT(grid->cellReads, 3 * 10);
    check("line down");
    grid->moveColumn(UG_BOTTOM);
    EXPECT_GT(grid->leftColumn(), 1);
    check("last column");
    grid->moveRow(UG_PAGEUP);
    check("page up");
    grid->scrollVertically(UG_LINEDOWN);
    check("scroll");
}

// The side heading follows a move at once: it scrolls its pixels with the
// cells and draws only the rows that came into view and the old and new
// current row, and what it shows is what a full repaint draws.
TEST(UGGridPaint, SideHeadingScrollsWithTheCellsAndDrawsOnlyUncoveredRows) {
    struct HeadingGrid : RecordingGrid {
        int headingReads = 0;
        void onCellRead(int col, int row, CUGCell* cell) override {
            headingReads += col < 0;
            RecordingGrid::onCellRead(col, row, cell);
        }
    } grid;
    ASSERT_TRUE(grid.create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &gridtest::parentWindow(), 100));
    grid.setColumnCount(5);
    grid.setRowCount(60);
    for (int r = 0; r < 60; ++r)
        grid.setCellTextAt(-1, r, std::to_wstring(r).c_str());
    CWnd& side = *grid.m_sideHeading;
    side.Invalidate(TRUE);
    side.UpdateWindow();
    auto check = [&](const char* what) {
        RECT pending;
        EXPECT_FALSE(::GetUpdateRect(side.GetSafeHwnd(), &pending, FALSE)) << what << ": drawn at once";
        const auto fast = gridtest::clientPixels(side.GetSafeHwnd());
        side.Invalidate(TRUE);
        side.UpdateWindow();
        EXPECT_TRUE(fast == gridtest::clientPixels(side.GetSafeHwnd())) << what;
    };
    grid.headingReads = 0;
    grid.moveRow(UG_PAGEDOWN);
    ASSERT_GT(grid.topRow(), 0);
    check("page down");
    grid.headingReads = 0;
    grid.moveRow(UG_LINEDOWN);
    EXPECT_LE(grid.headingReads, 5) << "a row or two uncovered and the two current rows";
    check("line down");
    grid.moveRow(UG_PAGEUP);
    check("page up");
    grid.moveRow(UG_BOTTOM);
    check("to the last row, beyond a screen");
    grid.moveRow(UG_LINEUP);
    check("current row only");
}

// Heading rows 1 and 2 joined: one cell 40 pixels high, drawn once from
// its first cell (its colour over both rows, no line between them, the text
// centred on the line), and found from either row by its rectangle.
TEST(UGGridPaint, SideHeadingDrawsAJoinedBlockOnceOverItsRows) {
    auto grid = paintedGrid(5, 20);
    ASSERT_EQ(grid->setSideHeadingTotalWidth(40), 0);
    CUGSideHdg& side = *grid->m_sideHeading;
    const COLORREF first = RGB(255, 210, 210);
    grid->setCellBackColorAt(-1, 1, first);
    grid->setCellTextAt(-1, 1, L"H");
    grid->setCellAlignmentAt(-1, 1, UG_ALIGNCENTER | UG_ALIGNVCENTER);
    grid->setCellBackColorAt(-1, 2, RGB(210, 210, 255));
    grid->setCellTextAt(-1, 2, L"2");
    ASSERT_EQ(grid->joinCells(-1, 1, -1, 2), 0);

    auto same = [](const RECT& a, const RECT& b) {
        return EqualRect(&a, &b) ? ::testing::AssertionSuccess()
                                 : ::testing::AssertionFailure() << a.left << "," << a.top << "," << a.right << ","
                                                                 << a.bottom;
    };
    int col = -1, row = 2;
    RECT rect{};
    EXPECT_EQ(side.getCellRect(&col, &row, &rect), 0);
    EXPECT_EQ(col, -1);
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(same(rect, RECT{0, 20, 40, 60}));
    EXPECT_EQ(side.getCellRectAt(-1, 1, &rect), 0);
    EXPECT_TRUE(same(rect, RECT{0, 20, 40, 60}));
    EXPECT_EQ(side.getCellRectAt(-1, 3, &rect), 0);
    EXPECT_TRUE(same(rect, RECT{0, 60, 40, 80}));
    // A click reports the row under the pointer: a row heading stands for
    // its own row.
    EXPECT_EQ(side.cellFromPoint(10, 45, &col, &row, &rect), 0);
    EXPECT_EQ(col, -1);
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(same(rect, RECT{0, 40, 40, 60}));

    side.Invalidate(TRUE);
    side.UpdateWindow();
    gridtest::savePngIfAsked(side.GetSafeHwnd(), "side-heading-joined");
    const HWND hwnd = side.GetSafeHwnd();
    for (int y : {22, 30, 39, 40, 50, 57})
        EXPECT_EQ(gridtest::clientPixel(hwnd, 3, y), first) << y;
    auto darkIn = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 40; ++x)
                n += dark(gridtest::clientPixel(hwnd, x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_GT(darkIn(32, 40), 0);
    EXPECT_GT(darkIn(40, 48), 0);
    EXPECT_EQ(darkIn(22, 30) + darkIn(50, 58), 0) << "one short text, centred over both rows";
    // Without joins each row is a cell of its own again.
    grid->enableCellJoining(0);
    side.Invalidate(TRUE);
    side.UpdateWindow();
    EXPECT_EQ(gridtest::clientPixel(hwnd, 30, 50), RGB(210, 210, 255));
}

// A joined heading block moves with the cells: scrolled on with the pixels
// when it stays in view, drawn again over its rows in view when the top of
// the view cuts it, and what the heading shows is what a full repaint draws.
TEST(UGGridPaint, AJoinedSideHeadingBlockScrollsWithTheCells) {
    auto grid = paintedGrid(5, 60);
    for (int r = 0; r < 60; ++r)
        grid->setCellTextAt(-1, r, std::to_wstring(r).c_str());
    const COLORREF block = RGB(255, 210, 210);
    grid->setCellBackColorAt(-1, 3, block);
    ASSERT_EQ(grid->joinCells(-1, 3, -1, 5), 0);
    CWnd& side = *grid->m_sideHeading;
    const HWND hwnd = side.GetSafeHwnd();
    side.Invalidate(TRUE);
    side.UpdateWindow();
    struct Step {
        int topRow;
        int top, bottom;  // where the block shows
    };
    for (const Step& step : {Step{1, 40, 100}, Step{2, 20, 80}, Step{4, 0, 40}, Step{5, 0, 20}, Step{6, 0, 0},
                             Step{4, 0, 40}, Step{0, 60, 120}}) {
        grid->setTopRow(step.topRow);
        ASSERT_EQ(grid->topRow(), step.topRow);
        RECT pending;
        EXPECT_FALSE(::GetUpdateRect(hwnd, &pending, FALSE)) << step.topRow;
        const auto fast = gridtest::clientPixels(hwnd);
        for (int y = 1; y < 130; ++y) {
            const bool inside = y > step.top + 1 && y < step.bottom - 2;
            if (inside || y < step.top - 2 || y > step.bottom + 1) {
                EXPECT_EQ(gridtest::clientPixel(hwnd, 3, y) == block, inside)
                    << "top row " << step.topRow << ", y " << y;
            }
        }
        side.Invalidate(TRUE);
        side.UpdateWindow();
        EXPECT_TRUE(fast == gridtest::clientPixels(hwnd)) << "top row " << step.topRow;
    }
}

// The heavy frame of the current cell: black outline with a white one
// inside and a black one two pixels out, a handle on the bottom-right
// corner, grey in the gaps; round a selected block of several cells it
// frames the block, and with several blocks it has no handle.
TEST(UGGridPaint, BlockFrameAroundTheCellOrTheOneSelectedBlock) {
    auto grid = paintedGrid(5, 20);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(400, 300, 1, 32, nullptr));
    CBitmap* old = memory.SelectObject(&bitmap);
    constexpr COLORREF kCanvas = RGB(10, 200, 30);
    constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(120, 120, 120);
    auto frame = [&](RECT cell) {
        memory.FillSolidRect(0, 0, 400, 300, kCanvas);
        grid->drawBlockFrame(&memory, &cell);
        return cell;
    };
    // Cell (1, 1): 75..150 x 20..40; the frame works from right 149, bottom 39.
    RECT moved = frame(RECT{75, 20, 150, 40});
    EXPECT_EQ(moved.right, 149);
    EXPECT_EQ(moved.bottom, 39);
    struct Probe {
        int x, y;
        COLORREF colour;
        const char* what;
    };
    const Probe single[] = {
        {100, 20, kBlack, "top"},          {75, 30, kBlack, "left"},
        {148, 30, kBlack, "right"},        {100, 38, kBlack, "bottom"},
        {100, 21, kWhite, "inner top"},    {147, 30, kWhite, "inner right"},
        {100, 18, kBlack, "outer top"},    {73, 30, kBlack, "outer left"},
        {150, 30, kBlack, "outer right"},  {100, 40, kBlack, "outer bottom"},
        {100, 19, kGrey, "gap above"},     {74, 30, kGrey, "gap left"},
        {149, 25, kGrey, "gap right"},     {100, 39, kGrey, "gap below"},
        {151, 41, kBlack, "handle"},       {146, 36, kWhite, "handle's white corner"},
        {100, 30, kCanvas, "the cell's inside"}, {100, 16, kCanvas, "beyond the frame"},
    };
    for (const Probe& p : single)
        EXPECT_EQ(memory.GetPixel(p.x, p.y), p.colour) << p.what;

    // One block of 2 x 2 cells from (1, 1): the frame goes round it.
    grid->enableMultiSelect(1);
    grid->selectBlock(1, 1, 2, 2);
    frame(RECT{75, 20, 150, 40});
    EXPECT_EQ(memory.GetPixel(223, 50), kBlack) << "right side of the block";
    EXPECT_EQ(memory.GetPixel(100, 58), kBlack) << "bottom of the block";
    EXPECT_EQ(memory.GetPixel(226, 61), kBlack) << "handle at the block's corner";
    EXPECT_EQ(memory.GetPixel(148, 30), kCanvas) << "no frame between the cells";

    // A second block: the frame is the cell's again, without a handle.
    grid->selectBlock(4, 5, 4, 6);
    frame(RECT{75, 20, 150, 40});
    EXPECT_EQ(memory.GetPixel(148, 30), kBlack);
    EXPECT_EQ(memory.GetPixel(150, 30), kCanvas) << "no outer outline";
    EXPECT_EQ(memory.GetPixel(151, 41), kCanvas) << "no handle";
    memory.SelectObject(old);
}

// The text margin sets the gap between a left-aligned text and the cell's
// edge; a negative margin is refused.
TEST(UGGridPaint, TextMarginMovesTheText) {
    auto grid = paintedGrid(3, 5);
    grid->setCellTextAt(0, 0, L"III");
    auto firstDarkColumn = [&] {
        repaint(*grid);
        for (int x = 0; x < 75; ++x)
            if (darkPixels(*grid, x, 0, x + 1, 19) > 0)
                return x;
        return -1;
    };
    const int usual = firstDarkColumn();
    ASSERT_GE(usual, 0);
    EXPECT_EQ(grid->setTextMargin(12), 0);
    EXPECT_EQ(firstDarkColumn(), usual + 8);
    EXPECT_EQ(grid->setTextMargin(-1), 1);
    EXPECT_EQ(firstDarkColumn(), usual + 8);
}

TEST(UGGridPaint, WmPrintDrawsTheWholeGridAndKeepsTheBufferMode) {
    auto grid = paintedGrid(3, 5);
    grid->setCellTextAt(0, 0, L"WWW");
    grid->setDoubleBuffering(1);
    CDC memory;
    CDC* screen = grid->m_cellArea->GetDC();
    memory.CreateCompatibleDC(screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(screen, 400, 300);
    grid->m_cellArea->ReleaseDC(screen);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 400, 300, RGB(1, 2, 3));
    grid->m_cellArea->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(memory.GetSafeHdc()), 0);
    EXPECT_EQ(memory.GetPixel(74, 5), RGB(220, 220, 220));
    EXPECT_EQ(grid->m_cellArea->m_doubleBufferMode, 1);
    memory.SelectObject(old);
}

TEST(UGGridPaint, ManyRowsAreNeitherVisitedNorRead) {
    auto grid = paintedGrid(20, 100000);
    grid->cellReads = 0;
    grid->moveRow(UG_BOTTOM);
    EXPECT_EQ(grid->currentRow(), 99999);
    grid->moveRow(UG_PAGEUP);
    grid->moveRow(UG_PAGEDOWN);
    grid->scrollVertically(UG_PAGEUP);
    repaint(*grid);
    // A few screens of cells at most: the rows out of view are never read.
    EXPECT_LT(grid->cellReads, 5 * 20 * 15);
    EXPECT_GT(grid->cellReads, 0);
}

TEST(UGXPThemes, SwitchedOffOrWithoutLibraryEverythingFallsBack) {
    UGXPThemes::cleanUp();
    EXPECT_FALSE(UGXPThemes::isUseThemes());
    RECT r{0, 0, 10, 10};
    EXPECT_FALSE(UGXPThemes::drawElement(nullptr, nullptr, XPCellTypeData, ThemeStateNormal, &r, nullptr));
    EXPECT_FALSE(UGXPThemes::libraryLoaded());
    UGXPThemes::setThemesEnabled(true);
    EXPECT_FALSE(UGXPThemes::themesActive());
    EXPECT_FALSE(UGXPThemes::drawElement(nullptr, nullptr, XPCellTypeData, ThemeStateNormal, &r, nullptr));
    EXPECT_FALSE(UGXPThemes::drawClassBackground(nullptr, nullptr, L"TRACKBAR", 1, 1, &r, nullptr));
    EXPECT_FALSE(UGXPThemes::libraryLoaded());
    UGXPThemes::setThemesEnabled(false);
    // The element table: a listed key, and a missing one that stays missing.
    const ThemePart* cell = UGXPThemes::findElementPart(XPCellTypeData, ThemeStateSelected);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->className, L"TAB");
    EXPECT_EQ(cell->stateId, 2);
    EXPECT_EQ(UGXPThemes::findElementPart(XPCellTypeHeading, ThemeStateCurrent), nullptr);
    UGXPThemes::setThemeStyle(UGXPThemes::themeStyleExplorer);
    EXPECT_EQ(UGXPThemes::findElementPart(XPCellTypeData, ThemeStateNormal)->className, L"LISTVIEW");
    UGXPThemes::setThemeStyle(UGXPThemes::themeStyleStandard);
    EXPECT_EQ(UGXPThemes::stateFromFlags(true, true), 6);
    EXPECT_EQ(UGXPThemes::stateFromFlags(false, false), 1);
}

} // namespace
