/*
 * Tests the grid's clipboard, column fitting and sorting on a RecordingGrid window of fixed size.
 * Each test fills cells with makeGrid and fill, acts on the grid, then compares the grid through
 * cells() or the system clipboard through clipboardText(). The clipboard is shared by the whole
 * desktop, so each clipboard check relies on the copy, cut or paste just before it. Because fill
 * writes "col:row" into every cell, the expected strings can be read back as coordinates.
 */
#include "GridTestSupport.h"

#include "ClipboardApi.h"
#include "UGGrid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using gridtest::RecordingGrid;

// 400 x 300 pixels: a side heading 40 wide, columns of 75 and rows of 20.
std::unique_ptr<RecordingGrid> makeGrid(int cols, int rows) {
    auto grid = std::make_unique<RecordingGrid>();
    // EXPECT rather than ASSERT lets the helper still return the grid when creation fails, so the
    // test goes on and reports its own failures.
    EXPECT_TRUE(grid->create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &gridtest::parentWindow(), 100));
    grid->setColumnCount(cols);
    grid->setRowCount(rows);
    return grid;
}

// The grid's cells as text, a row per line and '|' between cells.
std::wstring cells(CUGCtrl& grid) {
    std::wstring all;
    for (int r = 0; r < grid.getRowCount(); ++r) {
        for (int c = 0; c < grid.getColumnCount(); ++c)
            all += std::wstring(c ? L"|" : L"") + (grid.cellText(c, r) ? grid.cellText(c, r) : L"");
        all += L"\n";
    }
    return all;
}

// Each cell gets "col:row", so column 2 of row 1 holds "2:1".
void fill(CUGCtrl& grid) {
    for (int r = 0; r < grid.getRowCount(); ++r)
        for (int c = 0; c < grid.getColumnCount(); ++c)
            grid.setCellTextAt(c, r, (std::to_wstring(c) + L":" + std::to_wstring(r)).c_str());
}

