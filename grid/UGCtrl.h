#pragma once
// CUGCtrl: the grid control, a child window that shows a spreadsheet-like
// table of cells with headings, a corner button and scroll bars. It owns one
// settings record per sheet, the sheets' memory data sources, the lists of
// fonts, bitmaps and cell types, and its child windows. A grid is used by
// deriving from it and overriding the notification operations (the
// virtual operations after the window ones), which the control calls at
// well-defined moments: set-up, permissions, reports of what happened, and
// a few default behaviours.
//
// Results: 0 success; 1 (for some operations also 2 or 3) for an argument
// out of range or a refusal; operations that create or find an entry give
// its index or -1. No operation indexes outside its arrays, whatever it is
// given.

#include "CGdiObject.h"
#include "CWnd.h"
#include "UGCell.h"
#include "UGCellType.h"
#include "UGCompare.h"
#include "UGGridInfo.h"
#include "UGPtrList.h"

#include <cstdint>
#include <memory>
#include <vector>

class CUGGrid;
class CUGTopHdg;
class CUGSideHdg;
class CUGCnrBtn;
class CUGVScroll;
class CUGHScroll;
class CUGTab;
class CUGHint;
class CUGDataSource;
class CUGEdit;
class CUGMaskedEdit;
class CUGPrintLayout;
class CDC;
class CMenu;
class CFindReplaceDialog;

// Section codes of the notifications.
#define UG_GRID 1
#define UG_TOPHEADING 2
#define UG_SIDEHEADING 3
#define UG_CORNERBUTTON 4
#define UG_HSCROLL 5
#define UG_VSCROLL 6
#define UG_TAB 7

// Move and scroll actions.
#define UG_LINEUP 0
#define UG_LINEDOWN 1
#define UG_PAGEUP 2
#define UG_PAGEDOWN 3
#define UG_TOP 4
#define UG_BOTTOM 5

#define UGID_GRID 1
#define UGID_TOPHEADING 2
#define UGID_SIDEHEADING 3
#define UGID_CORNERBUTTON 4
#define UGID_TAB 5
#define UGID_VSCROLL 6
#define UGID_HSCROLL 7

#define UG_CELLTYPEMESSAGE (WM_USER + 100)

class CUGCtrl : public CWnd {
public:
    CUGCtrl();
    ~CUGCtrl() override;

    // ---- creation and set-up --------------------------------------------
    int create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int attachToDialogItem(UINT id, CWnd* parent);
    int registerCellType(CUGCellType* type);
    int storeSizes();
    int storeInitialCellStates();
    int restoreSizes();
    int restoreCellStates(int startRow, int endRow, int startCol, int endCol);
    int restoreInitialState(bool allSheets);
    int setRightToLeft(int on);
    // 1 when a member object could not be made during construction; such a
    // control creates no window and is destroyed cleanly.
    int constructionFailed() const { return m_constructFailed; }
    // For tests: the n-th allocation of the next constructions fails (0: none).
    static int s_failConstructionAt;

    // ---- geometry and layout ----------------------------------------------
    int setColumnCount(int count, int redraw = 1);
    int getColumnCount() const { return m_info->m_colCount; }
    int setRowCount(int count, int redraw = 1);
    int getRowCount() const { return m_info->m_rowCount; }
    int setDefaultColumnWidth(int width);
    int setColumnWidth(int col, int width);
    int columnWidth(int col) const;
    int getColumnWidth(int col, int* width) const;
    int setDefaultRowHeight(int height);
    int setSingleRowHeight(int on);
    int setRowHeight(int row, int height);
    int rowHeight(int row) const;
    int getRowHeight(int row, int* height) const;
    int setTopHeadingRowCount(int count);
    int setSideHeadingColumnCount(int count);
    int setTopHeadingRowHeight(int row, int height);
    int setSideHeadingWidth(int col, int width);
    int setTopHeadingHeight(int height);
    int setSideHeadingTotalWidth(int width);
    int topHeadingHeight() const { return m_info->m_topHdgHeight; }
    int sideHeadingTotalWidth() const { return m_info->m_sideHdgWidth; }
    int setVScrollBarWidth(int width);
    int setHScrollBarHeight(int height);
    int vScrollBarWidth() const { return m_info->m_vScrollWidth; }
    int hScrollBarHeight() const { return m_info->m_hScrollHeight; }
    int setLockedColumns(int count);
    int setLockedRows(int count);
    void adjustLayout();
    int cellFromPoint(int x, int y, int* col, int* row, RECT* rect = nullptr);
    int getCellRect(int col, int row, RECT* rect);
    int getCellRect(int* col, int* row, RECT* rect);
    int getRangeRect(int startCol, int startRow, int endCol, int endRow, RECT* rect);

