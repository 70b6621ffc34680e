// The grid control's cell access: routing columns to data sources, raw and
// composed reads, writes, default cells, one-cell setters, joined cells,
// and the row and column edits and searches that go through the source.

#include "UGCtrl.h"

#include "UGCellFormat.h"
#include "UGDataSource.h"

#include <algorithm>
#include <vector>

// Maps grid columns to a data source and a data column, then reads, writes and edits cells through
// that source. A column entry may name its own source and data column; for headings or
// out-of-range columns, sourceOfColumn falls back to the grid's source and dataColumnOf returns
// the index unchanged, and every cell access goes through them. Reads are raw (readCell) or
// composed, layering defaults, source data, the onCellRead hook, a format and a style cell.
// One-cell setters, joins and unjoins read a cell, change it and write it back, and cellText, the
// setters and the two-argument toJoinStart all reuse the shared m_scratchCell. Structure edits ask
// the source first and change the grid's column, row and height bookkeeping only when it returns
// 0.
CUGDataSource* CUGCtrl::sourceOfColumn(int col) const {
    if (col >= 0 && col < m_info->m_colCount)
        if (CUGDataSource* source = m_info->m_cols[static_cast<std::size_t>(col)].dataSource)
            return source;
    return m_info->m_dataSource;
}

int CUGCtrl::dataColumnOf(int col) const {
    // Heading columns are negative and keep their own index here, so -1 is passed to the source as
    // -1.
    if (col < 0 || col >= m_info->m_colCount)
        return col;
    return m_info->m_cols[static_cast<std::size_t>(col)].dataColumn;
}

int CUGCtrl::setDataColumn(int col, int dataCol) {
    if (col < 0 || col >= m_info->m_colCount)
        return 1;
    m_info->m_cols[static_cast<std::size_t>(col)].dataColumn = dataCol;
    return 0;
}

// Moves every data column index at or past from by delta, only for columns bound to source; with
// from 3 and delta 1, data columns 3 and 5 become 4 and 6.
void CUGCtrl::shiftDataColumns(CUGDataSource* source, int from, int delta) {
    for (CUGColInfo& col : m_info->m_cols)
        if (col.dataSource == source && col.dataColumn >= from)
            col.dataColumn += delta;
}

int CUGCtrl::readCell(int col, int row, CUGCell* cell) {
    if (!cell)
        return 1;
    // The saved copy is dropped before the range check, so it is gone even when the read is
    // refused.
    cell->dropSavedCopy();
    // Negative columns pass this check so heading cells can be read; only columns past the end are
    // refused.
    if (col >= m_info->m_colCount)
        return 1;
    // Property bits are zeroed so the cell reports only what the source fills in.
    cell->setPropertyBits(0);
    CUGDataSource* source = sourceOfColumn(col);
    return source ? source->fetchCell(dataColumnOf(col), row, cell) : 1;
}

int CUGCtrl::readComposedCell(int col, int row, CUGCell* cell) {
    if (!cell)
        return 1;
    CUGGridInfo* info = m_info;
    // The layers below apply in order, each overriding the last: the column default or the heading
    // default, then source data, then the onCellRead hook, then the format, then the style cell.
    cell->setPropertyBits(0);
    if (col >= 0 && col < info->m_colCount && row >= 0) {
        // A data column with no default cell of its own contributes nothing at this layer.
        if (const CUGCell* def = info->m_cols[static_cast<std::size_t>(col)].defaultCell.get())
            def->copyPropertiesTo(cell);
    } else {
        info->m_headingDefaultCell->copyPropertiesTo(cell);
        // With two top heading rows, row -2 is the outermost one and gets kind 32; a cell in the
        // outermost side column gets 64 only when it is not also in that row.
        if (row == -info->m_topHdgRowCount)
            cell->setThemeCellKind(32);
        else if (col == -info->m_sideHdgColCount)
            cell->setThemeCellKind(64);
    }
    // A row past the end still returns 0, holding only the default properties from above.
    if (row >= info->m_rowCount)
        return 0;
    if (CUGDataSource* source = sourceOfColumn(col))
        source->fetchCell(dataColumnOf(col), row, cell);
    // The hook sees the source's data before any format or style is applied.
    onCellRead(col, row, cell);
    if (CUGCellFormat* format = cell->getCellFormat())
        format->applyFormat(cell);
    // The check against cell keeps a cell that names itself as its style from merging into itself.
    if (const CUGCell* style = cell->getStyleCell(); style && style != cell)
        style->mergePropertiesTo(cell);
    return 0;
}

