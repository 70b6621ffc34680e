/*
 * Collects inclusive cell rectangles to redraw and keeps m_bounds as their union, so isInRange can
 * reject most cells before scanning each range. m_drawn holds the origin cells of joined blocks
 * already painted. clear empties both lists but not m_bounds; the next first range overwrites it.
 */
#include "UGRedrawList.h"

#include <algorithm>

void CUGRedrawList::widenBounds(const Range& r) {
    // The first range replaces whatever bounds were left from before a clear.
    if (m_ranges.size() == 1) {
        m_bounds = r;
        return;
    }
    m_bounds.startCol = std::min(m_bounds.startCol, r.startCol);
    m_bounds.startRow = std::min(m_bounds.startRow, r.startRow);
    m_bounds.endCol = std::max(m_bounds.endCol, r.endCol);
    m_bounds.endRow = std::max(m_bounds.endRow, r.endRow);
}

void CUGRedrawList::addRange(int startCol, int startRow, int endCol, int endRow) {
    m_ranges.push_back({startCol, startRow, endCol, endRow});
    widenBounds(m_ranges.back());
}

void CUGRedrawList::growFirstRange(int startCol, int startRow, int endCol, int endRow) {
    if (m_ranges.empty()) {
        addRange(startCol, startRow, endCol, endRow);
        return;
    }
    Range& first = m_ranges.front();
    first.startCol = std::min(first.startCol, startCol);
    first.startRow = std::min(first.startRow, startRow);
    first.endCol = std::max(first.endCol, endCol);
    first.endRow = std::max(first.endRow, endRow);
    // growFirstRange only ever widens the first range, so with one range the union is that range,
    // and with more ranges the union can only grow.
    if (m_ranges.size() == 1)
        m_bounds = first;
    else
        widenBounds(first);
}

void CUGRedrawList::clear() {
    m_ranges.clear();
    m_drawn.clear();
}

bool CUGRedrawList::isInRange(int col, int row) const {
    if (m_ranges.empty() || col < m_bounds.startCol || col > m_bounds.endCol || row < m_bounds.startRow ||
        row > m_bounds.endRow)
        return false;
    // Being inside the bounds is not enough: ranges (0,0)-(0,0) and (5,5)-(5,5) give bounds
    // (0,0)-(5,5), yet cell (2,2) lies in neither.
    return std::any_of(m_ranges.begin(), m_ranges.end(), [&](const Range& r) {
        return col >= r.startCol && col <= r.endCol && row >= r.startRow && row <= r.endRow;
    });
}

bool CUGRedrawList::isDrawn(int col, int row) const {
    return std::any_of(m_drawn.begin(), m_drawn.end(), [&](const Cell& c) { return c.col == col && c.row == row; });
}

bool CUGRedrawList::getBounds(int* startCol, int* startRow, int* endCol, int* endRow) const {
    Range b{0, 0, 0, 0};
    // Recomputes the union from the ranges instead of reading m_bounds; an empty list yields all
    // zeros and false.
    for (std::size_t i = 0; i < m_ranges.size(); ++i) {
        const Range& r = m_ranges[i];
        b = i == 0 ? r
                   : Range{std::min(b.startCol, r.startCol), std::min(b.startRow, r.startRow),
                           std::max(b.endCol, r.endCol), std::max(b.endRow, r.endRow)};
    }
    *startCol = b.startCol;
    *startRow = b.startRow;
    *endCol = b.endCol;
    *endRow = b.endRow;
    return !m_ranges.empty();
}