    // ---- cell access ------------------------------------------------------
    int dataColumnOf(int col) const;
    int setDataColumn(int col, int dataCol);
    int readCell(int col, int row, CUGCell* cell);
    int readComposedCell(int col, int row, CUGCell* cell);
    int writeCell(int col, int row, CUGCell* cell);
    int copyCell(int destCol, int destRow, int srcCol, int srcRow);
    int writeCellRange(int startCol, int startRow, int endCol, int endRow, CUGCell* cell);
    const wchar_t* cellText(int col, int row);
    int getCellText(int col, int row, CString* text);
    int setGridDefaultCell(CUGCell* cell);
    int copyGridDefaultCell(CUGCell* cell);
    int replaceHeadingDefaultCell(CUGCell* cell);
    int copyHeadingDefaultCell(CUGCell* cell);
    int setColumnDefaultCell(int col, CUGCell* cell);
    int getColumnDefaultCell(int col, CUGCell* cell);
    int setCellTextAt(int col, int row, const wchar_t* text);
    int setCellNumberAt(int col, int row, double number);
    int setCellMaskAt(int col, int row, const wchar_t* mask);
    int setCellLabelAt(int col, int row, const wchar_t* label);
    int setCellTextColorAt(int col, int row, COLORREF colour);
    int setCellBackColorAt(int col, int row, COLORREF colour);
    int setCellAlignmentAt(int col, int row, int alignment);
    int setCellBorderAt(int col, int row, int style);
    int setCellBorderPenAt(int col, int row, CPen* pen);
    int setCellFontAt(int col, int row, CFont* font);
    int setCellFontAt(int col, int row, int index);
    int setCellBitmapAt(int col, int row, CBitmap* bitmap);
    int setCellBitmapAt(int col, int row, int index);
    int setCellTypeAt(int col, int row, int type);
    int setCellTypeStyleAt(int col, int row, int style);
    int setCellSelectedTextColorAt(int col, int row, COLORREF colour);
    int setCellSelectedBackColorAt(int col, int row, COLORREF colour);
    int joinCells(int startCol, int startRow, int endCol, int endRow);
    int unjoinCells(int col, int row);
    int getJoinedRange(int* col, int* row, int* endCol, int* endRow);
    int toJoinStart(int* col, int* row);
    int toJoinStart(int* col, int* row, CUGCell* cell);
    int insertColumn(int col);
    int appendColumn();
    int deleteColumn(int col);
    int insertRow(int row);
    int appendRow();
    int deleteRow(int row);
    int deleteCell(int col, int row);
    int findFirst(const wchar_t* text, int* col, int* row, int flags);
    // Find and replace through the platform's modeless dialogs: 1 when one
    // is open already.
    int showFindDialog();
    int showReplaceDialog();
    int setFindInAllColumns(int on);
    // The dialog's report (registered message): 1 without a dialog or when
    // it closes.
    LRESULT onFindReplaceMessage(WPARAM wParam, LPARAM lParam);
    static UINT findReplaceMessage();
    CFindReplaceDialog* findDialog() const { return m_findDialog; }
    int findNext(const wchar_t* text, int* col, int* row, int flags);
    int sortRowsBy(const int* cols, int count, int flags);
    int sortByColumn(int col, int flags);
    // Renumbers the data columns of the columns that show `source` from
    // data column `from` on (called by a data source that inserted or
    // deleted a column).
    void shiftDataColumns(CUGDataSource* source, int from, int delta);

