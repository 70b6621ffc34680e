#pragma once
// Cell hints and context help, shared by the cell area, the two headings
// and the corner button. A window reports a tool only on the second hit
// test over the same cell, so a tip shows once the pointer rests on a cell;
// the tip's text comes from the control's getHintText and its help context
// from getHelpContext, each with the window's section code.

#include "CWnd.h"
#include "WinControlTypes.h"

#include <functional>

class CUGCtrl;

namespace ugtips {

// The cell a kind of window reported last; (-2, -2) before the first.
struct TipCell {
    int col = -2;
    int row = -2;
};

// The kinds of window that report tools; each kind remembers one cell for
// the whole process, whichever grid its window belongs to.
enum class TipWindowKind { CellArea, TopHeading, SideHeading, Corner };
TipCell& lastCell(TipWindowKind kind);

// Puts every remembered cell back to its state at start-up (for tests,
// which run many grids in one process).
void forgetLastCells();

// The tool for cell (col, row) of `wnd`: 1 with `info` filled when the
// cell is the one remembered, else -1 after remembering it and hiding the
// tip that shows.
INT_PTR hitTest(const CWnd& wnd, TipCell& last, int col, int row, TOOLINFO* info);

// TTN_NEEDTEXTW for cell (col, row): 1 with the notification's text set,
// or 0 when the control gives no hint for it.
LRESULT needText(CUGCtrl& ctrl, CString& buffer, LPARAM notification, int col, int row, int section);

// True when the WM_NOTIFY is a tooltip asking for its text.
bool isNeedText(LPARAM notification);

// The cell under a client point: true with column and row, else false.
using CellLookup = std::function<bool(CPoint point, int* col, int* row)>;

// A lookup that answers the control's current cell for every point.
CellLookup currentCellOf(CUGCtrl& ctrl);

// A grid window as its tips and help see it.
struct TipWindow {
    CWnd& wnd;
    CUGCtrl& ctrl;
    int section;
    CellLookup cellAt;
};

// Answers a tooltip's TTN_NEEDTEXTW, WM_HELPHITTEST and WM_HELP for the
// window; false (and nothing done) for any other message. A point on no
// cell stands for column and row -1. In the cell area F1 asks for the
// current cell's help and a context of 0 calls no help; the headings and
// the corner call the help for every context.
bool handleTipOrHelp(const TipWindow& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// WM_HELPHITTEST and WM_HELP alone, for the windows without cell hints
// (the scroll bars and the sheet tabs, which answer for the current cell).
bool handleHelp(const TipWindow& window, UINT message, LPARAM lParam, LRESULT* result);

} // namespace ugtips
