/*
 * Tests the grid control's core: cell-type registration, failed construction, range checks,
 * heading sizes, composed cell reads, joins, row and column edits, fonts, data sources, bitmap
 * loading, moves, scrolling and multiple selection. RecordingGrid records notifications as
 * strings, and joined() returns them as one string separated by "; ", so tests can check both the
 * order and the arguments. makeGrid clears the events its own setup caused, so each test sees only
 * what it triggers. CUGCtrl::s_failConstructionAt is static and shared by every grid, so the
 * construction test sets it back to 0 before any later grid is built.
 */
#include "GridTestSupport.h"

#include "UGGrid.h"
#include "UGMem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using gridtest::RecordingGrid;

// A grid window of 400 x 300 pixels in the test's parent window.
template <typename Grid = RecordingGrid>
std::unique_ptr<Grid> makeGrid(int cols, int rows) {
    auto grid = std::make_unique<Grid>();
    EXPECT_TRUE(grid->create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &gridtest::parentWindow(), 100));
    grid->setColumnCount(cols);
    grid->setRowCount(rows);
    // Creating the grid and setting its counts produce notifications; clearing them keeps the
    // expected strings short.
    grid->events.clear();
    return grid;
}

TEST(UGCtrl, BuiltInTypesHaveFixedIndices) {
    CUGCtrl grid;
    // The four built-in types take indices 0 to 3, so the first registered type gets 4. A null
    // type is refused with -1, and any index out of range falls back to the normal type.
    EXPECT_EQ(grid.getCellTypeByIndex(0), &grid.m_normalType);
    EXPECT_STREQ(grid.getCellTypeByIndex(1)->getTypeName(), L"DropList");
    EXPECT_STREQ(grid.getCellTypeByIndex(2)->getTypeName(), L"CheckBox");
    EXPECT_STREQ(grid.getCellTypeByIndex(3)->getTypeName(), L"Side Arrows");
    CUGCellType mine;
    EXPECT_EQ(grid.registerCellType(&mine), 4);
    EXPECT_EQ(mine.getTypeIndex(), 4);
    EXPECT_EQ(grid.registerCellType(nullptr), -1);
    EXPECT_EQ(grid.getCellTypeByIndex(-5), &grid.m_normalType);
    EXPECT_EQ(grid.getCellTypeByIndex(99), &grid.m_normalType);
}

TEST(UGCtrl, FailedConstructionCleansUp) {
    // Construction is made to fail at each of 15 steps in turn. The grid must report the failure,
    // refuse create and send no notification. The static is reset before the next pass.
    for (int step = 1; step <= 15; ++step) {
        CUGCtrl::s_failConstructionAt = step;
        {
            RecordingGrid grid;
            EXPECT_EQ(grid.constructionFailed(), 1) << step;
            EXPECT_EQ(grid.create(WS_CHILD, RECT{0, 0, 10, 10}, &gridtest::parentWindow(), 1), 0);
            EXPECT_TRUE(grid.events.empty());
        }
        CUGCtrl::s_failConstructionAt = 0;
    }
    CUGCtrl grid;
    EXPECT_EQ(grid.constructionFailed(), 0);
}

TEST(UGCtrl, SetUpNotificationsInOrder) {
    RecordingGrid grid;
    ASSERT_TRUE(grid.create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &gridtest::parentWindow(), 7));
    // Creating a grid sends these three notifications, in this order.
    EXPECT_EQ(grid.joined(), "setUp; created; sheet 0");
    EXPECT_EQ(grid.isPaintingEnabled(), 1);
    EXPECT_EQ(grid.setRightToLeft(0), 1);
}

