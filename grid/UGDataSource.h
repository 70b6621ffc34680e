/*
 * Declares the interface the control uses to reach cell storage and to decide current-cell moves
 * and edits. Each virtual has a fixed default, so a derived source overrides only what it serves.
 * The control links itself through setControl, as each sheet's memory source is linked when the
 * sheet is added. setSourceId can give the source an id.
 */
#pragma once
// CUGDataSource: where the grid's cells live. The control reads and writes
// every cell through this interface and asks the source before the current
// cell moves and while a cell is edited. The base answers "not supported"
// (-1) to the storage operations and allows everything else.

class CUGCtrl;
class CUGCell;
class CWnd;

#include "WinTypes.h"

class CUGDataSource {
public:
    virtual ~CUGDataSource() = default;

    virtual int reserved1(void*, void*) { return -1; }
    virtual int reserved2() { return 0; }
    virtual int reserved3(void*, void*) { return -1; }
    virtual int reserved4() { return -1; }
    virtual int reserved5() { return -1; }
    virtual int reserved6(void*, void*) { return -1; }
    virtual int getRowCount() { return -1; }
    virtual int getColumnCount() { return -1; }
    virtual int reserved7(int, void*) { return -1; }
    virtual int reserved8(int, void*) { return -1; }
    virtual int reserved9(void*, void*) { return -1; }
    virtual int reserved10(void*, int) { return -1; }
    virtual int appendRow() { return -1; }
    virtual int insertRow(int) { return -1; }
    virtual int appendColumn() { return -1; }
    virtual int insertColumn(int) { return -1; }
    virtual int deleteRow(int) { return -1; }
    virtual int deleteColumn(int) { return -1; }
    virtual int deleteCell(int, int) { return -1; }
    virtual int deleteAll() { return -1; }
    // Cells move through a CUGCell that the caller supplies, in both directions, rather than
    // through a returned object.
    virtual int fetchCell(int, int, CUGCell*) { return -1; }
    virtual int storeCell(int, int, CUGCell*) { return -1; }
    virtual int findFirst(const wchar_t*, int*, int*, int) { return -1; }
    virtual int findNext(const wchar_t*, int*, int*, int) { return -1; }
    virtual int sortRowsBy(const int*, int, int) { return -1; }
    virtual int sortByColumn(int, int) { return -1; }
    virtual int reserved11(int, int, int) { return -1; }
    virtual int reserved12(int, void*, void*) { return -1; }
    virtual int reserved13(int, int, void*) { return -1; }
    virtual int onRowsPastEnd(int, int, int*) { return -1; }
    virtual void onRowChanged(int, int) {}
    virtual void onColumnChanged(int, int) {}
    virtual int canMoveCurrentCell(int, int, int, int) { return 1; }
    virtual int reserved14() { return -1; }
    virtual int reserved15() { return -1; }
    virtual int reserved16() { return -1; }
    // The editor window comes by address, so an override can hand back a different one before
    // editing begins.
    virtual int onEditStarting(int, int, CWnd**) { return 1; }
    virtual int onEditKey(int, int, CWnd*, UINT*) { return 1; }
    virtual int onEditEnding(int, int, CWnd*, const wchar_t*, int) { return 1; }
    virtual int onEditContinuing(int, int, int*, int*) { return 1; }
    virtual int findPreviousTextColumn(int*, int) { return -1; }

    void setControl(CUGCtrl* ctrl) { m_ctrl = ctrl; }
    CUGCtrl* getControl() const { return m_ctrl; }
    void setSourceId(int id) { m_id = id; }
    int getSourceId() const { return m_id; }

protected:
    // Null until setControl is called, so a source used before then has no control to reach.
    CUGCtrl* m_ctrl = nullptr;
    // Stays -1 until setSourceId gives the source an id.
    int m_id = -1;
};