// A position outside the headings and cells is refused, a write at the
// row count (one past the last row) too.
int CUGCtrl::writeCell(int col, int row, CUGCell* cell) {
    CUGGridInfo* info = m_info;
    if (!cell || col < -info->m_sideHdgColCount || col >= info->m_colCount || row < -info->m_topHdgRowCount ||
        row >= info->m_rowCount)
        return 1;
    // The hook runs before the store and receives the same cell that is then stored.
    onCellValueWritten(col, row, cell);
    CUGDataSource* source = sourceOfColumn(col);
    return source ? source->storeCell(dataColumnOf(col), row, cell) : 1;
}

int CUGCtrl::copyCell(int destCol, int destRow, int srcCol, int srcRow) {
    CUGCell cell;
    if (readCell(srcCol, srcRow, &cell) != 0)
        return 1;
    // Returns 1 when either the read or the write fails, otherwise 0.
    return writeCell(destCol, destRow, &cell) != 0 ? 1 : 0;
}

// Positions outside the grid count as failed writes without being visited.
int CUGCtrl::writeCellRange(int startCol, int startRow, int endCol, int endRow, CUGCell* cell) {
    // A reversed range has no cells and reports no failures.
    if (endCol < startCol || endRow < startRow)
        return 0;
    // The area is counted in long long so a huge range cannot overflow int; it is then clipped to
    // the grid. With one side heading column and one data column, cols -2..1 on row 0 give total
    // 4, only columns -1 and 0 are written, and 2 is returned when both writes succeed.
    const long long total = (static_cast<long long>(endCol) - startCol + 1) * (static_cast<long long>(endRow) - startRow + 1);
    const int firstCol = std::max(startCol, -m_info->m_sideHdgColCount);
    const int lastCol = std::min(endCol, m_info->m_colCount - 1);
    const int firstRow = std::max(startRow, -m_info->m_topHdgRowCount);
    const int lastRow = std::min(endRow, m_info->m_rowCount - 1);
    long long written = 0;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = firstCol; col <= lastCol; ++col)
            written += writeCell(col, row, cell) == 0 ? 1 : 0;
    // The failure count is capped at the largest int.
    return static_cast<int>(std::min<long long>(total - written, 0x7fffffff));
}

const wchar_t* CUGCtrl::cellText(int col, int row) {
    // The returned text belongs to m_scratchCell, so any later call that reuses the scratch cell
    // can replace it.
    m_scratchCell.clearAll();
    readComposedCell(col, row, &m_scratchCell);
    return m_scratchCell.getDisplayText();
}

int CUGCtrl::getCellText(int col, int row, CString* text) {
    if (!text)
        return 1;
    const wchar_t* shown = cellText(col, row);
    *text = shown ? shown : L"";
    return 0;
}

// ---- default cells -------------------------------------------------------------

int CUGCtrl::setGridDefaultCell(CUGCell* cell) {
    // Properties are copied into the stored default; the caller keeps ownership of cell.
    return cell ? cell->copyPropertiesTo(m_info->m_gridDefaultCell.get()) : 1;
}

int CUGCtrl::copyGridDefaultCell(CUGCell* cell) {
    return cell ? m_info->m_gridDefaultCell->copyPropertiesTo(cell) : 1;
}

int CUGCtrl::replaceHeadingDefaultCell(CUGCell* cell) {
    return cell ? cell->copyPropertiesTo(m_info->m_headingDefaultCell.get()) : 1;
}

int CUGCtrl::copyHeadingDefaultCell(CUGCell* cell) {
    return cell ? m_info->m_headingDefaultCell->copyPropertiesTo(cell) : 1;
}

int CUGCtrl::setColumnDefaultCell(int col, CUGCell* cell) {
    if (!cell || col < 0 || col >= m_info->m_colCount)
        return 1;
    auto& def = m_info->m_cols[static_cast<std::size_t>(col)].defaultCell;
    // A column's default cell is created the first time one is set.
    if (!def)
        def = std::make_unique<CUGCell>();
    return cell->copyPropertiesTo(def.get());
}