TEST(UGCtrl, CountsAndSizesRefuseOutOfRange) {
    CUGCtrl grid;
    // The limits allow up to 32000 columns and 64000 rows, and negative counts are refused.
    EXPECT_EQ(grid.setColumnCount(32000, 0), 0);
    EXPECT_EQ(grid.setColumnCount(32001, 0), 1);
    EXPECT_EQ(grid.setColumnCount(-1, 0), 1);
    EXPECT_EQ(grid.setRowCount(64000, 0), 0);
    EXPECT_EQ(grid.m_info->m_uniformRowHeight, 0);
    // 64001 rows are still accepted, but the grid switches to uniform row height.
    EXPECT_EQ(grid.setRowCount(64001, 0), 0);
    EXPECT_EQ(grid.m_info->m_uniformRowHeight, 1);
    EXPECT_EQ(grid.setRowCount(-1, 0), 1);
    int w = 0;
    EXPECT_EQ(grid.getColumnWidth(-1, &w), 0);
    // The side heading defaults to 25 pixels wide.
    EXPECT_EQ(w, 25);
    EXPECT_EQ(grid.getColumnWidth(-2, &w), 1);
    EXPECT_EQ(grid.columnWidth(40000), 0);
    EXPECT_EQ(grid.rowHeight(-3), 0);
    EXPECT_EQ(grid.setColumnWidth(32000, 10), 1);
    EXPECT_EQ(grid.setTopHeadingRowHeight(-2, 10), 1);
    // The heading row -1 is valid, but a height of 2000 is refused with 2.
    EXPECT_EQ(grid.setTopHeadingRowHeight(-1, 2000), 2);
    EXPECT_EQ(grid.setThickBorderWidth(0), 1);
    EXPECT_EQ(grid.setThickBorderWidth(17), 1);
    // The thick border accepts widths from 1 to 16.
    EXPECT_EQ(grid.setThickBorderWidth(16), 0);
    EXPECT_EQ(grid.setMouseBallisticsDelay(32001), 1);
    EXPECT_EQ(grid.setKeyBallistics(1001), 1);
    EXPECT_EQ(grid.setKeyBallisticsDelay(-1), 1);
    EXPECT_EQ(grid.setCurrentCellStyle(4), 1);
    EXPECT_EQ(grid.setLockedColumns(32001), 1);
    // Shrinking below the current column moves it to the new last column.
    EXPECT_EQ(grid.currentColumn(), 0);
    grid.moveToColumn(20);
    EXPECT_EQ(grid.currentColumn(), 20);
    grid.setColumnCount(5, 0);
    // Shrinking the grid to 5 columns pulls the current column from 20 down to 4.
    EXPECT_EQ(grid.currentColumn(), 4);
}

TEST(UGCtrl, HeadingHeightsScaleAndAZeroTotalGoesToTheOutermost) {
    CUGCtrl grid;
    grid.setTopHeadingRowCount(2);
    grid.setTopHeadingRowHeight(-1, 20);
    grid.setTopHeadingRowHeight(-2, 30);
    grid.setTopHeadingHeight(40);
    int h1 = 0, h2 = 0;
    grid.getRowHeight(-1, &h1);
    grid.getRowHeight(-2, &h2);
    // The heights 20 and 30 add up to 50 and are scaled to a total of 40: 20*40/50 = 16 and
    // 30*40/50 = 24.
    EXPECT_EQ(h1, 16);
    EXPECT_EQ(h2, 24);
    grid.setTopHeadingRowHeight(-1, 0);
    grid.setTopHeadingRowHeight(-2, 0);
    // When every heading row is 0 high, the whole 30 goes to row -2 and row -1 stays at 0.
    EXPECT_EQ(grid.setTopHeadingHeight(30), 0);
    grid.getRowHeight(-1, &h1);
    grid.getRowHeight(-2, &h2);
    EXPECT_EQ(h1, 0);
    EXPECT_EQ(h2, 30);
    grid.setSideHeadingWidth(-1, 0);
    // The side heading behaves the same way: its only column, set to 0, takes the whole 50.
    EXPECT_EQ(grid.setSideHeadingTotalWidth(50), 0);
    int w = 0;
    grid.getColumnWidth(-1, &w);
    EXPECT_EQ(w, 50);
}

