#pragma once
// CUGMem: the memory data source, each sheet's own cell store. Rows and
// columns are kept as contiguous ranges of positions that contain 0 (the
// first position ever written is row 0, column 0; heading cells come
// before it); a position written once exists, with or without a cell,
// until its row or column is deleted. Access by position costs the same
// wherever the position lies.
//
// Columns here are data columns: the control maps its grid columns before
// it calls. When a column is inserted or deleted the source renumbers the
// control's column records that show columns from there on.

#include "UGCell.h"
#include "UGDataSource.h"

#include <deque>
#include <memory>

class CUGMem : public CUGDataSource {
public:
    CUGMem() = default;
    ~CUGMem() override;

    // The number of data rows stored (0 when none).
    int getRowCount() override;
    int appendRow() override { return 0; }
    int insertRow(int row) override;
    int appendColumn() override { return 0; }
    int insertColumn(int col) override;
    int deleteRow(int row) override;
    int deleteColumn(int col) override;
    int deleteCell(int col, int row) override;
    int deleteAll() override;
    int fetchCell(int col, int row, CUGCell* cell) override;
    int storeCell(int col, int row, CUGCell* cell) override;
    // flags: 1 anywhere in the text, 2 ignore case, 4 backward, 8 the whole
    // grid row by row (otherwise only column *col).
    int findFirst(const wchar_t* text, int* col, int* row, int flags) override;
    int findNext(const wchar_t* text, int* col, int* row, int flags) override;
    int sortRowsBy(const int* cols, int count, int flags) override;
    int sortByColumn(int col, int flags) override { return sortRowsBy(&col, 1, flags); }
    int findPreviousTextColumn(int* col, int row) override;

    // Whether a position exists (a node, with or without a cell).
    bool hasPosition(int col, int row) const;

private:
    struct Row {
        int colBase = 0;  // index of the first column position
        std::deque<std::unique_ptr<CUGCell>> cols;
        bool hasColumn(int c) const { return !cols.empty() && c >= colBase && c < colBase + int(cols.size()); }
        std::unique_ptr<CUGCell>& at(int c) { return cols[static_cast<std::size_t>(c - colBase)]; }
    };

    bool hasRow(int r) const { return !m_rows.empty() && r >= m_rowBase && r < m_rowBase + int(m_rows.size()); }
    Row& rowAt(int r) { return m_rows[static_cast<std::size_t>(r - m_rowBase)]; }
    const Row& rowAt(int r) const { return m_rows[static_cast<std::size_t>(r - m_rowBase)]; }
    CUGCell* cellAt(int col, int row);
    static void destroy(std::unique_ptr<CUGCell>& cell);
    void renumberDataColumns(int from, int delta);
    int lastColumnIndex() const;
    bool matches(CUGCell* cell, const CString& search, int flags) const;

    std::deque<Row> m_rows;
    int m_rowBase = 0;  // index of the first row position
    int m_findCol = 0;
    int m_findRow = 0;
};