int CUGCtrl::getColumnDefaultCell(int col, CUGCell* cell) {
    if (!cell || col < 0 || col >= m_info->m_colCount)
        return 1;
    const auto& def = m_info->m_cols[static_cast<std::size_t>(col)].defaultCell;
    // Returns 1 when the column has no default cell of its own.
    return def ? def->copyPropertiesTo(cell) : 1;
}

// ---- one-cell setters ------------------------------------------------------------

int CUGCtrl::oneCellSetter(int col, int row, void (*apply)(CUGCell&, const void*), const void* value) {
    // The cell is read, changed by apply and written back, so its other properties stay as they
    // were; 0 is returned whatever readCell and writeCell report.
    m_scratchCell.clearAll();
    readCell(col, row, &m_scratchCell);
    apply(m_scratchCell, value);
    writeCell(col, row, &m_scratchCell);
    return 0;
}

// Each expansion passes the address of value to a capture-less lambda that casts it back to Type
// and calls one CUGCell setter; setCellTextAt(2, 5, L"x") reads cell (2, 5), calls setCellText
// with L"x" and writes it back.
#define UG_SETTER(Name, Type, Call)                                                                              \
    int CUGCtrl::Name(int col, int row, Type value) {                                                            \
        return oneCellSetter(                                                                                    \
            col, row, [](CUGCell& cell, const void* v) { cell.Call(*static_cast<Type const*>(v)); }, &value);  \
    }

UG_SETTER(setCellTextAt, const wchar_t*, setCellText)
UG_SETTER(setCellNumberAt, double, setNumericValue)
UG_SETTER(setCellMaskAt, const wchar_t*, setMask)
UG_SETTER(setCellLabelAt, const wchar_t*, setLabelString)
UG_SETTER(setCellTextColorAt, COLORREF, setTextColor)
UG_SETTER(setCellBackColorAt, COLORREF, setBackgroundColor)
UG_SETTER(setCellBorderPenAt, CPen*, setBorderPen)
UG_SETTER(setCellFontAt, CFont*, setCellFont)
UG_SETTER(setCellBitmapAt, CBitmap*, setCellBitmap)
UG_SETTER(setCellTypeAt, int, setCellTypeIndex)
UG_SETTER(setCellTypeStyleAt, int, setCellTypeStyle)
UG_SETTER(setCellSelectedTextColorAt, COLORREF, setSelectedTextColor)
UG_SETTER(setCellSelectedBackColorAt, COLORREF, setSelectedBackgroundColor)

#undef UG_SETTER

int CUGCtrl::setCellAlignmentAt(int col, int row, int alignment) {
    // The int alignment is narrowed to short before it is stored.
    return oneCellSetter(
        col, row, [](CUGCell& cell, const void* v) { cell.setTextAlignment(static_cast<short>(*static_cast<const int*>(v))); },
        &alignment);
}

int CUGCtrl::setCellBorderAt(int col, int row, int style) {
    return oneCellSetter(
        col, row, [](CUGCell& cell, const void* v) { cell.setBorderStyle(static_cast<short>(*static_cast<const int*>(v))); },
        &style);
}

// The index is resolved to a font through getFont and handed to the CFont* overload.
int CUGCtrl::setCellFontAt(int col, int row, int index) { return setCellFontAt(col, row, getFont(index)); }

int CUGCtrl::setCellBitmapAt(int col, int row, int index) { return setCellBitmapAt(col, row, getBitmap(index)); }

// ---- joined cells --------------------------------------------------------------------