TEST(UGCtrl, ComposedReadLaysStoredOverDefaults) {
    RecordingGrid grid;
    grid.setColumnCount(3, 0);
    grid.setRowCount(4, 0);
    CUGCell def;
    def.setBackgroundColor(RGB(255, 0, 0));
    grid.setColumnDefaultCell(1, &def);
    grid.setCellTextAt(1, 2, L"text");
    // The counter is reset so that only the composed read is counted.
    grid.cellReads = 0;
    CUGCell cell;
    grid.readComposedCell(1, 2, &cell);
    EXPECT_STREQ(cell.getDisplayText(), L"text");
    EXPECT_EQ(cell.getBackgroundColor(), RGB(255, 0, 0));
    // The composed read lays the stored text over the column default's red background and sends
    // one read notification.
    EXPECT_EQ(grid.cellReads, 1);
    CUGCell raw;
    grid.readCell(1, 2, &raw);
    EXPECT_STREQ(raw.getDisplayText(), L"text");
    // A plain read returns only what was stored, without the column default's colour.
    EXPECT_FALSE(raw.hasProperty(CELLPROP_BACKCOLOR));
    CUGCell beyond;
    // Row 4 is past the 4 rows: no read notification is sent, but the defaults still apply.
    grid.readComposedCell(1, 4, &beyond);
    EXPECT_EQ(grid.cellReads, 1);  // no notification past the rows
    EXPECT_EQ(beyond.getBackgroundColor(), RGB(255, 0, 0));
    CUGCell corner;
    grid.readComposedCell(-1, -1, &corner);
    EXPECT_EQ(corner.getThemeCellKind(), 32);
    // A style cell wins over everything.
    CUGCell style;
    // With its property bits cleared first, the style cell adds only its blue text colour, which
    // beats the cell's own green.
    style.setPropertyBits(0);
    style.setTextColor(RGB(0, 0, 255));
    grid.setCellTextColorAt(1, 2, RGB(0, 255, 0));
    grid.readCell(1, 2, &raw);
    raw.setStyleCell(&style);
    grid.writeCell(1, 2, &raw);
    grid.readComposedCell(1, 2, &cell);
    EXPECT_EQ(cell.getTextColor(), RGB(0, 0, 255));
}

TEST(UGCtrl, WritesOutsideTheCellsAreRefused) {
    CUGCtrl grid;
    grid.setColumnCount(3, 0);
    grid.setRowCount(4, 0);
    CUGCell cell;
    cell.setCellText(L"x");
    EXPECT_EQ(grid.writeCell(3, 0, &cell), 1);
    EXPECT_EQ(grid.writeCell(0, 4, &cell), 1);  // the row count itself
    EXPECT_EQ(grid.writeCell(-2, 0, &cell), 1);
    EXPECT_EQ(grid.writeCell(0, -2, &cell), 1);
    // (-1,-1) is the heading corner and is writable. Only row indices up to count - 1 are
    // accepted, and a write never grows the memory source.
    EXPECT_EQ(grid.writeCell(-1, -1, &cell), 0);
    EXPECT_EQ(grid.writeCell(2, 3, &cell), 0);
    EXPECT_EQ(grid.m_info->m_memDataSource->getRowCount(), 4);
    EXPECT_EQ(grid.readCell(3, 0, &cell), 1);
    // Columns 1 to 3 by rows 3 to 4 make 6 positions. Only (1,3) and (2,3) are in range, so the 4
    // refused positions are returned.
    EXPECT_EQ(grid.writeCellRange(1, 3, 3, 4, &cell), 4);
    EXPECT_EQ(grid.writeCellRange(0, 0, 0, 0x7fffffff, &cell), 0x7fffffff - 3);  // 2^31 positions, 4 written
}

TEST(UGCtrl, JoinedCells) {
    CUGCtrl grid;
    grid.setColumnCount(4, 0);
    grid.setRowCount(5, 0);
    EXPECT_EQ(grid.joinCells(1, 1, 2, 3), 0);
    int col = 2, row = 3, endCol = 0, endRow = 0;
    EXPECT_EQ(grid.getJoinedRange(&col, &row, &endCol, &endRow), 0);
    // Asking from the inner cell (2,3) returns the block's start (1,1) and end (2,3), encoded here
    // as 1123.
    EXPECT_EQ(col * 1000 + row * 100 + endCol * 10 + endRow, 1123);
    // Unjoining through any member, here (2,2), frees the whole block, so every former member then
    // returns 2.
    EXPECT_EQ(grid.unjoinCells(2, 2), 0);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c) {
            int a = c, b = r, d, e;
            EXPECT_EQ(grid.getJoinedRange(&a, &b, &d, &e), 2);
        }
    // Reversed corners return 1, and so does column 4 on a 4-column grid.
    EXPECT_EQ(grid.joinCells(2, 1, 1, 3), 1);
    EXPECT_EQ(grid.joinCells(0, 0, 4, 1), 1);
}

