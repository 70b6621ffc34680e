#pragma once
// CUGVScroll: the grid's vertical scroll bar, right of the cell area. Its
// range follows the largest top row (scaled to 0 .. 1000 beyond 1000 rows,
// or a three-position stepper in mode 2), its thumb the top row; its
// requests scroll the rows, and while its thumb is dragged it can show a
// hint with the row that would come into view.

#include "UGWindows.h"

class CUGVScroll : public CUGScrollBarBase {
public:
    void update() override;
    void scrolled(UINT code, int position) override;

    double rowToBar = 1.0;
    double barToRow = 1.0;
    int lastMaxTopRow = -2;
    int lastMode = -2;
    int lastLockedRows = -2;
    int trackRow = 0;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnRButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    bool setRange();
    void showTrackHint();
};