int CUGCtrl::joinCells(int startCol, int startRow, int endCol, int endRow) {
    CUGGridInfo* info = m_info;
    // The start may lie in the heading area; the end must be inside the grid's columns and rows.
    if (endCol < startCol || endRow < startRow || endCol >= info->m_colCount || endRow >= info->m_rowCount ||
        startCol < -info->m_sideHdgColCount || startRow < -info->m_topHdgRowCount)
        return 1;
    CUGCell cell;
    // Each covered cell gets origin flag 0 and the offset back to the start; joining (1,2)-(3,4)
    // gives cell (2,3) the offsets -1, -1.
    for (int row = startRow; row <= endRow; ++row) {
        for (int col = startCol; col <= endCol; ++col) {
            cell.clearAll();
            readCell(col, row, &cell);
            cell.setJoinOrigin(0, startCol - col, startRow - row);
            writeCell(col, row, &cell);
        }
    }
    // The start cell is rewritten last, because the loop has just set it to flag 0 with offsets 0,
    // 0; it ends with flag 1 and the span 2, 2 for the example above.
    cell.clearAll();
    readCell(startCol, startRow, &cell);
    cell.setJoinOrigin(1, endCol - startCol, endRow - startRow);
    writeCell(startCol, startRow, &cell);
    return 0;
}

int CUGCtrl::toJoinStart(int* col, int* row) { return toJoinStart(col, row, &m_scratchCell); }

int CUGCtrl::toJoinStart(int* col, int* row, CUGCell* cell) {
    // Returns 1 when joins are off; returns 2 for a null argument or a cell without join data.
    if (!m_info->m_joinsEnabled)
        return 1;
    if (!col || !row || !cell)
        return 2;
    readComposedCell(*col, *row, cell);
    int origin = 0, colOffset = 0, rowOffset = 0;
    if (cell->getJoinOrigin(&origin, &colOffset, &rowOffset) != 0)
        return 2;
    // A covered cell jumps by its stored offsets: (2,3) with -1, -1 becomes (1,2), and the start
    // cell is read in its place.
    if (!origin) {
        *col += colOffset;
        *row += rowOffset;
        readComposedCell(*col, *row, cell);
    }
    return 0;
}

int CUGCtrl::getJoinedRange(int* col, int* row, int* endCol, int* endRow) {
    if (!m_info->m_joinsEnabled)
        return 1;
    if (!col || !row || !endCol || !endRow)
        return 2;
    CUGCell cell;
    // col and row are moved to the join start here, so on success they hold the top-left corner.
    if (toJoinStart(col, row, &cell) != 0)
        return 2;
    int origin = 0, cols = 0, rows = 0;
    // A start cell that lacks flag 1 is not a join start, so no range is reported.
    if (cell.getJoinOrigin(&origin, &cols, &rows) != 0 || !origin)
        return 2;
    *endCol = *col + cols;
    *endRow = *row + rows;
    return 0;
}

int CUGCtrl::unjoinCells(int col, int row) {
    int endCol = 0, endRow = 0;
    // A cell that is not joined counts as done and returns 0.
    if (getJoinedRange(&col, &row, &endCol, &endRow) != 0)
        return 0;
    CUGCell cell;
    for (int r = row; r <= endRow; ++r) {
        for (int c = col; c <= endCol; ++c) {
            cell.clearAll();
            readCell(c, r, &cell);
            // The join property is cleared on every cell of the range, the start cell included.
            cell.clearProperty(CELLPROP_JOIN);
            writeCell(c, r, &cell);
        }
    }
    return 0;
}

// ---- structure edits through the data source -----------------------------------------

int CUGCtrl::insertColumn(int col) {
    CUGGridInfo* info = m_info;
    if (col < 0 || col > info->m_colCount)
        return 1;
    // Inserting at the column count appends, so the grid's own source and the same index are used.
    CUGDataSource* source = col < info->m_colCount ? sourceOfColumn(col) : info->m_dataSource;
    const int dataCol = col < info->m_colCount ? dataColumnOf(col) : col;
    // A nonzero result from the source is returned before any grid state changes.
    if (const int result = source->insertColumn(dataCol); result != 0)
        return result;
    setColumnCount(info->m_colCount + 1, 1);
    // The entry added at the back by setColumnCount is moved to position col, so with three
    // columns an insert at 1 shifts the old columns 1 and 2 to 2 and 3.
    CUGColInfo added = std::move(info->m_cols.back());
    info->m_cols.pop_back();
    added.width = info->m_defColWidth;
    added.dataSource = info->m_dataSource;
    added.defaultCell = std::make_unique<CUGCell>(*info->m_gridDefaultCell);
    // The new entry is bound to the grid's source, with its display position as its data column.
    added.dataColumn = col;
    info->m_cols.insert(info->m_cols.begin() + col, std::move(added));
    return 0;
}