TEST(UGCtrl, StructureEditsKeepDataColumnsAndRowHeights) {
    CUGCtrl grid;
    grid.setColumnCount(3, 0);
    grid.setRowCount(4, 0);
    for (int r = 0; r < 4; ++r) {
        grid.setCellTextAt(0, r, std::to_wstring(r).c_str());
        grid.setRowHeight(r, 10 + r);
    }
    grid.setCellTextAt(2, 3, L"last");
    // Inserting column 1 keeps each grid column mapped to the data column of the same index, and
    // "last" shifts from column 2 to column 3.
    EXPECT_EQ(grid.insertColumn(1), 0);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(grid.dataColumnOf(c), c);
    EXPECT_STREQ(grid.cellText(3, 3), L"last");
    EXPECT_EQ(grid.insertRow(1), 0);
    EXPECT_EQ(grid.getRowCount(), 5);
    EXPECT_EQ(grid.rowHeight(0), 10);
    // Row heights move with their rows, and the inserted row gets the default height of 20.
    EXPECT_EQ(grid.rowHeight(1), 20);  // the new row: the default height
    EXPECT_EQ(grid.rowHeight(2), 11);
    EXPECT_STREQ(grid.cellText(0, 2), L"1");
    EXPECT_EQ(grid.deleteRow(0), 0);
    EXPECT_EQ(grid.rowHeight(1), 11);
    EXPECT_STREQ(grid.cellText(0, 1), L"1");
    // Row 9 is past the 5 rows and is refused.
    EXPECT_EQ(grid.insertRow(9), 1);
    EXPECT_EQ(grid.deleteRow(-1), 1);
    EXPECT_EQ(grid.deleteColumn(7), 1);
    // Deleting the inserted column brings "last" back to column 2.
    EXPECT_EQ(grid.deleteColumn(1), 0);
    EXPECT_STREQ(grid.cellText(2, 3), L"last");
}

TEST(UGCtrl, FontsAreSharedAndCounted) {
    CUGCtrl grid;
    // Asking again for the same name, size and weight returns the same index. Names are compared
    // case-sensitively, so "arial" gets its own entry.
    const int a = grid.addFont(L"Arial", -12, 400);
    EXPECT_EQ(grid.addFont(L"Arial", -12, 400), a);
    const int b = grid.addFont(L"arial", -12, 400);
    EXPECT_NE(a, b);
    // Fonts are counted: the first remove only drops a reference, and the second frees the slot,
    // which the next addFont reuses.
    EXPECT_EQ(grid.removeFont(a), 0);
    EXPECT_NE(grid.getFont(a), nullptr);
    EXPECT_EQ(grid.removeFont(a), 0);
    EXPECT_EQ(grid.getFont(a), nullptr);
    EXPECT_EQ(grid.addFont(L"Tahoma", -12, 700), a);
    EXPECT_EQ(grid.removeFont(99), 1);
    std::wstring longName(40, L'x');
    // A 40-character face name is still accepted.
    EXPECT_GE(grid.addFont(longName.c_str(), -12, 400), 0);
}

