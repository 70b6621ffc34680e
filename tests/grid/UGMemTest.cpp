#include "UGCompare.h"
#include "UGMem.h"
#include "UGRedrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

void store(CUGMem& mem, int col, int row, const wchar_t* text) {
    CUGCell cell;
    cell.setCellText(text);
    // A fresh cell is filled and stored at (col, row).
    mem.storeCell(col, row, &cell);
}

std::wstring textAt(CUGMem& mem, int col, int row) {
    CUGCell cell;
    // A nonzero fetch means no cell is stored there, which is kept apart from a stored cell with
    // no text.
    if (mem.fetchCell(col, row, &cell) != 0)
        return L"<none>";
    const wchar_t* text = cell.getDisplayText();
    return text ? text : L"";
}

TEST(UGMem, WritingCreatesPositionsAndRowCountIsTheCount) {
    CUGMem mem;
    EXPECT_EQ(mem.getRowCount(), 0);
    store(mem, 3, 2, L"x");
    // Writing column 3 of row 2 also creates positions 0 to 2 of that row.
    EXPECT_TRUE(mem.hasPosition(0, 2));
    EXPECT_TRUE(mem.hasPosition(3, 2));
    EXPECT_FALSE(mem.hasPosition(0, 0));  // only row 2 has columns
    // The count is the highest stored row plus one.
    EXPECT_EQ(mem.getRowCount(), 3);
    CUGCell cell;
    cell.setCellText(L"untouched");
    // An existing position that was never written fails the fetch and leaves the caller's cell as
    // it was.
    EXPECT_EQ(mem.fetchCell(1, 2, &cell), 1);
    EXPECT_STREQ(cell.getDisplayText(), L"untouched");
    store(mem, 0, -1, L"heading");
    // Heading row -1 does not add to the row count.
    EXPECT_EQ(mem.getRowCount(), 3);
    EXPECT_EQ(textAt(mem, 0, -1), L"heading");
    EXPECT_EQ(textAt(mem, 3, 2), L"x");
}

TEST(UGMem, RowAndColumnEdits) {
    CUGMem empty;
    // With nothing stored, inserting fails, while deleting a row that is not there returns 0.
    EXPECT_EQ(empty.insertRow(0), 1);
    EXPECT_EQ(empty.insertColumn(0), 1);
    EXPECT_EQ(empty.deleteRow(5), 0);

    CUGMem mem;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            store(mem, c, r, (std::to_wstring(c) + L"," + std::to_wstring(r)).c_str());
    EXPECT_EQ(mem.insertRow(3), 1);  // beyond the last stored row
    // Inserting at row 1 moves rows 1 and 2 down one, leaving an empty row 1.
    EXPECT_EQ(mem.insertRow(1), 0);
    EXPECT_EQ(textAt(mem, 0, 1), L"<none>");
    EXPECT_EQ(textAt(mem, 0, 2), L"0,1");
    EXPECT_EQ(mem.deleteRow(1), 0);
    EXPECT_EQ(textAt(mem, 0, 1), L"0,1");
    // Deleting a row's last column leaves an empty position; others close up.
    EXPECT_EQ(mem.deleteColumn(2), 0);
    EXPECT_TRUE(mem.hasPosition(2, 0));
    EXPECT_EQ(textAt(mem, 2, 0), L"<none>");
    EXPECT_EQ(mem.deleteColumn(0), 0);
    // Deleting column 0 shifts the rest left, so (0, 0) now holds what column 1 held.
    EXPECT_EQ(textAt(mem, 0, 0), L"1,0");
    EXPECT_EQ(mem.deleteCell(0, 0), 0);
    // Deleting a cell past the row's positions fails with 1.
    EXPECT_EQ(mem.deleteCell(9, 0), 1);
    EXPECT_EQ(textAt(mem, 0, 0), L"<none>");
}

TEST(UGMem, SearchesColumnOrGridAndFoldsCopiesOnly) {
    CUGMem mem;
    store(mem, 0, 0, L"Apple");
    store(mem, 1, 0, L"banana");
    store(mem, 0, 1, L"apple pie");
    store(mem, 1, 2, L"APPLE");
    const struct {
        const wchar_t* text;
        int col, flags;
        int foundCol, foundRow;  // -1: not found
    } cases[] = {
        {L"apple", 0, 0, -1, -1},        // exact, case-sensitive, column 0 only
        {L"apple", 0, 2, 0, 0},          // ignoring case
        {L"pie", 0, 1, 0, 1},            // anywhere in the text
        {L"PIE", 0, 3, 0, 1},            // anywhere, ignoring case
        {L"APPLE", 0, 8, 1, 2},          // the whole grid, row by row
        {L"apple", 0, 2 | 4, 0, 0},      // backward from the end
        {L"banana", 0, 0, -1, -1},       // not in column 0
    };
    for (const auto& c : cases) {
        // The search starts at column c.col of row 0; on success, col and row hold the cell found.
        int col = c.col, row = 0;
        const int result = mem.findFirst(c.text, &col, &row, c.flags);
        if (c.foundCol < 0) {
            EXPECT_EQ(result, 1) << c.text << " " << c.flags;
        } else {
            EXPECT_EQ(result, 0) << c.text << " " << c.flags;
            EXPECT_EQ(col, c.foundCol) << c.text << " " << c.flags;
            EXPECT_EQ(row, c.foundRow) << c.text << " " << c.flags;
        }
    }
    // The stored texts keep their case.
    EXPECT_EQ(textAt(mem, 0, 0), L"Apple");
    EXPECT_EQ(textAt(mem, 0, 1), L"apple pie");
    int col = 0, row = 0;
    // Searches backward ignoring case from (0, 0) and is expected to find the match in row 1.
    EXPECT_EQ(mem.findNext(L"APPLE PIE", &col, &row, 2 | 4), 0);  // wraps past the last row
    EXPECT_EQ(row, 1);
}