    // ---- current cell and view --------------------------------------------
    int moveToRow(int row);
    int moveToColumn(int col);
    int moveToCell(int col, int row);
    int moveRow(int type);
    int moveColumn(int type);
    int moveRowBy(int delta) { return moveToRow(m_info->m_targetRow + delta); }
    int moveColumnBy(int delta) { return moveToColumn(m_info->m_targetCol + delta); }
    int setTopRow(int row);
    int setLeftColumn(int col);
    int scrollVertically(int type);
    int scrollHorizontally(int type);
    int scrollRowsBy(int delta) { return setTopRow(m_info->m_topRow + delta); }
    int scrollColumnsBy(int delta) { return setLeftColumn(m_info->m_leftCol + delta); }
    int clearCurrentCell();
    int currentColumn() const { return m_info->m_curCol; }
    int currentRow() const { return m_info->m_curRow; }
    int leftColumn() const { return m_info->m_leftCol; }
    int topRow() const { return m_info->m_topRow; }
    int rightColumn() const { return m_info->m_rightCol; }
    int bottomRow() const { return m_info->m_bottomRow; }
    int setCurrentCellStyle(int style);
    int setRowHighlighting(int on, int extend = 1);
    int enableMultiSelect(int on);
    // Row validation of a move (may add rows through onRowsPastEnd): 0 go
    // on with *row, 1 no move.
    int validateTargetRow(int* row);
    // The window the control keeps away from the current cell (or beside
    // it, tracking mode 1); it becomes topmost at once. 1 for no window.
    int attachTrackingWindow(CWnd* wnd);
    int setTrackingMode(int mode);

    // ---- plain settings -----------------------------------------------------
    int setThickBorderWidth(int width);
    int enablePainting(int on);
    int isPaintingEnabled() const { return m_info->m_paintEnabled; }
    int setVerticalScrollMode(int mode);
    int setHorizontalScrollMode(int mode);
    int setMouseBallistics(int value);
    int setMouseBallisticsDelay(int value);
    int setKeyBallistics(int value);
    int setKeyBallisticsDelay(int value);
    int setDoubleBuffering(int mode);
    int enableTextOverflow(int on);
    int enableColumnMoving(int on);
    int enableGridLines(int on);
    int setDragOntoLastCells(int value);
    int enableCellJoining(int on);

    // ---- in-cell editing ------------------------------------------------------
    // Starts editing a cell's text; a key > 0 is typed into the editor once
    // it is open. 0 editing, 1 no edit (one runs already, the cell is
    // read-only or cannot edit text, or the data source or the derived grid
    // refused), 2 the move to the cell was refused.
    int beginCellEdit();
    int beginCellEdit(int key);
    int beginCellEdit(int col, int row, int key);
    // Called by the editor when it loses the focus: 1 the edit ended, 0 it
    // was refused and goes on in the same cell.
    int finishCellEdit(const wchar_t* text, int cancelled, int continueEditing, int nextCol, int nextRow);
    int abandonCellEdit();
    int setCancelEditOnFocusLoss(int on);
    int getCancelEditOnFocusLoss() const;
    int setEditWindow(CWnd* wnd);
    CWnd* getEditWindow() const;
    int setMaskedEditWindow(CWnd* wnd);
    CWnd* getMaskedEditWindow() const;