TEST(UGCtrl, DataSourceTable) {
    CUGCtrl grid;
    std::vector<std::unique_ptr<CUGMem>> sources;
    // Added sources take indices 1 to 63, and a 64th is refused with -1. Index 0 stays the
    // built-in memory source.
    for (int i = 1; i <= 63; ++i) {
        sources.push_back(std::make_unique<CUGMem>());
        ASSERT_EQ(grid.addDataSource(sources.back().get()), i);
    }
    CUGMem extra;
    EXPECT_EQ(grid.addDataSource(&extra), -1);
    EXPECT_EQ(grid.getDataSource(16), sources[15].get());
    EXPECT_EQ(grid.removeDataSource(63), 0);
    // Removing source 63 frees its slot, so the next add gets it.
    EXPECT_EQ(grid.addDataSource(&extra), 63);
    EXPECT_EQ(grid.removeDataSource(0), 1);
    EXPECT_EQ(grid.getDataSource(0), grid.m_info->m_memDataSource.get());
    // Choosing source 5 as the default leaves index 0 pointing at the memory source.
    EXPECT_EQ(grid.setDefaultDataSource(5), 0);
    EXPECT_EQ(grid.getDataSource(0), grid.m_info->m_memDataSource.get());
    EXPECT_EQ(grid.setDefaultDataSource(64), 1);
    // Index 0 returns 2, and index 70, past the table, returns 1.
    EXPECT_EQ(grid.setGridSizeFromDataSource(0), 2);
    EXPECT_EQ(grid.setGridSizeFromDataSource(70), 1);
    // A removed source is no longer used by the sheet.
    EXPECT_EQ(grid.removeDataSource(5), 0);
    EXPECT_EQ(grid.m_info->m_dataSource, grid.m_info->m_memDataSource.get());
}

// ---- bitmap files -------------------------------------------------------------

std::vector<unsigned char> bitmapFile(int width, int height, int bits) {
    // Each row of pixels is padded to 4 bytes: 4 pixels at 24 bits are 96 bits, and (96+31)/32*4
    // gives 12 bytes.
    const int rowBytes = ((width * bits + 31) / 32) * 4;
    // Bitmaps of 8 bits or fewer carry a table of 2^bits four-byte entries, 1024 bytes for 8 bits.
    const int table = bits <= 8 ? (1 << bits) * 4 : 0;
    const int offset = 14 + 40 + table;
    // A negative height marks a top-down bitmap, so its absolute value is used for the size.
    const int size = offset + rowBytes * (height < 0 ? -height : height);
    std::vector<unsigned char> f(static_cast<std::size_t>(size), 0);
    // Values are written little-endian, byte by byte, as the format stores them.
    auto put32 = [&](int at, long v) {
        for (int i = 0; i < 4; ++i)
            f[static_cast<std::size_t>(at + i)] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, size);
    put32(10, offset);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    f[26] = 1;
    f[28] = static_cast<unsigned char>(bits);
    for (int i = 0; i < table / 4; ++i)
        f[static_cast<std::size_t>(54 + i * 4 + 2)] = 0xFF;  // a red palette
    return f;
}

std::string writeTemp(const std::vector<unsigned char>& bytes, const char* name) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(UGCtrl, BitmapFilesAreCheckedAgainstTheFile) {
    CUGCtrl grid;
    auto good = bitmapFile(4, 3, 24);
    const std::string goodPath = writeTemp(good, "good.bmp");
    const int index = grid.addBitmapFromFile(std::wstring(goodPath.begin(), goodPath.end()).c_str());
    ASSERT_GE(index, 0);
    BITMAP bm{};
    grid.getBitmap(index)->GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    // A top-down 8-bit bitmap, with height -2, is accepted.
    EXPECT_GE(grid.addBitmapFromBytes(bitmapFile(3, -2, 8)), 0);

    // Each case starts from a valid 4 x 3 bitmap of 8 bits and breaks one thing in it.
    auto broken = [&](auto change) {
        auto f = bitmapFile(4, 3, 8);
        change(f);
        return grid.addBitmapFromBytes(f);
    };
    EXPECT_EQ(broken([](auto& f) { f[0] = 'X'; }), -1);                             // signature
    EXPECT_EQ(broken([](auto& f) { f[10] = 0xFF; f[11] = 0xFF; }), -1);             // pixels past the end
    EXPECT_EQ(broken([](auto& f) { f[10] = 20; f[11] = 0; }), -1);                  // pixels inside the table
    EXPECT_EQ(broken([](auto& f) { f[30] = 1; }), -1);                              // compressed
    EXPECT_EQ(broken([](auto& f) { f[28] = 7; }), -1);                              // bit count
    EXPECT_EQ(broken([](auto& f) { f[46] = 0; f[47] = 2; }), -1);                   // 512 colours of 8 bits
    EXPECT_EQ(broken([](auto& f) { f[14] = 0xFF; f[15] = 0xFF; f[16] = 0xFF; }), -1);  // header size
    EXPECT_EQ(broken([](auto& f) { f[22] = 0xFF; f[23] = 0xFF; f[24] = 0; f[25] = 0x7F; }), -1);  // height
    EXPECT_EQ(broken([](auto& f) { f.resize(f.size() - 1); }), -1);                 // truncated
    EXPECT_EQ(broken([](auto& f) { f.resize(20); }), -1);
    EXPECT_EQ(grid.addBitmapFromFile(L"/nonexistent/x.bmp"), -1);
    // Removing frees the slot, so a second remove of the same index fails.
    EXPECT_EQ(grid.removeBitmap(index), 0);
    EXPECT_EQ(grid.getBitmap(index), nullptr);
    EXPECT_EQ(grid.removeBitmap(index), 1);
}

