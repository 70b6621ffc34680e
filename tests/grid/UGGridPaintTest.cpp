#include "GridTestSupport.h"

#include "UGGrid.h"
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