int CUGCtrl::appendColumn() {
    if (const int result = m_info->m_dataSource->appendColumn(); result != 0)
        return result;
    return setColumnCount(m_info->m_colCount + 1, 1);
}

int CUGCtrl::deleteColumn(int col) {
    CUGGridInfo* info = m_info;
    if (info->m_colCount == 0 || col < 0 || col >= info->m_colCount)
        return 1;
    if (const int result = sourceOfColumn(col)->deleteColumn(dataColumnOf(col)); result != 0)
        return result;
    // This column's entry is moved to the end before the count drops by one, so the remaining
    // entries keep their order.
    CUGColInfo removed = std::move(info->m_cols[static_cast<std::size_t>(col)]);
    info->m_cols.erase(info->m_cols.begin() + col);
    info->m_cols.push_back(std::move(removed));
    return setColumnCount(info->m_colCount - 1, 1);
}

// Row heights move with their rows.
int CUGCtrl::insertRow(int row) {
    CUGGridInfo* info = m_info;
    if (row < 0 || row > info->m_rowCount)
        return 1;
    if (const int result = info->m_dataSource->insertRow(row); result != 0)
        return result;
    setRowCount(info->m_rowCount + 1, 1);
    // Heights are kept only while the table has one entry per row; the last entry is dropped and a
    // default inserted at row, so [20,30,40,h] with row 1 becomes [20,def,30,40].
    if (!info->m_uniformRowHeight && static_cast<int>(info->m_rowHeights.size()) == info->m_rowCount) {
        info->m_rowHeights.pop_back();
        info->m_rowHeights.insert(info->m_rowHeights.begin() + row, info->m_defRowHeight);
        // The locked area's height is summed again, since the inserted row may sit among the
        // locked rows.
        if (info->m_lockedRows > 0)
            info->m_lockedRowsHeight = sumRowHeights(0, info->m_lockedRows);
    }
    return 0;
}

int CUGCtrl::appendRow() {
    if (const int result = m_info->m_dataSource->appendRow(); result != 0)
        return result;
    return setRowCount(m_info->m_rowCount + 1, 1);
}

int CUGCtrl::deleteRow(int row) {
    CUGGridInfo* info = m_info;
    if (row < 0 || row >= info->m_rowCount)
        return 1;
    if (const int result = info->m_dataSource->deleteRow(row); result != 0)
        return result;
    // The deleted row's height is removed and a default appended, keeping the table at the old row
    // count until setRowCount shrinks it.
    if (!info->m_uniformRowHeight && static_cast<int>(info->m_rowHeights.size()) == info->m_rowCount) {
        info->m_rowHeights.erase(info->m_rowHeights.begin() + row);
        info->m_rowHeights.push_back(info->m_defRowHeight);
    }
    return setRowCount(info->m_rowCount - 1, 1);
}

int CUGCtrl::deleteCell(int col, int row) {
    if (col < 0 || col >= m_info->m_colCount)
        return 1;
    // The cell is addressed by the column's own source and data column.
    return sourceOfColumn(col)->deleteCell(dataColumnOf(col), row);
}

int CUGCtrl::findFirst(const wchar_t* text, int* col, int* row, int flags) {
    if (!col || !row || *col < 0 || *col >= m_info->m_colCount)
        return 1;
    *col = dataColumnOf(*col);
    return m_info->m_dataSource->findFirst(text, col, row, flags);
}

int CUGCtrl::findNext(const wchar_t* text, int* col, int* row, int flags) {
    if (!col || !row || *col < 0 || *col >= m_info->m_colCount)
        return 1;
    *col = dataColumnOf(*col);
    return m_info->m_dataSource->findNext(text, col, row, flags);
}

int CUGCtrl::sortRowsBy(const int* cols, int count, int flags) {
    if (!cols || count <= 0)
        return 1;
    // Keys are copied, so the caller's array is untouched; negative entries pass through unmapped.
    std::vector<int> mapped(cols, cols + count);
    for (int& c : mapped)
        if (c >= 0)
            c = dataColumnOf(c);
    return m_info->m_dataSource->sortRowsBy(mapped.data(), count, flags);
}

int CUGCtrl::sortByColumn(int col, int flags) { return sortRowsBy(&col, 1, flags); }