// What the clipboard holds in one of its text formats, empty when nothing.
template <typename Char>
std::basic_string<Char> clipboardText(UINT format) {
    std::basic_string<Char> text;
    // When the clipboard cannot be opened, the result is simply empty and the comparison in the
    // test fails.
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE block = GetClipboardData(format)) {
        const auto* chars = static_cast<const Char*>(GlobalLock(block));
        // The copy stops at the first null, so the block must be null-terminated.
        text = chars;
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

TEST(UGClipboard, CopyWritesRowsOfTabbedCellsInBothTextFormats) {
    auto grid = makeGrid(4, 4);
    fill(*grid);
    grid->enableMultiSelect(1);
    grid->moveToCell(2, 2);
    // With no block selected, only the current cell is copied: "2:2" with no tab and no newline.
    EXPECT_EQ(grid->copySelection(), 0);
    EXPECT_EQ(clipboardText<wchar_t>(CF_UNICODETEXT), L"2:2");
    grid->selectBlock(1, 1, 3, 2);
    grid->copySelection();
    // The block spans columns 1 to 3 and rows 1 to 2. Cells are joined by tabs and rows by '\n',
    // with no newline after the last row.
    EXPECT_EQ(clipboardText<wchar_t>(CF_UNICODETEXT), L"1:1\t2:1\t3:1\n1:2\t2:2\t3:2");
    EXPECT_EQ(clipboardText<char>(CF_TEXT), "1:1\t2:1\t3:1\n1:2\t2:2\t3:2");
}

TEST(UGClipboard, CutEmptiesAllButReadOnlyCells) {
    auto grid = makeGrid(3, 2);
    fill(*grid);
    grid->enableMultiSelect(1);
    // A red background on (0,0) shows that cut resets the whole cell: it reads back with the
    // window colour later, not just empty text.
    grid->setCellBackColorAt(0, 0, RGB(255, 0, 0));
    CUGCell locked;
    // The cell is read, changed and written back so that the stored cell carries the read-only
    // flag.
    grid->readCell(1, 0, &locked);
    locked.setReadOnlyFlag(1);
    grid->writeCell(1, 0, &locked);
    grid->selectBlock(0, 0, 1, 1);
    EXPECT_EQ(grid->cutSelection(), 0);
    // The clipboard gets all four cells, including the read-only (1,0). Only the others are
    // emptied, and column 2, outside the block, is untouched.
    EXPECT_EQ(clipboardText<wchar_t>(CF_UNICODETEXT), L"0:0\t1:0\n0:1\t1:1");
    EXPECT_EQ(cells(*grid), L"|1:0|2:0\n||2:1\n");
    CUGCell emptied;
    grid->readCell(0, 0, &emptied);
    EXPECT_EQ(emptied.getTextLength(), 0);
    EXPECT_EQ(emptied.getBackgroundColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(grid->m_info->m_selection->getBlockCount(), 0);
}

TEST(UGClipboard, PastedFieldsFillFromTheCurrentCell) {
    // Each case pastes text at (col,row) into a 3 x 3 grid of "x". Fields are split by tabs, and
    // rows by "\r\n", a lone '\r' or a lone '\n'. A trailing newline adds no row, and empty fields
    // blank their cells. Fields past the edge are dropped: "p\tq\tr\ns" at (1,2) writes p and q
    // and loses r and s.
    struct Case {
        const wchar_t* text;
        int col, row;
        const wchar_t* after;
    } cases[] = {
        {L"1\t2\r\n3\t4", 0, 0, L"1|2|x\n3|4|x\nx|x|x\n"},
        {L"\t\ty", 0, 1, L"x|x|x\n||y\nx|x|x\n"},
        {L"a\n", 1, 1, L"x|x|x\nx|a|x\nx|x|x\n"},
        {L"a\rb\nc", 2, 0, L"x|x|a\nx|x|b\nx|x|c\n"},
        {L"p\tq\tr\ns", 1, 2, L"x|x|x\nx|x|x\nx|p|q\n"},
    };
    for (const Case& c : cases) {
        auto grid = makeGrid(3, 3);
        grid->writeCellRange(0, 0, 2, 2, nullptr);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                grid->setCellTextAt(col, r, L"x");
        grid->moveToCell(c.col, c.row);
        EXPECT_EQ(grid->pasteText(c.text), 0);
        // Streaming the case's text names which case failed.
        EXPECT_EQ(cells(*grid), c.after) << c.text;
    }
}

TEST(UGClipboard, PasteSelectsWhatItFilledAndSkipsReadOnlyCells) {
    auto grid = makeGrid(3, 3);
    grid->enableMultiSelect(1);
    CUGCell locked;
    locked.setCellText(L"keep");
    locked.setReadOnlyFlag(1);
    grid->writeCell(1, 1, &locked);
    // The paste starts at the current cell (0,0). The trailing "\n" adds no third row, so the
    // read-only (1,1) keeps "keep".
    grid->pasteText(L"1\t2\r\n3\t4\n");
    EXPECT_EQ(cells(*grid), L"1|2|\n3|keep|\n||\n");
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(grid->firstSelectedBlock(&l, &t, &r, &b), 0);
    // The selection covers the full 2 x 2 extent of the paste, including the skipped read-only
    // cell.
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({0, 0, 1, 1}));
    EXPECT_EQ(grid->isCellSelected(2, 2, nullptr), 0);
}

// Text outside the ANSI code page comes back whole: the paste reads the
// wide format first.
TEST(UGClipboard, CopyAndPasteKeepTextOutsideTheAnsiCodePage) {
    auto grid = makeGrid(2, 2);
    // A Cyrillic, a CJK and a Greek letter, with a space between them.
    grid->setCellTextAt(0, 0, L"\u0416\u4e2d \u03b1");
    grid->moveToCell(0, 0);
    grid->copySelection();
    // The ANSI copy turns each character the code page lacks into '?', while the space survives.
    EXPECT_EQ(clipboardText<char>(CF_TEXT), "?? ?");
    grid->moveToCell(1, 1);
    EXPECT_EQ(grid->paste(), 0);
    EXPECT_STREQ(grid->cellText(1, 1), L"\u0416\u4e2d \u03b1");
    // Only ANSI text there: it is taken.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Four bytes hold "a\tb" and its terminating null.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(block), "a\tb", 4);
    GlobalUnlock(block);
    // The clipboard owns the block once SetClipboardData accepts it, so the block is not freed
    // here.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    grid->moveToCell(0, 0);
    EXPECT_EQ(grid->paste(), 0);
    // Pasting at (0,0) puts "a" in (0,0) and "b" in (1,0).
    EXPECT_STREQ(grid->cellText(1, 0), L"b");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    // With the clipboard empty there is nothing to paste, and paste returns 1.
    EXPECT_EQ(grid->paste(), 1);
}

TEST(UGFitting, SpreadFillsTheCellAreaExactly) {
    // An even width (600) and an odd one (601) check where the remainder goes.
    for (int areaWidth : {600, 601}) {
        auto grid = makeGrid(5, 3);
        RECT area;
        grid->m_cellArea->GetClientRect(&area);
        // The window grows by the gap between the wanted and the actual cell-area width. If the
        // area were 345 wide in the 400-wide window, the window would become 655 wide for 600.
        grid->MoveWindow(0, 0, 400 + areaWidth - area.right, 300);
        grid->m_cellArea->GetClientRect(&area);
        ASSERT_EQ(area.right, areaWidth);
        EXPECT_EQ(grid->spreadColumnsOverWidth(0, 4), 0);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(grid->columnWidth(c), 120) << areaWidth;
        // 600 / 5 gives 120 for each column; with 601 the last column takes the extra pixel: 601 -
        // 480 = 121.
        EXPECT_EQ(grid->columnWidth(4), areaWidth - 480);
    }
    auto grid = makeGrid(5, 3);
    // Each pair is refused: a negative start, a start after the end, and an end past the last
    // column (4).
    for (auto range : {std::pair{-1, 2}, std::pair{3, 2}, std::pair{0, 5}})
        EXPECT_EQ(grid->spreadColumnsOverWidth(range.first, range.second), 1);
    // Columns without width share it equally.
    grid->setColumnWidth(0, 0);
    grid->setColumnWidth(1, 0);
    EXPECT_EQ(grid->spreadColumnsOverWidth(0, 1), 0);
    // Columns of zero width get equal shares, within one pixel of each other.
    EXPECT_NEAR(grid->columnWidth(0), grid->columnWidth(1), 1);
    EXPECT_GT(grid->columnWidth(0), 100);
}

TEST(UGFitting, AutoSizeChecksItsRangeAndFitsHeadingsToo) {
    auto grid = makeGrid(4, 30);
    // The range errors are 1 for a start below -1, 2 for an end past the last column and 3 for a
    // start after the end.
    EXPECT_EQ(grid->autoSizeColumns(-2, 0, 0, 0), 1);
    EXPECT_EQ(grid->autoSizeColumns(0, 4, 0, 0), 2);
    EXPECT_EQ(grid->autoSizeColumns(3, 2, 0, 0), 3);
    grid->setCellTextAt(0, 0, L"x");
    grid->setCellTextAt(1, 25, L"a text wide enough to need more than seventy-five pixels");
    // Column -1 is the side heading.
    grid->setCellTextAt(-1, 5, L"a long row heading text");
    // The fit covers the side heading and columns 0 to 1 over the first 20 rows, so column 0 fits
    // the single "x".
    EXPECT_EQ(grid->autoSizeColumns(-1, 1, 20, 1), 0);
    EXPECT_LT(grid->columnWidth(0), 30);
    // Row 25 lies beyond the 20 rows scanned.
    EXPECT_LT(grid->columnWidth(1), 30);
    int headingWidth = 0;
    grid->getColumnWidth(-1, &headingWidth);
    EXPECT_GT(headingWidth, 100);
    EXPECT_EQ(grid->sideHeadingTotalWidth(), headingWidth);
    // With 0 as the row count, row 25 is scanned too, and column 1 widens to fit its long text.
    EXPECT_EQ(grid->autoSizeColumns(1, 1, 0, 0), 0);
    EXPECT_GT(grid->columnWidth(1), 200);
    // The widest allowed is the cell area less the bar; 300 before the
    // grid has a window.
    grid->setCellTextAt(2, 1, std::wstring(200, L'W').c_str());
    grid->autoSizeColumns(2, 2, 0, 0);
    RECT area;
    grid->m_cellArea->GetClientRect(&area);
    EXPECT_EQ(grid->columnWidth(2), area.right - grid->vScrollBarWidth());
    RecordingGrid unsized;
    ASSERT_TRUE(unsized.create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, &gridtest::parentWindow(), 101));
    unsized.setColumnCount(1);
    unsized.setRowCount(1);
    unsized.setCellTextAt(0, 0, std::wstring(200, L'W').c_str());
    unsized.autoSizeColumns(0, 0, 0, 0);
    // An unsized grid caps the width at 300.
    EXPECT_EQ(unsized.columnWidth(0), 300);
}