// ---- moves and their notifications -----------------------------------------------

TEST(UGCtrlMoves, NotificationsInOrderAndRefusals) {
    auto grid = makeGrid(4, 10);
    grid->setRowHeight(9, 300);  // the rows never end inside the cell area
    EXPECT_EQ(grid->moveToRow(3), 0);
    // A move asks canMove with "col,row->col,row", then reports the row change and then the cell
    // change.
    EXPECT_EQ(grid->joined(), "canMove 0,0->0,3; row 0->3; cell");
    grid->events.clear();
    EXPECT_EQ(grid->moveToColumn(100), 0);  // validated to the last column
    EXPECT_EQ(grid->currentColumn(), 3);
    EXPECT_EQ(grid->joined(), "canMove 0,3->3,3; col 0->3; cell");
    grid->events.clear();
    grid->refuseMoves = 1;
    // A refused move returns 2, records only the question and leaves the row at 3.
    EXPECT_EQ(grid->moveToRow(5), 2);
    EXPECT_EQ(grid->joined(), "canMove 3,3->3,5");
    EXPECT_EQ(grid->currentRow(), 3);
    grid->refuseMoves = 0;
    grid->events.clear();
    // Past the end: the data source and the grid hear of it, the move stops at the last row.
    EXPECT_EQ(grid->moveToRow(20), 0);
    // The move first reports pastEnd, then stops at row 9 and scrolls to show it.
    EXPECT_TRUE(grid->joined().starts_with("pastEnd 10,11,0; canMove 3,3->3,9; canScroll 0,9; row 3->9; cell; top 0->"))
        << grid->joined();
    grid->events.clear();
    // At the last row, a step down returns 1 and only reports pastEnd.
    EXPECT_EQ(grid->moveRow(UG_LINEDOWN), 1);
    EXPECT_EQ(grid->joined(), "pastEnd 10,1,0");
    // moveToCell validates against the counts.
    EXPECT_EQ(grid->moveToCell(4, 0), 1);
    EXPECT_EQ(grid->moveToCell(0, 10), 1);
    EXPECT_EQ(grid->moveToCell(-1, 0), 1);
    EXPECT_EQ(grid->moveToCell(1, 1), 0);
    // The move lands on column 1, row 1, encoded as 11.
    EXPECT_EQ(grid->currentColumn() * 10 + grid->currentRow(), 11);
}