    // ---- fonts, bitmaps, cell types, data sources ---------------------------
    int addFont(const wchar_t* faceName, int height, int weight);
    int addFontEx(int height, int width, int escapement, int orientation, int weight, int italic, int underline,
                  int strikeOut, int charSet, int outPrecision, int clipPrecision, int quality, int pitchAndFamily,
                  const wchar_t* faceName);
    int addFontIndirect(const LOGFONTW* logFont);
    int removeFont(int index);
    int deleteAllFonts();
    CFont* getFont(int index) const;
    int setDefaultFont(CFont* font);
    int setDefaultFontByIndex(int index);
    int addBitmap(UINT resourceId, const wchar_t* resourceName = nullptr);
    // Reads a Windows bitmap file, checked against the file throughout; -1
    // when it cannot be opened or is not a consistent bitmap.
    int addBitmapFromFile(const wchar_t* fileName);
    int addBitmapFromBytes(const std::vector<std::uint8_t>& bytes);
    int removeBitmap(int index);
    int deleteAllBitmaps();
    CBitmap* getBitmap(int index) const;
    CUGCellType* getCellTypeByIndex(int index) const;
    int findCellTypeIndex(CUGCellType* type) const;
    int deleteCellType(int index);
    CUGCellType* getCellTypeOfCell(int col, int row);
    int addDataSource(CUGDataSource* source);
    CUGDataSource* getDataSource(int index) const;
    int removeDataSource(int index);
    int setDefaultDataSource(int index);
    int getDefaultDataSourceIndex() const { return m_info->m_dataSourceIndex; }
    int setGridSizeFromDataSource(int index);
    int setColumnDataSource(int col, int index);
    int setNormalCursor(HCURSOR cursor);
    int setSizeWECursor(HCURSOR cursor);
    int setSizeNSCursor(HCURSOR cursor);
    int setCellAreaWindow(CUGGrid* wnd);
    int setTopHeadingWindow(CUGTopHdg* wnd);
    int setSideHeadingWindow(CUGSideHdg* wnd);
    int setVScrollBarWindow(CUGVScroll* wnd);
    int setHScrollBarWindow(CUGHScroll* wnd);
    int setSheetTabsWindow(CUGTab* wnd);
    int setMultiSelect(CUGMultiSelect* selection);

    // ---- context menu, column moves, sizing by the user, hints ----------------
    CMenu* getContextMenu() { return m_popupMenu.get(); }
    int clearContextMenu();
    int addContextMenuItem(int commandId, const wchar_t* text);
    int removeContextMenuItem(int commandId);
    int enableContextMenu(int on);
    // 0 shown, 1 menus disabled, 2 refused by canShowMenu, 3 the menu failed.
    int showContextMenu(int col, int row, POINT* screenPoint, int section);
    // Moves column fromCol's record before toCol (insertBefore 1) or after
    // it (0); the cells keep their data-source columns.
    int relocateColumn(int fromCol, int toCol, int insertBefore);
    int setUserResizeMode(int mode);
    // Pixels between a cell's text and its left or right edge; 1 for a
    // negative margin, which changes nothing.
    int setTextMargin(int margin);
    int enableDoubleClickBestFit(int on);
    int enableCellHints(int on);
    int enableRowScrollHints(int on);
    int enableColumnScrollHints(int on);
    void redrawGrid() { redrawAll(); }

    // ---- printing (see CUGPrintLayout) -------------------------------------------
    int preparePrinting(CDC* dc, void* info, int startCol, int startRow, int endCol, int endRow);
    int printOnePage(CDC* dc, int page);
    int setPrintOption(int option, int value);
    int getPrintOption(int option, int* value) const;
    int setPrintScale(int percent);

    // ---- clipboard and selection ----------------------------------------------
    // The selected cells as text: a row's cells separated by tabs, rows by
    // line feeds. A cut empties the cells that are not read-only.
    int copySelection();
    int cutSelection();
    // Pastes the clipboard's text at the current cell; 1 when it holds none.
    int paste();
    // Pastes tab/line text at the current cell; cells outside the grid and
    // read-only cells are left alone.
    int pasteText(const CString& text);
    void buildSelectionText(CString* out, int emptyCells);
    int putTextOnClipboard(const CString& text);
    int getTextFromClipboard(CString* out);
    int clearSelection();
    int selectCell(int col, int row);
    int selectBlock(int startCol, int startRow, int endCol, int endRow);
    int firstSelectedCell(int* col, int* row);
    int nextSelectedCell(int* col, int* row);
    int firstSelectedBlock(int* leftCol, int* topRow, int* rightCol, int* bottomRow);
    int nextSelectedBlock(int* leftCol, int* topRow, int* rightCol, int* bottomRow);
    int isCellSelected(int col, int row, int* block);
    int setRedrawEnabled(int on);