TEST(UGSorting, RowsFollowTheirDataColumns) {
    auto grid = makeGrid(2, 4);
    const wchar_t* names[] = {L"c", L"a", L"d", L"b"};
    for (int r = 0; r < 4; ++r) {
        grid->setCellTextAt(0, r, names[r]);
        grid->setCellNumberAt(1, r, 4 - r);
    }
    // Sorting on column 0 with flag 0 orders the names ascending, and each number moves with its
    // row.
    EXPECT_EQ(grid->sortByColumn(0, 0), 0);
    EXPECT_EQ(cells(*grid), L"a|3\nb|1\nc|4\nd|2\n");
    // With flag 2, column 1 comes out descending: 4, 3, 2, 1.
    EXPECT_EQ(grid->sortByColumn(1, 2), 0);
    EXPECT_EQ(cells(*grid), L"c|4\na|3\nd|2\nb|1\n");
    // Column 0 shows data column 1 and the other way round.
    grid->setDataColumn(0, 1);
    grid->setDataColumn(1, 0);
    EXPECT_EQ(grid->sortByColumn(1, 0), 0);
    // Grid column 1 now shows the names, so sorting it ascending gives a, b, c, d, with the
    // numbers shown in grid column 0.
    EXPECT_EQ(cells(*grid), L"3|a\n1|b\n4|c\n2|d\n");
}

} // namespace