// The tracking window becomes topmost when attached; tracking mode 1 keeps
// it 30 pixels right of the current cell, mode 0 only moves it off the
// cell when the cell comes under it.
TEST(UGCtrlMoves, TrackingWindowIsTopmostAndFollowsTheModes) {
    auto grid = makeGrid(4, 10);
    CWnd tracker;
    ASSERT_TRUE(tracker.CreateEx(0, AfxRegisterWndClass(0), L"tracker", WS_POPUP | WS_VISIBLE, 700, 500, 40, 30,
                                 nullptr, nullptr));
    EXPECT_EQ(grid->attachTrackingWindow(nullptr), 1);
    EXPECT_EQ(grid->attachTrackingWindow(&tracker), 0);
    EXPECT_NE(tracker.GetExStyle() & WS_EX_TOPMOST, 0u);
    // Once a window is attached, a null argument is still refused and the attached window stays.
    EXPECT_EQ(grid->attachTrackingWindow(nullptr), 1) << "the attached window stays";

    RECT before;
    tracker.GetWindowRect(&before);
    grid->moveToCell(1, 2);
    RECT after;
    tracker.GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left) << "mode 0: far from the cell, left alone";
    EXPECT_EQ(after.top, before.top);

    EXPECT_EQ(grid->setTrackingMode(1), 0);
    grid->moveToCell(2, 3);
    RECT cell;
    grid->getCellRect(2, 3, &cell);
    grid->m_cellArea->ClientToScreen(&cell);
    tracker.GetWindowRect(&after);
    // In mode 1 the tracker sits 30 pixels right of the cell, level with its top, and keeps its
    // 40-pixel width.
    EXPECT_EQ(after.left, cell.right + 30);
    EXPECT_EQ(after.top, cell.top);
    EXPECT_EQ(after.right - after.left, 40);
    tracker.DestroyWindow();
}

TEST(UGCtrlMoves, ScrollingAsksAndReports) {
    auto grid = makeGrid(3, 100);
    EXPECT_EQ(grid->moveToRow(50), 0);
    EXPECT_NE(grid->topRow(), 0);
    EXPECT_NE(grid->joined().find("canScroll 0,50"), std::string::npos);
    EXPECT_NE(grid->joined().find("top 0->"), std::string::npos);
    grid->refuseScroll = 1;
    grid->events.clear();
    // A refused scroll returns 2 and leaves the current row at 50.
    EXPECT_EQ(grid->moveToRow(0), 2);
    EXPECT_EQ(grid->currentRow(), 50);
    grid->refuseScroll = 0;
    // setTopRow clamps -5 to 0 and 1000 to m_maxTopRow.
    EXPECT_EQ(grid->setTopRow(-5), 0);
    EXPECT_EQ(grid->topRow(), 0);
    EXPECT_EQ(grid->setTopRow(1000), 0);
    EXPECT_EQ(grid->topRow(), grid->m_info->m_maxTopRow);
    // A move that stays in view does not ask to scroll.
    grid->events.clear();
    grid->moveToRow(grid->topRow() + 1);
    EXPECT_EQ(grid->joined().find("canScroll"), std::string::npos);
}

TEST(UGCtrlMoves, JoinsAreStepsAndRowZeroIsReachable) {
    auto grid = makeGrid(2, 10);
    // Rows 3 to 5 of column 0 form one step. Going down enters the block at 3 and leaves it at 6;
    // going up enters at 5 and leaves at 2.
    grid->joinCells(0, 3, 0, 5);
    grid->moveToRow(2);
    grid->moveRow(UG_LINEDOWN);
    EXPECT_EQ(grid->currentRow(), 3);
    grid->moveRow(UG_LINEDOWN);
    EXPECT_EQ(grid->currentRow(), 6);
    grid->moveRow(UG_LINEUP);
    EXPECT_EQ(grid->currentRow(), 5);
    grid->moveRow(UG_LINEUP);
    EXPECT_EQ(grid->currentRow(), 2);
    grid->joinCells(1, 1, 1, 2);
    grid->moveToCell(1, 2);
    // A move into the block (1,1)-(1,2) lands on its first cell, and from there row 0 is still one
    // step up.
    EXPECT_EQ(grid->currentRow(), 1);  // the block's first cell
    grid->moveRow(UG_LINEUP);
    EXPECT_EQ(grid->currentRow(), 0);
}

