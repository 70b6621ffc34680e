/*
 * Keeps the grid's multiple selection as an ordered list of blocks and answers which cells are
 * selected. Mouse, keyboard and drag handlers turn input into a new block (beginBlock) or a move
 * of the current block's far corner (extendBlock). A plain click or unmodified key first asks the
 * cell area to redraw everything the old blocks covered, then clears them. Queries scan every
 * block and let the last match decide, unless mode bit 0x10 stops at the first. enumFirst/enumNext
 * walk cells in the bounding box row by row, and firstBlock/nextBlock walk blocks; each walk keeps
 * its own cursor in members.
 */
#include "UGMultiSelect.h"

#include "InputApi.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "VirtualKeys.h"

#include <algorithm>

CUGMultiSelect::~CUGMultiSelect() { clearAll(); }

int CUGMultiSelect::columnCount() const { return m_ctrl ? m_ctrl->getColumnCount() : 0; }

// GetKeyState returns a negative value while the key is held down.
bool CUGMultiSelect::shiftDown() const { return GetKeyState(VK_SHIFT) < 0; }

bool CUGMultiSelect::controlDown() const { return GetKeyState(VK_CONTROL) < 0; }

// Also resets both enumeration cursors and the last handled position, so a following
// keyboardSelect or dragSelect on the same cell is not skipped as a repeat. It does not redraw;
// callers run invalidateSelection first.
int CUGMultiSelect::clearAll() {
    m_blocks.clear();
    m_blockInProgress = 0;
    m_current = -1;
    m_enumActive = false;
    m_enumBlock = 0;
    m_lastCol = m_lastRow = -1;
    return 0;
}

// Derives the inclusive rectangle from the anchor and far corner in either order. For example,
// start (5,2) and end (3,7) give left 3, right 5, top 2 and bottom 7. With mode bit 0x2 the block
// spans whole rows, from column 0 to the control's column count.
void CUGMultiSelect::normalise(Block& b) const {
    b.left = std::min(b.startCol, b.endCol);
    b.right = std::max(b.startCol, b.endCol);
    b.top = std::min(b.startRow, b.endRow);
    b.bottom = std::max(b.startRow, b.endRow);
    if (m_mode & 0x2) {
        b.left = 0;
        b.right = columnCount();
    }
}

// Called after the block is in the list, so the count passed includes it.
void CUGMultiSelect::notify(const Block& b) {
    if (m_ctrl)
        m_ctrl->onSelectionUpdated(b.right, b.top, b.left, b.bottom, getBlockCount());
}

void CUGMultiSelect::redraw(int startCol, int startRow, int endCol, int endRow) {
    if (m_ctrl && m_ctrl->m_cellArea)
        m_ctrl->m_cellArea->m_drawHints.addRange(startCol, startRow, endCol, endRow);
}

// Earlier blocks stay, so repeated calls build up the selection. The cell becomes the origin that
// getOrigin reports until clearAll.
int CUGMultiSelect::beginBlock(int col, int row) {
    m_originCol = col;
    m_originRow = row;
    m_blockInProgress = 1;
    Block b{col, row, col, row, col, row, col, row, 1};
    normalise(b);
    m_blocks.push_back(b);
    m_current = static_cast<int>(m_blocks.size()) - 1;
    notify(b);
    return 0;
}

// Returns 1 when no block has been begun since the last clearAll.
int CUGMultiSelect::extendBlock(int col, int row) {
    if (!m_blockInProgress || m_current < 0)
        return 1;
    Block& b = m_blocks[static_cast<std::size_t>(m_current)];
    const Block old = b;
    b.endCol = col;
    b.endRow = row;
    normalise(b);
    b.selected = 1;
    notify(b);
    // Only the strips that changed are redrawn. For example, moving the end row from 4 to 6 over
    // columns 1..3 redraws columns 1..3, rows 4..6; the column strip works the same way across the
    // wider row span.
    const int left = std::min(old.left, b.left), right = std::max(old.right, b.right);
    const int top = std::min(old.top, b.top), bottom = std::max(old.bottom, b.bottom);
    if (old.endRow != b.endRow)
        redraw(left, std::min(old.endRow, b.endRow), right, std::max(old.endRow, b.endRow));
    if (old.endCol != b.endCol)
        redraw(std::min(old.endCol, b.endCol), top, std::max(old.endCol, b.endCol), bottom);
    return 0;
}