TEST(UGMem, SortIsStableAndKeepsHeadingsAndRowsTogether) {
    CUGMem mem;
    store(mem, 0, -1, L"heading");
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> rows;
    // 250 rows get a numeric key from 0 to 9 in column 0 and their own row number as text in
    // column 1. The fixed seed makes the keys the same on every run.
    for (int r = 0; r < 250; ++r) {
        const int key = static_cast<int>(random() % 10);
        rows.push_back({key, r});
        CUGCell cell;
        cell.setNumericValue(key);
        mem.storeCell(0, r, &cell);
        store(mem, 1, r, std::to_wstring(r).c_str());
    }
    EXPECT_EQ(mem.sortByColumn(0, 0), 0);
    // The expected order is a stable ascending sort of the same keys, so rows with equal keys must
    // keep their first order.
    std::stable_sort(rows.begin(), rows.end(), [](auto a, auto b) { return a.first < b.first; });
    for (int r = 0; r < 250; ++r)
        ASSERT_EQ(textAt(mem, 1, r), std::to_wstring(rows[static_cast<std::size_t>(r)].second)) << r;
    EXPECT_EQ(textAt(mem, 0, -1), L"heading");
    // Sorting with no compare function is refused.
    EXPECT_EQ(mem.sortRowsBy(nullptr, 0, 0), 1);
}

TEST(UGCompare, OrderIsConsistentWhicheverCellComesFirst) {
    CUGCell number, text, empty, bigNumber;
    number.setNumericValue(5);
    bigNumber.setNumericValue(50);
    text.setCellText(L"abc");
    EXPECT_EQ(ugCompareCells(nullptr, nullptr, 0), 0);
    // With flag 0, a missing cell sorts after a present one; with flag 2, the answer for the
    // swapped pair is -1, so missing cells stay last.
    EXPECT_EQ(ugCompareCells(nullptr, &number, 0), 1);
    EXPECT_EQ(ugCompareCells(&number, nullptr, 2), -1);
    // A number against a text: the same answer from both sides.
    EXPECT_EQ(ugCompareCells(&number, &text, 0), -ugCompareCells(&text, &number, 0));
    EXPECT_LT(ugCompareCells(&number, &text, 0), 0);
    EXPECT_LT(ugCompareCells(&number, &bigNumber, 0), 0);
    // Flag 2 reverses the order of numbers: 5 against 50 now compares greater.
    EXPECT_GT(ugCompareCells(&number, &bigNumber, 2), 0);
    EXPECT_EQ(ugCompareCells(&empty, &text, 0), 1);
    // An empty cell sorts after text in both orders.
    EXPECT_EQ(ugCompareCells(&text, &empty, 2), 1);
}

TEST(UGMem, PreviousTextColumnFindsTheNearestTextOnTheLeft) {
    CUGMem mem;
    store(mem, 1, 0, L"long text");
    CUGCell blank;
    // A stored cell with no text in column 4 must be skipped.
    mem.storeCell(4, 0, &blank);
    int col = 3;
    EXPECT_EQ(mem.findPreviousTextColumn(&col, 0), 0);
    EXPECT_EQ(col, 1);
    col = 9;  // past the row's positions
    EXPECT_EQ(mem.findPreviousTextColumn(&col, 0), 0);
    EXPECT_EQ(col, 1);
    col = 1;
    // Starting at column 1, the text there does not count: the search looks only to the left and
    // fails with 1.
    EXPECT_EQ(mem.findPreviousTextColumn(&col, 0), 1);
    // Row 5 has no positions, so the search fails.
    EXPECT_EQ(mem.findPreviousTextColumn(&col, 5), 1);
}

TEST(UGRedrawList, RangesBoundsAndDrawnCells) {
    CUGRedrawList list;
    EXPECT_FALSE(list.isInRange(0, 0));
    list.addRange(5, 5, 3, 3);  // start beyond end: no cell
    EXPECT_FALSE(list.isInRange(4, 4));
    list.addRange(0, 0, 1, 1);
    list.addCell(10, 10);
    // The list finds cells in both a range and a single added cell.
    EXPECT_TRUE(list.isInRange(1, 1));
    EXPECT_TRUE(list.isInRange(10, 10));
    EXPECT_FALSE(list.isInRange(5, 8));
    // The first range grows to cover (7, 7) to (8, 8), so (6, 6) between them is now in it.
    list.growFirstRange(7, 7, 8, 8);
    EXPECT_TRUE(list.isInRange(6, 6));
    EXPECT_FALSE(list.isInRange(1, 1) && !list.isInRange(0, 0));
    int sc, sr, ec, er;
    // The bounds cover every range and cell, from column 0 to row 10.
    EXPECT_TRUE(list.getBounds(&sc, &sr, &ec, &er));
    EXPECT_EQ(sc, 0);
    EXPECT_EQ(er, 10);
    list.addDrawn(2, 3);
    EXPECT_TRUE(list.isDrawn(2, 3));
    // Clearing removes ranges, single cells and drawn marks, after which getBounds reports
    // nothing.
    list.clear();
    EXPECT_FALSE(list.isDrawn(2, 3));
    EXPECT_FALSE(list.isInRange(10, 10));
    EXPECT_FALSE(list.getBounds(&sc, &sr, &ec, &er));
    EXPECT_EQ(sc, 0);
}

} // namespace