    // ---- redrawing ------------------------------------------------------------
    void redrawAll();
    void redrawOneCell(int col, int row);
    void redrawRow(int row);
    void redrawColumn(int col);
    void redrawRange(int startCol, int startRow, int endCol, int endRow);
    void hideFocusFrameOnce();

    // ---- sheets and sheet tabs ----------------------------------------------------
    // 1..1024 sheets; a shrinking count makes the last kept sheet current
    // when the current one goes.
    int setSheetCount(int count);
    int getSheetCount() const { return m_sheetCount; }
    int setCurrentSheet(int index, int keepRedraw = 1);
    int getCurrentSheet() const { return m_currentSheet; }
    int addSheetTab(const wchar_t* label, int id);
    int insertSheetTab(int index, const wchar_t* label, int id);
    int removeSheetTab(int id);
    int setSheetTabBackColor(int id, COLORREF colour);
    int setSheetTabTextColor(int id, COLORREF colour);
    int selectSheetTab(int id);
    int getCurrentSheetTab() const;
    int setSheetTabAreaWidth(int width);

    // ---- notifications (the derived grid's interface) -----------------------
    virtual void onFocusGained(int section) {}
    virtual int spreadColumnsOverWidth(int startCol, int endCol);
    virtual int autoSizeColumns(int startCol, int endCol, int rowsToScan, unsigned flags);
    virtual void onGridSetUp() {}
    virtual void onGridCreated() {}
    virtual void onSheetCreated(int sheet) {}
    virtual int canMoveCurrentCell(int oldCol, int oldRow, int newCol, int newRow) { return 1; }
    virtual int canScrollView(int oldLeftCol, int oldTopRow, int newLeftCol, int newTopRow) { return 1; }
    virtual void onRowsPastEnd(int rowCount, int rowsPast, int rowsAdded) {}
    virtual void onRowLimitHook(int, int) {}
    virtual int canResizeColumn(int col) { return 1; }
    virtual void onColumnResizing(int col, int* width) {}
    virtual void onColumnResized(int col, int* width) {}
    virtual int canResizeRow(int row) { return 1; }
    virtual void onRowResizing(int row, int* height) {}
    virtual void onRowResized(int row, int* height) {}
    virtual int canResizeColumnHeading() { return 1; }
    virtual int canResizeRowHeading() { return 1; }
    virtual int onColumnHeadingResizing(int* height) { return 1; }
    virtual int onRowHeadingResizing(int* width) { return 1; }
    virtual int onColumnHeadingResized(int* height) { return 1; }
    virtual int onRowHeadingResized(int* width) { return 1; }
    virtual void onCurrentColumnChanged(int oldCol, int newCol) {}
    virtual void onCurrentRowChanged(int oldRow, int newRow) {}
    virtual void onCurrentCellChanged(int oldCol, int newCol, int oldRow, int newRow) {}
    virtual void onLeftColumnChanged(int oldLeftCol, int newLeftCol) {}
    virtual void onTopRowChanged(int oldTopRow, int newTopRow) {}
    virtual void onViewScrolled(int section, int oldPos, int newPos) {}
    virtual void onSelectionUpdated(int rightCol, int topRow, int leftCol, int bottomRow, int blockCount) {}
    virtual void onCellClick(int col, int row, int down, RECT* rect, POINT* point, int processed) {}
    virtual void onCellRightClick(int col, int row, int down, RECT* rect, POINT* point, int processed) {}
    virtual void onCellDoubleClick(int col, int row, RECT* rect, POINT* point, int processed) {}
    virtual void onCellMouseMove(int col, int row, POINT* point, UINT keyFlags, int processed) {}
    virtual void onColumnHeadingClick(int col, int row, int down, RECT* rect, POINT* point, int processed) {}
    virtual void onColumnHeadingRightClick(int col, int row, int down, RECT* rect, POINT* point, int processed) {}
    virtual void onColumnHeadingDoubleClick(int col, int row, RECT* rect, POINT* point, int processed) {}
    virtual void onRowHeadingClick(int col, int row, int down, RECT* rect, POINT* point, int processed) {}
    virtual void onRowHeadingRightClick(int col, int row, int down, RECT* rect, POINT* point, int processed) {}
    virtual void onRowHeadingDoubleClick(int col, int row, RECT* rect, POINT* point, int processed) {}
    virtual void onCornerButtonClick(int down, RECT* rect, POINT* point, int processed) {}
    virtual void onCornerButtonRightClick(int down, RECT* rect, POINT* point, int processed) {}
    virtual void onCornerButtonDoubleClick(RECT* rect, POINT* point, int processed) {}
    virtual void onGridKeyDown(UINT* key, int processed) {}
    virtual void onGridKeyUp(UINT* key, int processed) {}
    virtual void onGridChar(UINT* key, int processed) {}
    virtual void onCellRead(int col, int row, CUGCell* cell) {}
    virtual void onCellValueWritten(int col, int row, CUGCell* cell) {}
    virtual void onCellHook(int, int, int) {}
    virtual int onCellTypeEvent(int cellTypeIndex, int col, int row, int message, LONG_PTR param) { return 1; }
    virtual int onEditBegin(int col, int row, CWnd** editor) { return 1; }
    virtual int onEditKey(int col, int row, CWnd* editor, UINT* key) { return 1; }
    virtual int onEditEnding(int col, int row, CWnd* editor, const wchar_t* text, int cancelled) { return 1; }
    virtual int onEditMoveOn(int col, int row, int* newCol, int* newRow) { return 1; }
    virtual int onEditHookA(int, int, void*) { return 1; }
    virtual int onEditHookB(int, int, void*) { return 1; }
    virtual void onContextMenuCommand(int col, int row, int section, int commandId) {}
    virtual int canShowMenu(int col, int row, int section) { return 1; }
    virtual int getHelpContext(int col, int row, int section) { return 0; }
    virtual int getHintText(int col, int row, int section, CString* text);
    virtual int getRowScrollHint(int row, CString* text) { return 1; }
    virtual int getColumnScrollHint(int col, CString* text) { return 1; }
    virtual int compareCells(CUGCell* first, CUGCell* second, int flags);
    virtual void onPrepareDC(CDC* dc, CDC* bufferDC, int section) {}
    virtual void onLayoutComputed(RECT* cellArea, RECT* topHeading, RECT* sideHeading, RECT* cornerButton,
                                  RECT* vScrollBar, RECT* hScrollBar, RECT* sheetTabs) {}
    virtual void onSheetTabSelected(int tabId) {}
    virtual COLORREF getDefaultBackColor(int section);
    virtual void drawFocusFrame(CDC* dc, RECT* rect);
    // A heavy frame round the current cell (or round the one selected block
    // of several cells) with a handle at its bottom-right corner, for a
    // derived grid's drawFocusFrame.
    void drawBlockFrame(CDC* dc, RECT* rect);
    virtual void onFocusLostTo(int section, CWnd* newFocus) { onFocusLost(section); }
    virtual void onFocusLost(int section) {}
    virtual int canStartColumnMove(int col) { return 1; }
    virtual int canMoveColumn(int fromCol, int toCol) { return 1; }
    virtual void onColumnMoved(int fromCol, int toCol) {}
    virtual void onTrackingWindowPlaced(RECT* oldRect, RECT* newRect) {}

