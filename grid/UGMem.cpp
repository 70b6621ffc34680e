/*
 * Stores grid cells sparsely. m_rows begins at m_rowBase, and each row's cols begin at its own
 * colBase; both grow at either end as storeCell needs, so negative rows are possible and sorting
 * leaves them in place. Each stored cell is an owned CUGCell: storeCell copies properties into it
 * and fetchCell merges them out, so callers keep their own cell objects. Row and column inserts
 * and deletes shift positions, and column changes are reported to the control so it can renumber
 * its data columns. Searching walks cells in a wrapping linear order, and sorting reorders the
 * rows from 0 on with std::stable_sort.
 */
#include "UGMem.h"

#include "UGCompare.h"
#include "UGCtrl.h"

#include <algorithm>
#include <climits>
#include <vector>

CUGMem::~CUGMem() { deleteAll(); }

void CUGMem::destroy(std::unique_ptr<CUGCell>& cell) {
    // Lets the cell free what it owns before the cell itself is destroyed.
    if (cell)
        cell->releaseOwnedMemory();
    cell.reset();
}

CUGCell* CUGMem::cellAt(int col, int row) {
    if (!hasRow(row))
        return nullptr;
    Row& r = rowAt(row);
    return r.hasColumn(col) ? r.at(col).get() : nullptr;
}

bool CUGMem::hasPosition(int col, int row) const { return hasRow(row) && rowAt(row).hasColumn(col); }

int CUGMem::getRowCount() {
    // Counts rows from 0 to the last stored one. Base -2 with five rows gives last 2 and a count
    // of 3; negative rows are not counted.
    const int last = m_rowBase + static_cast<int>(m_rows.size()) - 1;
    return m_rows.empty() || last < 0 ? 0 : last + 1;
}

int CUGMem::insertRow(int row) {
    if (!hasRow(row))
        return 1;
    // Inserts an empty row at that position, and that row and all later ones move up one index.
    // Rows outside the stored range return 1.
    m_rows.emplace(m_rows.begin() + (row - m_rowBase));
    return 0;
}

int CUGMem::deleteRow(int row) {
    if (!hasRow(row))
        return 0;
    for (auto& cell : rowAt(row).cols)
        destroy(cell);
    m_rows.erase(m_rows.begin() + (row - m_rowBase));
    // An emptied store goes back to base 0.
    if (m_rows.empty())
        m_rowBase = 0;
    return 0;
}

int CUGMem::insertColumn(int col) {
    if (m_rows.empty())
        return 1;
    for (Row& r : m_rows)
        if (r.hasColumn(col))
            r.cols.emplace(r.cols.begin() + (col - r.colBase));
    // Rows that do not reach the column are left as they are. The control is then told that data
    // columns from col on moved by one.
    renumberDataColumns(col, 1);
    return 0;
}

int CUGMem::deleteColumn(int col) {
    if (m_rows.empty())
        return 1;
    for (Row& r : m_rows) {
        if (!r.hasColumn(col))
            continue;
        destroy(r.at(col));
        // The last position of a row stays, empty; others close up.
        if (col != r.colBase + static_cast<int>(r.cols.size()) - 1)
            r.cols.erase(r.cols.begin() + (col - r.colBase));
    }
    // Columns after the deleted one move back by one.
    renumberDataColumns(col + 1, -1);
    return 0;
}

void CUGMem::renumberDataColumns(int from, int delta) {
    if (m_ctrl)
        m_ctrl->shiftDataColumns(this, from, delta);
}

int CUGMem::deleteCell(int col, int row) {
    if (!hasPosition(col, row))
        return 1;
    // Only the cell is freed; its slot stays, so later columns keep their indexes.
    destroy(rowAt(row).at(col));
    return 0;
}

int CUGMem::deleteAll() {
    for (Row& r : m_rows)
        for (auto& cell : r.cols)
            destroy(cell);
    m_rows.clear();
    m_rowBase = 0;
    return 0;
}

int CUGMem::fetchCell(int col, int row, CUGCell* cell) {
    CUGCell* stored = cellAt(col, row);
    if (!stored || !cell)
        return 1;
    // The stored cell's properties are merged into the caller's cell; the method returns 1 when
    // nothing is stored there.
    cell->mergePropertiesFrom(stored);
    return 0;
}

int CUGMem::storeCell(int col, int row, CUGCell* cell) {
    if (!cell)
        return 1;
    // Example: storing at column 3, row -1 into an empty store makes row 0, then puts row -1 in
    // front with base -1, then gives that row slots 0 to 3. Slots not stored into stay null.
    if (m_rows.empty()) {
        m_rows.emplace_back();
        m_rowBase = 0;
    }
    while (row < m_rowBase) {
        m_rows.emplace_front();
        --m_rowBase;
    }
    while (row >= m_rowBase + static_cast<int>(m_rows.size()))
        m_rows.emplace_back();
    Row& r = rowAt(row);
    if (r.cols.empty()) {
        r.cols.emplace_back();
        r.colBase = 0;
    }
    while (col < r.colBase) {
        r.cols.emplace_front();
        --r.colBase;
    }
    while (col >= r.colBase + static_cast<int>(r.cols.size()))
        r.cols.emplace_back();
    std::unique_ptr<CUGCell>& slot = r.at(col);
    if (!slot)
        slot = std::make_unique<CUGCell>();
    // The store keeps its own cell and copies the properties into it, so the caller keeps
    // ownership of cell.
    cell->copyPropertiesTo(slot.get());
    return 0;
}

