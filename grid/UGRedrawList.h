#pragma once
// CUGRedrawList: the cell ranges a grid window draws in its next paint, and
// the joined blocks already drawn during the running paint (so a block that
// covers several positions is drawn once).

#include <vector>

class CUGRedrawList {
public:
    void addRange(int startCol, int startRow, int endCol, int endRow);
    void addCell(int col, int row) { addRange(col, row, col, row); }
    // Widens the first range (adding one to an empty list).
    void growFirstRange(int startCol, int startRow, int endCol, int endRow);
    void growFirstCell(int col, int row) { growFirstRange(col, row, col, row); }
    void clear();
    bool isInRange(int col, int row) const;
    void addDrawn(int col, int row) { m_drawn.push_back({col, row}); }
    bool isDrawn(int col, int row) const;
    bool getBounds(int* startCol, int* startRow, int* endCol, int* endRow) const;
    bool empty() const { return m_ranges.empty(); }

private:
    struct Range {
        int startCol, startRow, endCol, endRow;
    };
    struct Cell {
        int col, row;
    };
    void widenBounds(const Range& r);

    std::vector<Range> m_ranges;
    std::vector<Cell> m_drawn;
    Range m_bounds{0, 0, 0, 0};
};