    // ---- members ------------------------------------------------------------
    CUGGridInfo* m_info = nullptr;
    CUGGrid* m_cellArea = nullptr;
    CUGTopHdg* m_topHeading = nullptr;
    CUGSideHdg* m_sideHeading = nullptr;
    CUGCnrBtn* m_cornerButton = nullptr;
    CUGVScroll* m_vScrollBar = nullptr;
    CUGHScroll* m_hScrollBar = nullptr;
    CUGHint* m_hintWnd = nullptr;
    CUGTab* m_sheetTabs = nullptr;
    CUGCellType m_normalType;
    CPen m_lightPen;
    CPen m_darkPen;
    int m_redrawEnabled = 1;
    int m_editing = 0;
    int m_editCol = -1;
    int m_editRow = -1;
    CWnd* m_activeEdit = nullptr;
    CUGCell m_editCell;
    CWnd* m_editParent = nullptr;
    std::unique_ptr<CUGEdit> m_defaultEdit;
    std::unique_ptr<CUGPrintLayout> m_printer;
    std::unique_ptr<CUGMaskedEdit> m_maskedEdit;
    CWnd* m_defaultMaskedEdit = nullptr;
    int m_findRunning = 0;
    int m_findInAllColumns = 0;
    CFindReplaceDialog* m_findDialog = nullptr;
    int m_tabSizing = 0;
    bool m_snapshotOnCreate = false;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    void OnPaint();
    void OnSetFocus(CWnd* old);
    void OnSysColorChange();
    UINT OnGetDlgCode();
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    LRESULT onCellTypeMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    friend class CUGMultiSelect;
    struct BuiltInTypes;