TEST(UGCtrlMoves, MultipleSelectionExtendsFromTheOrigin) {
    auto grid = makeGrid(5, 10);
    grid->enableMultiSelect(1);
    // Setting the select operation and keys directly stands in for mouse input, with MK_SHIFT
    // extending the block.
    grid->m_info->m_selectOp = 1;
    grid->m_info->m_selectKeys = 0;
    grid->moveToCell(2, 2);
    grid->m_info->m_selectKeys = MK_SHIFT;
    grid->moveToCell(4, 5);
    // The current cell stays at the origin (2,2) while the block grows to cover columns 2 to 4 and
    // rows 2 to 5.
    EXPECT_EQ(grid->currentColumn() * 10 + grid->currentRow(), 22);
    EXPECT_TRUE(grid->m_info->m_selection->isSelected(3, 4, nullptr));
    EXPECT_FALSE(grid->m_info->m_selection->isSelected(1, 4, nullptr));
    EXPECT_NE(grid->joined().find("selection 4,2,2,5,1"), std::string::npos);
    // A plain click replaces the selection.
    grid->m_info->m_selectKeys = 0;
    grid->moveToCell(0, 0);
    EXPECT_FALSE(grid->m_info->m_selection->isSelected(3, 4, nullptr));
    EXPECT_EQ(grid->m_info->m_selection->getBlockCount(), 1);
}

TEST(UGMultiSelect, BlocksOverrideAndEnumerate) {
    CUGCtrl grid;
    grid.setColumnCount(6, 0);
    grid.setRowCount(8, 0);
    CUGMultiSelect& sel = *grid.m_info->m_selection;
    sel.setMode(1);
    sel.beginBlock(1, 1);
    sel.extendBlock(3, 3);
    // MK_CONTROL adds a block of one cell inside the first block.
    sel.mouseSelect(2, 2, MK_CONTROL);  // a block of one cell inside the first
    EXPECT_EQ(sel.getBlockCount(), 2);
    // Flipping toggles the cell, and flipping it back re-selects it without adding a block.
    sel.flipCell(2, 2);
    EXPECT_FALSE(sel.isSelected(2, 2, nullptr));
    sel.flipCell(2, 2);
    EXPECT_TRUE(sel.isSelected(2, 2, nullptr));
    EXPECT_EQ(sel.getBlockCount(), 2);
    sel.flipCell(3, 3);  // deselecting block added last wins...
    EXPECT_FALSE(sel.isSelected(3, 3, nullptr));
    sel.setMode(1 | 0x10);  // (setMode empties the selection)
    sel.beginBlock(0, 0);
    sel.extendBlock(1, 1);
    sel.flipCell(0, 0);
    EXPECT_TRUE(sel.isSelected(0, 0, nullptr));  // ...unless the first block decides
    // A right click on a cell already selected returns 1 and keeps both blocks.
    EXPECT_EQ(sel.rightClickSelect(0, 0, 0), 1);
    EXPECT_EQ(sel.getBlockCount(), 2);

    // Growing a block repaints only the strips that changed.
    sel.setMode(1);
    sel.beginBlock(2, 2);
    sel.extendBlock(4, 5);
    grid.m_cellArea->m_drawHints.clear();
    // Shrinking the right edge from 4 to 3 hints only the changed strip, so (2,2), selected before
    // and after, is not repainted.
    sel.extendBlock(3, 5);
    EXPECT_TRUE(grid.m_cellArea->m_drawHints.isInRange(4, 2));
    EXPECT_TRUE(grid.m_cellArea->m_drawHints.isInRange(3, 5));
    EXPECT_FALSE(grid.m_cellArea->m_drawHints.isInRange(2, 2));

    int col = -9, row = -9;
    sel.setMode(1);
    // With no blocks, the enumeration yields only the current cell (0,0) and then returns 1.
    EXPECT_EQ(sel.enumFirst(&col, &row), 0);
    EXPECT_EQ(col * 10 + row, 0);  // the current cell
    EXPECT_EQ(sel.enumNext(&col, &row), 1);

    sel.setMode(2);
    sel.beginBlock(1, 3);
    sel.extendBlock(1, 4);
    EXPECT_EQ(sel.currentBlockRect(&col, &row, &col, &row), 0);
    int left, top, right, bottom;
    sel.currentBlockRect(&left, &top, &right, &bottom);
    // In mode 2 the block reaches the right edge 6 of this 6-column grid, and the enumeration
    // yields each row once.
    EXPECT_EQ(right, 6);
    std::vector<int> rows;
    for (int r = sel.enumFirst(&col, &row); r == 0; r = sel.enumNext(&col, &row))
        rows.push_back(row);
    EXPECT_EQ(rows, (std::vector<int>{3, 4}));
}

} // namespace