// ---- searching ---------------------------------------------------------

int CUGMem::lastColumnIndex() const {
    // Returns -1 when there are no rows.
    int last = -1;
    for (const Row& r : m_rows)
        last = std::max(last, r.colBase + static_cast<int>(r.cols.size()) - 1);
    return last;
}

// Compares copies: the stored text is never changed by a search.
bool CUGMem::matches(CUGCell* cell, const CString& search, int flags) const {
    const wchar_t* shown = cell->getDisplayText();
    CString text = shown ? shown : L"";
    // Flag 2 upper-cases the copy so it compares case-blind with the search text, which findNext
    // upper-cased too. Flag 1 finds the text anywhere; otherwise the whole text must be equal, and
    // an empty cell never matches.
    if (flags & 2)
        text.MakeUpper();
    if (flags & 1)
        return text.Find(search) >= 0;
    return !text.IsEmpty() && text == search;
}

int CUGMem::findFirst(const wchar_t* text, int* col, int* row, int flags) {
    if (!col || !row)
        return 1;
    // The search starts one step before the first cell. In whole-grid mode (flag 8) that is index
    // -1; otherwise it is row -1 in the caller's column. A forward first step then lands on row 0.
    if (flags & 8) {
        *col = -1;
        *row = 0;
    } else {
        *row = -1;
    }
    return findNext(text, col, row, flags);
}

int CUGMem::findNext(const wchar_t* text, int* col, int* row, int flags) {
    if (!text || !col || !row)
        return 1;
    // The start position is kept in m_findCol and m_findRow.
    m_findCol = *col;
    m_findRow = *row;
    // The control's counts are used when there is a control. 64-bit sizes keep rows times columns
    // from overflowing int.
    const long long rows = m_ctrl ? m_ctrl->getRowCount() : getRowCount();
    const long long cols = m_ctrl ? m_ctrl->getColumnCount() : lastColumnIndex() + 1;
    const bool whole = (flags & 8) != 0;
    const long long width = whole ? cols : 1;
    const long long total = rows * width;
    if (rows <= 0 || width <= 0)
        return 1;
    CString search = text;
    if (flags & 2)
        search.MakeUpper();
    // Cells are numbered row by row. With 4 columns, (col 3, row 0) is 3, and its next step, 4, is
    // (col 0, row 1). In single-column mode the number is the row.
    long long at = whole ? static_cast<long long>(*row) * width + *col : *row;
    const long long step = (flags & 4) ? -1 : 1;
    // One full round from the position after the start back to the start.
    for (long long n = 0; n < total; ++n) {
        // Adding total before the second modulo keeps the index in 0 to total-1, so a backward
        // step from 0 wraps to total-1.
        at = ((at + step) % total + total) % total;
        const int r = static_cast<int>(at / width);
        const int c = whole ? static_cast<int>(at % width) : *col;
        CUGCell* cell = cellAt(c, r);
        if (cell && matches(cell, search, flags)) {
            *col = c;
            *row = r;
            return 0;
        }
    }
    return 1;
}

// ---- sorting -----------------------------------------------------------

// A stable sort of the rows from row 0 on by the given data columns; every
// cell moves with its row and heading rows stay where they are.
int CUGMem::sortRowsBy(const int* cols, int count, int flags) {
    // Nothing is sorted unless row 0 is stored.
    if (m_rows.empty() || !cols || count <= 0 || !hasRow(0))
        return 1;
    // A missing cell compares as this blank cell.
    const CUGCell blank;
    auto compare = [&](const CUGCell* a, const CUGCell* b) {
        // The control's compareCells is used when there is a control, and ugCompareCells
        // otherwise.
        return m_ctrl ? m_ctrl->compareCells(const_cast<CUGCell*>(a), const_cast<CUGCell*>(b), flags)
                      : ugCompareCells(a, b, flags);
    };
    auto key = [&](const Row& r, int c) -> const CUGCell* {
        const CUGCell* cell = r.hasColumn(c) ? r.cols[static_cast<std::size_t>(c - r.colBase)].get() : nullptr;
        return cell ? cell : &blank;
    };
    const auto first = m_rows.begin() + (0 - m_rowBase);
    // Rows from 0 on are moved out, sorted and moved back. Rows before 0 lie ahead of first and
    // are not touched.
    std::vector<Row> sorted(std::make_move_iterator(first), std::make_move_iterator(m_rows.end()));
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Row& a, const Row& b) {
        for (int k = 0; k < count; ++k) {
            // The first column whose cells differ decides; rows equal in every given column keep
            // their order.
            const int result = compare(key(a, cols[k]), key(b, cols[k]));
            if (result != 0)
                return result < 0;
        }
        return false;
    });
    std::move(sorted.begin(), sorted.end(), first);
    return 0;
}

int CUGMem::findPreviousTextColumn(int* col, int row) {
    if (!col || !hasRow(row) || *col < 0)
        return 1;
    Row& r = rowAt(row);
    if (r.cols.empty())
        return 1;
    const int last = r.colBase + static_cast<int>(r.cols.size()) - 1;
    // Example: with *col 5 and a row holding columns 0 to 3, the scan starts at 3 and may return
    // it. Within the row's range, *col itself is skipped, and negative columns are never examined.
    for (int c = std::min(*col, last); c >= std::max(0, r.colBase); --c) {
        const CUGCell* cell = r.at(c).get();
        if (c != *col && cell && cell->getTextLength() > 0) {
            *col = c;
            return 0;
        }
    }
    return 1;
}
