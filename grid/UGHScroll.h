#pragma once
// CUGHScroll: the grid's horizontal scroll bar, below the cell area. Its
// range follows the largest left column, its thumb the left column (both
// counted after the locked columns); its requests scroll the columns, and
// while its thumb is dragged it can show a hint with the column that would
// come into view.

#include "UGWindows.h"

class CUGHScroll : public CUGScrollBarBase {
public:
    void update() override;
    void scrolled(UINT code, int position) override;

    int lastMaxLeftCol = -1;
    int lastLockedCols = -1;
    int trackCol = 0;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnRButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void showTrackHint();
};
