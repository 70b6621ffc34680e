#pragma once
// CUGCellFormat: the base of format objects, which adjust a cell when the
// grid composes it for display. The base changes nothing.

class CUGCell;

class CUGCellFormat {
public:
    virtual ~CUGCellFormat() = default;
    virtual void applyFormat(CUGCell*) {}
    virtual int checkCell(CUGCell*) { return 0; }
};