// Ctrl adds a block, Shift stretches the current one, and a plain click replaces the whole
// selection.
int CUGMultiSelect::mouseSelect(int col, int row, UINT keyFlags) {
    m_lastCol = col;
    m_lastRow = row;
    if (keyFlags & MK_CONTROL)
        return beginBlock(col, row);
    if (keyFlags & MK_SHIFT)
        return extendBlock(col, row);
    invalidateSelection();
    clearAll();
    // Set again because clearAll reset them to -1.
    m_lastCol = col;
    m_lastRow = row;
    return beginBlock(col, row);
}

// A right-click inside the selection keeps it and returns the cell's nonzero state. Outside it,
// the selection is replaced by a block on that cell and 0 is returned.
int CUGMultiSelect::rightClickSelect(int col, int row, UINT) {
    if (const int selected = isSelected(col, row, nullptr))
        return selected;
    invalidateSelection();
    clearAll();
    beginBlock(col, row);
    return 0;
}

// Shift extends the current block, Ctrl alone adds a block and keeps the others, and neither key
// replaces the selection.
int CUGMultiSelect::keyboardSelect(int col, int row) {
    if (col == m_lastCol && row == m_lastRow)
        return 0;
    if (shiftDown())
        return extendBlock(col, row);
    if (!controlDown()) {
        invalidateSelection();
        clearAll();
    }
    return beginBlock(col, row);
}

// Movement that stays on the last handled cell is ignored.
int CUGMultiSelect::dragSelect(int col, int row, UINT) {
    if (col == m_lastCol && row == m_lastRow)
        return 0;
    return extendBlock(col, row);
}

// A single-cell block already on this cell is toggled in place. Otherwise a new single-cell block
// is added with the opposite of the cell's current state, which decides the cell unless mode bit
// 0x10 lets an earlier block win.
int CUGMultiSelect::flipCell(int col, int row) {
    for (Block& b : m_blocks) {
        if (b.left == col && b.right == col && b.top == row && b.bottom == row) {
            b.selected = b.selected ? 0 : 1;
            return 0;
        }
    }
    // Read before beginBlock, because its new block is selected and would otherwise answer for the
    // cell.
    const int state = isSelected(col, row, nullptr);
    beginBlock(col, row);
    m_blocks.back().selected = state ? 0 : 1;
    return 0;
}

int CUGMultiSelect::getOrigin(int* col, int* row) {
    if (!m_blockInProgress)
        return 1;
    *col = m_originCol;
    *row = m_originRow;
    return 0;
}

int CUGMultiSelect::currentBlockRect(int* left, int* top, int* right, int* bottom) {
    if (!m_blockInProgress || m_current < 0)
        return 1;
    const Block& b = m_blocks[static_cast<std::size_t>(m_current)];
    *left = b.left;
    *top = b.top;
    *right = b.right;
    *bottom = b.bottom;
    return 0;
}

// The union of all blocks, whether they select or deselect; returns 1 when there are none.
int CUGMultiSelect::boundingRange(int* left, int* top, int* right, int* bottom) {
    if (m_blocks.empty())
        return 1;
    *left = *top = 0x7fffffff;
    *right = *bottom = -0x7fffffff - 1;
    for (const Block& b : m_blocks) {
        *left = std::min(*left, b.left);
        *top = std::min(*top, b.top);
        *right = std::max(*right, b.right);
        *bottom = std::max(*bottom, b.bottom);
    }
    return 0;
}

int CUGMultiSelect::getBlockCount() { return static_cast<int>(m_blocks.size()); }

// A deselecting block laid over a selecting one hides it. A cell in no block gives 0 and block
// index 0.
int CUGMultiSelect::isSelected(int col, int row, int* blockIndex) {
    int answer = 0, index = 0;
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        const Block& b = m_blocks[i];
        if (col < b.left || col > b.right || row < b.top || row > b.bottom)
            continue;
        answer = b.selected;
        index = static_cast<int>(i);
        if (m_mode & 0x10)
            break;
    }
    if (blockIndex)
        *blockIndex = index;
    return answer;
}