    void construct();
    template <typename T>
    T* constructPart(int& step);
    int createChildWindows();
    void setUpAfterCreation();
    void addSheet();
    void giveChildrenTheInfo();
    CUGDataSource* sourceOfColumn(int col) const;
    int copyOrCut(bool cut);
    int openFindDialog(BOOL findOnly);
    int findFlags() const;
    bool currentCellMatches(const CString& search, int flags);
    void replaceCellText(int col, int row, const CString& text);
    int gridColumnOfData(int dataCol) const;
    void closeFindDialog();
    void pasteField(int col, int row, const CString& field);
    int oneCellSetter(int col, int row, void (*apply)(CUGCell&, const void*), const void* value);
    void computeMaxTopRow();
    void computeMaxLeftCol();
    int sumColumnWidths(int first, int count) const;
    int sumRowHeights(int first, int count) const;
    int validateTargetColumn(int* col);
    void bringRowIntoView();
    void bringColumnIntoView();
    void applyCurrentCellMove();
    void placeTrackingWindow();
    void refreshChildWindows();
    static void scaleHeadingSizes(std::vector<int>& sizes, int total);
    void constructEditors();
    int createEditors();
    CWnd* chooseEditor() const;
    int refuseEdit(int result);
    CWnd* editHost(int col, int row, RECT* rect);
    void showEditor(CWnd* host, const RECT& rect, int key);
    void storeEditedText(int col, int row, const wchar_t* text);
    void redrawIfTextOverflows(int col, int row, const wchar_t* text);
    bool moveOn(int nextCol, int nextRow);
    void leaveJoinedBlock(int* nextCol, int* nextRow);

    int m_constructFailed = 0;
    std::vector<CUGDataSource*> m_dataSources;
    int m_dataSourceCount = 0;  // highest index in use
    std::unique_ptr<CUGPtrList> m_fonts;
    std::unique_ptr<CUGPtrList> m_bitmaps;
    std::unique_ptr<CUGPtrList> m_cellTypes;
    std::unique_ptr<BuiltInTypes> m_builtInTypes;
    int m_menuCol = -1, m_menuRow = -1, m_menuSection = 0;
    std::unique_ptr<CMenu> m_popupMenu;
    CUGCell m_scratchCell;
    std::vector<std::unique_ptr<CUGGridInfo>> m_sheetInfos;
    int m_currentSheet = 0;
    int m_sheetCount = 0;
    CWnd* m_trackingWnd = nullptr;
    bool m_inLayout = false;
};