// Same rule as isSelected but on columns only, so any block touching the column counts, whatever
// its rows.
int CUGMultiSelect::isColumnSelected(int col) {
    if (m_mode & 0x2)
        col = 1;
    int answer = 0;
    for (const Block& b : m_blocks) {
        if (col < b.left || col > b.right)
            continue;
        answer = b.selected;
        if (m_mode & 0x10)
            break;
    }
    return answer;
}

int CUGMultiSelect::isRowSelected(int row) {
    int answer = 0;
    for (const Block& b : m_blocks) {
        if (row < b.top || row > b.bottom)
            continue;
        answer = b.selected;
        if (m_mode & 0x10)
            break;
    }
    return answer;
}

// Clears the selection, since blocks keep the rectangles normalise gave them under the old mode.
int CUGMultiSelect::setMode(int mode) {
    clearAll();
    m_mode = mode;
    return 0;
}

int CUGMultiSelect::getMode() { return m_mode; }

// With no blocks the current cell is reported alone and no walk starts, so a following enumNext
// returns 1. Otherwise the box scanned is the union of all blocks and the current cell.
int CUGMultiSelect::enumFirst(int* col, int* row) {
    const int curCol = m_ctrl ? m_ctrl->currentColumn() : -1;
    const int curRow = m_ctrl ? m_ctrl->currentRow() : -1;
    if (m_blocks.empty()) {
        *col = curCol;
        *row = curRow;
        return 0;
    }
    m_enumLeft = m_enumRight = curCol;
    m_enumTop = m_enumBottom = curRow;
    for (const Block& b : m_blocks) {
        m_enumLeft = std::min(m_enumLeft, b.left);
        m_enumTop = std::min(m_enumTop, b.top);
        m_enumRight = std::max(m_enumRight, b.right);
        m_enumBottom = std::max(m_enumBottom, b.bottom);
    }
    m_enumCol = m_enumLeft;
    m_enumRow = m_enumTop;
    m_enumActive = true;
    return enumNext(col, row);
}

// Resumes where the last call stopped, going left to right and then down. It returns 1 and ends
// the walk once past the bottom row.
int CUGMultiSelect::enumNext(int* col, int* row) {
    if (!m_enumActive)
        return 1;
    for (; m_enumRow <= m_enumBottom; ++m_enumRow, m_enumCol = m_enumLeft) {
        // Mode 2 tests each row only at its left column and reports the row once, with that
        // column.
        if (m_mode == 2) {
            if (m_enumCol == m_enumLeft && isSelected(m_enumLeft, m_enumRow, nullptr)) {
                *col = m_enumLeft;
                *row = m_enumRow;
                m_enumCol = m_enumRight + 1;  // the row is reported once
                return 0;
            }
            continue;
        }
        for (; m_enumCol <= m_enumRight; ++m_enumCol) {
            if (isSelected(m_enumCol, m_enumRow, nullptr)) {
                *col = m_enumCol++;
                *row = m_enumRow;
                return 0;
            }
        }
    }
    m_enumActive = false;
    return 1;
}

int CUGMultiSelect::firstBlock(int* left, int* top, int* right, int* bottom) {
    m_enumBlock = 0;
    return nextBlock(left, top, right, bottom);
}

// Blocks come in creation order, deselecting ones included. After the last one the cursor is set
// to -1, so further calls return 1 until firstBlock.
int CUGMultiSelect::nextBlock(int* left, int* top, int* right, int* bottom) {
    if (m_enumBlock < 0 || m_enumBlock >= getBlockCount()) {
        m_enumBlock = -1;
        return 1;
    }
    const Block& b = m_blocks[static_cast<std::size_t>(m_enumBlock++)];
    *left = b.left;
    *top = b.top;
    *right = b.right;
    *bottom = b.bottom;
    return 0;
}

// Callers run this before clearAll so that cells losing their selection are repainted.
void CUGMultiSelect::invalidateSelection() {
    int left, top, right, bottom;
    if (boundingRange(&left, &top, &right, &bottom) == 0)
        redraw(left, top, right, bottom);
}
