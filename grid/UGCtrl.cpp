// The grid control's construction, creation, set-up, messages, sheets,
// snapshot of the initial state and plain settings.

#include "UGCtrl.h"

#include "CDC.h"
#include "CMenu.h"
#include "UGCnrBtn.h"
#include "UGArrowType.h"
#include "UGCheckBoxType.h"
#include "UGDropListType.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGHScroll.h"
#include "UGHint.h"
#include "UGMaskedEdit.h"
#include "UGMultiSelect.h"
#include "UGPrint.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "UGVScroll.h"
#include "UGTab.h"
#include "UGWindows.h"
#include "UGXPThemes.h"
#include "WinControls.h"
#include "WinMessages.h"
#include "WinStyles.h"
#include "WindowApi.h"

#include <algorithm>
#include <new>

// The three built-in cell types live in one allocation that the control owns; construct registers
// them after m_normalType, in this order.
struct CUGCtrl::BuiltInTypes {
    CUGDropListType dropList;
    CUGCheckBoxType checkBox;
    CUGArrowType arrow;
};

// Steps count from 1, so the default of 0 never matches and no allocation fails.
int CUGCtrl::s_failConstructionAt = 0;

BEGIN_MESSAGE_MAP(CUGCtrl, CWnd)
    ON_WM_SIZE()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_GETDLGCODE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(UG_CELLTYPEMESSAGE, onCellTypeMessage)
END_MESSAGE_MAP()

// An allocation of the construction; a test can make the n-th one fail.
template <typename T>
T* CUGCtrl::constructPart(int& step) {
    // The counter is raised before the test: with s_failConstructionAt = 3 the third part, the
    // m_cellTypes list, throws.
    if (++step == s_failConstructionAt)
        throw std::bad_alloc();
    return new T();
}

// A bad_alloc from any step ends construction there and sets m_constructFailed, after which create
// and attachToDialogItem both return 0. Parts made before the failure stay in their members.
CUGCtrl::CUGCtrl() {
    try {
        construct();
    } catch (const std::bad_alloc&) {
        m_constructFailed = 1;
    }
}

void CUGCtrl::construct() {
    int step = 0;
    m_fonts.reset(constructPart<CUGPtrList>(step));
    m_bitmaps.reset(constructPart<CUGPtrList>(step));
    m_cellTypes.reset(constructPart<CUGPtrList>(step));
    m_builtInTypes.reset(constructPart<BuiltInTypes>(step));
    m_cellArea = constructPart<CUGGrid>(step);
    m_topHeading = constructPart<CUGTopHdg>(step);
    m_sideHeading = constructPart<CUGSideHdg>(step);
    m_vScrollBar = constructPart<CUGVScroll>(step);
    m_hScrollBar = constructPart<CUGHScroll>(step);
    m_cornerButton = constructPart<CUGCnrBtn>(step);
    m_sheetTabs = constructPart<CUGTab>(step);
    m_hintWnd = constructPart<CUGHint>(step);
    m_popupMenu.reset(constructPart<CMenu>(step));
    m_popupMenu->CreatePopupMenu();
    m_printer.reset(constructPart<CUGPrintLayout>(step));
    m_printer->setControl(this);
    m_trackingWnd = nullptr;
    m_lightPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    m_darkPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    // This is step 15, after all fourteen allocations, so a test can fail construction with every
    // part present but before the sheet and cell types are set up.
    if (++step == s_failConstructionAt)
        throw std::bad_alloc();
    setSheetCount(1);
    // Each child gets the m_info pointer as it stands now, so this runs after setSheetCount; if
    // m_info later points elsewhere, the children keep the old pointer until this is called again.
    giveChildrenTheInfo();
    constructEditors();
    m_editing = 0;
    // The cell types are registered only after the list exists; each one learns the control and
    // its index.
    registerCellType(&m_normalType);
    registerCellType(&m_builtInTypes->dropList);
    registerCellType(&m_builtInTypes->checkBox);
    registerCellType(&m_builtInTypes->arrow);
    m_redrawEnabled = 1;
}

CUGCtrl::~CUGCtrl() {
    // The window is destroyed before the child window objects are deleted, so no message reaches a
    // deleted child.
    if (GetSafeHwnd())
        DestroyWindow();
    deleteAllFonts();
    deleteAllBitmaps();
    delete m_cellArea;
    delete m_topHeading;
    delete m_sideHeading;
    delete m_vScrollBar;
    delete m_hScrollBar;
    delete m_cornerButton;
    delete m_hintWnd;
    delete m_sheetTabs;
}

void CUGCtrl::giveChildrenTheInfo() {
    for (CUGChildWnd* child : {static_cast<CUGChildWnd*>(m_topHeading), static_cast<CUGChildWnd*>(m_sideHeading),
                               static_cast<CUGChildWnd*>(m_cornerButton), static_cast<CUGChildWnd*>(m_sheetTabs),
                               static_cast<CUGChildWnd*>(m_hintWnd)}) {
        if (child) {
            child->m_ctrl = this;
            child->m_info = m_info;
        }
    }
    for (CUGScrollBarBase* bar : {static_cast<CUGScrollBarBase*>(m_vScrollBar), static_cast<CUGScrollBarBase*>(m_hScrollBar)}) {
        if (bar) {
            bar->m_ctrl = this;
            bar->m_info = m_info;
        }
    }
    if (m_cellArea) {
        m_cellArea->m_ctrl = this;
        m_cellArea->m_info = m_info;
    }
}

// Returns the new index, or -1 when there is no type, no list, or the list refuses the entry.
int CUGCtrl::registerCellType(CUGCellType* type) {
    if (!type || !m_cellTypes)
        return -1;
    const int index = m_cellTypes->addEntry(type);
    if (index < 0)
        return -1;
    type->setControl(this);
    type->setTypeIndex(index);
    return index;
}

// ---- creation ----------------------------------------------------------------

BOOL CUGCtrl::PreCreateWindow(CREATESTRUCT& cs) {
    // WS_CLIPCHILDREN keeps the control's own painting from drawing over its child windows.
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

// The child windows are made in OnCreate during CreateEx, so the set-up notifications below
// already find them. The snapshot is taken after onGridSetUp and the sheet notification, so it
// holds the sizes and cells they set. Painting is switched on only at the end.
int CUGCtrl::create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (m_constructFailed)
        return 0;
    const BOOL created = CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), L"", style, rect, parent, id);
    if (!created)
        return 0;
    onGridSetUp();
    onGridCreated();
    onSheetCreated(0);
    if (m_snapshotOnCreate) {
        storeSizes();
        storeInitialCellStates();
    }
    setUpAfterCreation();
    return created;
}

// Subclassing a dialog's existing window sends no WM_CREATE, so the child windows are made here.
// Unlike create, onGridCreated is not sent and no snapshot is taken.
int CUGCtrl::attachToDialogItem(UINT id, CWnd* parent) {
    if (m_constructFailed || !parent || !SubclassDlgItem(id, parent))
        return 0;
    SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(GetStyle() | WS_CLIPCHILDREN | WS_TABSTOP));
    HFONT parentFont = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT));
    LOGFONTW logFont{};
    if (parentFont && GetObjectW(parentFont, sizeof logFont, &logFont)) {
        // The dialog's font becomes the default font, and a copy 200 heavier (400 becomes 600)
        // becomes the heading cells' font.
        setDefaultFontByIndex(addFontIndirect(&logFont));
        logFont.lfWeight += 200;
        const int bold = addFontIndirect(&logFont);
        CUGCell heading;
        copyHeadingDefaultCell(&heading);
        heading.setCellFont(getFont(bold));
        replaceHeadingDefaultCell(&heading);
    }
    createChildWindows();
    if (GetExStyle() & WS_EX_RTLREADING)
        setRightToLeft(1);
    onGridSetUp();
    onSheetCreated(0);
    setUpAfterCreation();
    return 1;
}

// Painting stays off through set-up, so half-built layouts are never drawn; the first layout
// follows at once.
void CUGCtrl::setUpAfterCreation() {
    m_info->m_paintEnabled = 1;
    adjustLayout();
}

int CUGCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    createChildWindows();
    return 0;
}

// Returns the number of child windows that failed to be created, plus createEditors' result;
// OnCreate does not check it.
int CUGCtrl::createChildWindows() {
    const RECT none{0, 0, 0, 0};
    const DWORD style = WS_CHILD | WS_VISIBLE;
    LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS);
    int failures = 0;
    failures += !m_cellArea->CreateEx(0, cls, L"", style, none, this, UGID_GRID);
    failures += !m_topHeading->CreateEx(0, cls, L"", style, none, this, UGID_TOPHEADING);
    failures += !m_sideHeading->CreateEx(0, cls, L"", style, none, this, UGID_SIDEHEADING);
    failures += !m_cornerButton->CreateEx(0, cls, L"", style, none, this, UGID_CORNERBUTTON);
    failures += !m_sheetTabs->CreateEx(0, cls, L"", style, none, this, UGID_TAB);
    failures += !m_vScrollBar->CreateEx(0, L"ScrollBar", L"", style | SBS_VERT, none, this, UGID_VSCROLL);
    failures += !m_hScrollBar->CreateEx(0, L"ScrollBar", L"", style | SBS_HORZ, none, this, UGID_HSCROLL);
    failures += !m_hintWnd->createHintWindow(this, nullptr);
    if (m_info->m_tooltipsEnabled)
        enableCellHints(1);
    failures += createEditors();
    return failures;
}

void CUGCtrl::OnDestroy() {
    // The find dialog and the drop list are closed before the window goes, and the hint window is
    // destroyed explicitly afterwards.
    closeFindDialog();
    if (m_builtInTypes)
        m_builtInTypes->dropList.closeList();
    CWnd::OnDestroy();
    if (m_hintWnd && m_hintWnd->GetSafeHwnd())
        m_hintWnd->DestroyWindow();
}

void CUGCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Invalidate(TRUE);
    // Redrawing is off during the layout, so refreshChildWindows and redrawAll return early; the
    // invalidation above repaints everything once.
    m_redrawEnabled = 0;
    adjustLayout();
    m_redrawEnabled = 1;
}

void CUGCtrl::OnPaint() {
    {
        // The paint DC lives only in this block: it validates the update region and ends painting
        // at once, and the drawing below goes through GetDC.
        CPaintDC validate(this);
    }
    if (!m_info->m_paintEnabled)
        return;
    CDC* dc = GetDC();
    RECT square;
    GetClientRect(&square);
    // The square between the two scroll bars is as wide as the vertical bar and as tall as the
    // horizontal one: a 400 by 300 client area with 17-pixel bars gives (383, 283) to (400, 300).
    square.left = square.right - m_info->m_vScrollRect.right + m_info->m_vScrollRect.left;
    square.top = square.bottom - (m_info->m_hScrollRect.bottom - m_info->m_hScrollRect.top);
    if (!(UGXPThemes::isUseThemes() &&
          UGXPThemes::drawElement(m_hWnd, dc->GetSafeHdc(), XPCellTypeHeading, ThemeStateNormal, &square, nullptr)))
        dc->FillSolidRect(&square, GetSysColor(COLOR_BTNFACE));
    ReleaseDC(dc);
    adjustLayout();
}

void CUGCtrl::OnSetFocus(CWnd*) {
    // The focus is passed on to the cell area, which takes the keys.
    if (m_cellArea && m_cellArea->GetSafeHwnd()) {
        m_cellArea->SetFocus();
        m_cellArea->repaintAll();
    }
}

void CUGCtrl::OnSysColorChange() {
    CWnd::OnSysColorChange();
    // Every registered type is told of the change with its index, the heading background takes the
    // new face colour, and both pens are rebuilt in the new colours.
    for (int i = 0; i < m_cellTypes->entryCapacity(); ++i)
        if (auto* type = static_cast<CUGCellType*>(m_cellTypes->entryAt(i)))
            type->onSysColorChange(i);
    m_info->m_headingDefaultCell->setBackgroundColor(GetSysColor(COLOR_BTNFACE));
    m_lightPen.DeleteObject();
    m_darkPen.DeleteObject();
    m_lightPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    m_darkPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
}

// Asking for all keys keeps arrows, Tab and Enter in the grid when it sits in a dialog.
UINT CUGCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

BOOL CUGCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // Command ids from 1000 up are context menu items, passed on with the cell and section kept in
    // m_menuCol, m_menuRow and m_menuSection.
    if (id >= 1000)
        onContextMenuCommand(m_menuCol, m_menuRow, m_menuSection, id);
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CUGCtrl::onCellTypeMessage(WPARAM wParam, LPARAM lParam) {
    // wParam carries the index of the cell type that gets the message.
    return getCellTypeByIndex(static_cast<int>(wParam))->onTypeMessage(lParam);
}

int CUGCtrl::setRightToLeft(int on) {
    const bool mirrored = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    // Returns 1 when the layout already matches the request, and 0 after toggling it. The XOR
    // flips the mirroring flag on the control and on each child that has a window.
    if (mirrored == (on != 0))
        return 1;
    auto toggle = [](CWnd* wnd) {
        if (wnd && wnd->GetSafeHwnd()) {
            const DWORD ex = wnd->GetExStyle();
            SetWindowLongW(wnd->GetSafeHwnd(), GWL_EXSTYLE, static_cast<LONG>(ex ^ WS_EX_LAYOUTRTL));
            wnd->Invalidate(TRUE);
        }
    };
    SetWindowLongW(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(GetExStyle() ^ WS_EX_LAYOUTRTL));
    Invalidate(TRUE);
    for (CWnd* wnd : std::initializer_list<CWnd*>{m_cellArea, m_topHeading, m_sideHeading, m_cornerButton,
                                                  m_sheetTabs, m_vScrollBar, m_hScrollBar, m_hintWnd})
        toggle(wnd);
    if (m_sheetTabs && m_sheetTabs->GetSafeHwnd())
        m_sheetTabs->SendMessage(WM_SIZE);
    UpdateWindow();
    return 0;
}

// ---- initial-state snapshot ------------------------------------------------------

int CUGCtrl::storeSizes() {
    CUGGridInfo* info = m_info;
    info->m_savedColCount = info->m_colCount;
    info->m_savedRowCount = info->m_rowCount;
    // The saved arrays match the counts at this moment; restoreSizes uses the default size for
    // columns and rows added since.
    info->m_savedColWidths.resize(static_cast<std::size_t>(info->m_colCount));
    info->m_savedRowHeights.resize(static_cast<std::size_t>(info->m_rowCount));
    for (int c = 0; c < info->m_colCount; ++c)
        info->m_savedColWidths[static_cast<std::size_t>(c)] = columnWidth(c);
    for (int r = 0; r < info->m_rowCount; ++r)
        info->m_savedRowHeights[static_cast<std::size_t>(r)] = rowHeight(r);
    return 0;
}

int CUGCtrl::storeInitialCellStates() {
    CUGCell cell;
    for (int c = 0; c < m_info->m_colCount; ++c) {
        for (int r = 0; r < m_info->m_rowCount; ++r) {
            cell.clearAll();
            readCell(c, r, &cell);
            // Each data cell saves a copy of its own state and is written back with it; heading
            // cells are not included.
            cell.saveCopy();
            writeCell(c, r, &cell);
        }
    }
    return 0;
}

int CUGCtrl::restoreCellStates(int startRow, int endRow, int startCol, int endCol) {
    m_editing = 0;
    CUGCell cell;
    // The range is clamped to the headings and the grid: with one top heading row, a startRow of
    // -5 becomes -1, and an endRow past the last row becomes m_rowCount - 1.
    startCol = std::max(startCol, -m_info->m_sideHdgColCount);
    endCol = std::min(endCol, m_info->m_colCount - 1);
    startRow = std::max(startRow, -m_info->m_topHdgRowCount);
    endRow = std::min(endRow, m_info->m_rowCount - 1);
    for (int c = startCol; c <= endCol; ++c) {
        for (int r = startRow; r <= endRow; ++r) {
            cell.clearAll();
            // A cell is skipped only when its read fails and it holds no saved copy.
            if (readCell(c, r, &cell) != 0 && !cell.hasSavedCopy())
                continue;
            cell.restoreCopy();
            writeCell(c, r, &cell);
        }
    }
    // The whole grid is redrawn once after the loop, not cell by cell.
    redrawAll();
    return 0;
}

int CUGCtrl::restoreSizes() {
    CUGGridInfo* info = m_info;
    for (int c = 0; c < info->m_colCount; ++c)
        setColumnWidth(c, c < info->m_savedColCount ? info->m_savedColWidths[static_cast<std::size_t>(c)]
                                                     : info->m_defColWidth);
    for (int r = 0; r < info->m_rowCount; ++r)
        setRowHeight(r, r < info->m_savedRowCount ? info->m_savedRowHeights[static_cast<std::size_t>(r)]
                                                   : info->m_defRowHeight);
    return 0;
}

int CUGCtrl::restoreInitialState(bool) {
    // Only the data area is restored, and the flag is not used.
    restoreCellStates(0, m_info->m_rowCount - 1, 0, m_info->m_colCount - 1);
    restoreSizes();
    return 0;
}

// ---- plain settings ----------------------------------------------------------------

int CUGCtrl::setThickBorderWidth(int width) {
    // Out-of-range values return 1 and leave the setting as it was; the other range-checked
    // setters below use the same rule.
    if (width < 1 || width > 16)
        return 1;
    m_info->m_thickBorderWidth = width;
    return 0;
}

int CUGCtrl::enablePainting(int on) {
    m_info->m_paintEnabled = on ? 1 : 0;
    if (on)
        adjustLayout();
    return 0;
}

int CUGCtrl::setVerticalScrollMode(int mode) {
    // The scroll bar is updated at once to the new mode.
    m_info->m_vScrollMode = mode;
    m_vScrollBar->update();
    return 0;
}

int CUGCtrl::setHorizontalScrollMode(int mode) {
    m_info->m_hScrollMode = mode;
    m_hScrollBar->update();
    return 0;
}

int CUGCtrl::setMouseBallistics(int value) {
    if (value < 0 || value > 3)
        return 1;
    m_info->m_mouseBallistics = value;
    return 0;
}

int CUGCtrl::setMouseBallisticsDelay(int value) {
    if (value < 0 || value > 32000)
        return 1;
    m_info->m_mouseBallisticsDelay = value;
    return 0;
}

int CUGCtrl::setKeyBallistics(int value) {
    if (value < 0 || value > 1000)
        return 1;
    m_info->m_keyBallistics = value;
    return 0;
}

int CUGCtrl::setKeyBallisticsDelay(int value) {
    if (value < 0)
        return 1;
    m_info->m_keyBallisticsDelay = value;
    return 0;
}

int CUGCtrl::setDoubleBuffering(int mode) {
    m_cellArea->setDoubleBuffering(mode);
    return 0;
}

int CUGCtrl::enableTextOverflow(int on) {
    m_info->m_textOverflow = on ? 1 : 0;
    return 0;
}

int CUGCtrl::enableColumnMoving(int on) {
    m_info->m_columnMoving = on ? 1 : 0;
    return 0;
}

int CUGCtrl::enableGridLines(int on) {
    m_info->m_gridLines = on ? 1 : 0;
    return 0;
}

int CUGCtrl::setDragOntoLastCells(int value) {
    m_info->m_dragOntoLastCells = value;
    return 0;
}

int CUGCtrl::enableCellJoining(int on) {
    m_info->m_joinsEnabled = on ? 1 : 0;
    return 0;
}

// ---- default notifications ---------------------------------------------------------

int CUGCtrl::getHintText(int col, int row, int, CString* text) {
    // The hint is formatted from the column and row numbers; the result 1 is returned whether or
    // not text was given.
    if (text)
        text->Format(L"Col:%d Row:%ld", col, static_cast<long>(row));
    return 1;
}

int CUGCtrl::compareCells(CUGCell* first, CUGCell* second, int flags) {
    return ugCompareCells(first, second, flags);
}

COLORREF CUGCtrl::getDefaultBackColor(int section) {
    // The data area defaults to the window colour, and headings and the corner to button face.
    return GetSysColor(section == UG_GRID ? COLOR_WINDOW : COLOR_BTNFACE);
}

void CUGCtrl::drawFocusFrame(CDC* dc, RECT* rect) {
    CUGCellType* type = getCellTypeOfCell(m_info->m_curCol, m_info->m_curRow);
    // A cell type that draws its own focus frame returns nonzero and ends the call. Otherwise the
    // frame is drawn one pixel in from the right and bottom, and the caller's rectangle keeps that
    // change.
    if (type->drawFocusFrame(dc, rect, m_info->m_curCol, m_info->m_curRow))
        return;
    rect->right -= 1;
    rect->bottom -= 1;
    dc->DrawFocusRect(rect);
}

namespace {

// A line through both end points (LineTo leaves out the last one).
void line(CDC* dc, int x0, int y0, int x1, int y1) {
    dc->MoveTo(x0, y0);
    // The end point is moved one pixel further along the direction of travel: a line from (0, 0)
    // to (5, 0) calls LineTo(6, 0), so pixel 5 is drawn too.
    dc->LineTo(x1 + (x1 > x0) - (x1 < x0), y1 + (y1 > y0) - (y1 < y0));
}

// A rectangle's outline; the left and top sides only when they are drawn.
void outline(CDC* dc, int left, int top, int right, int bottom, bool leftSide, bool topSide) {
    if (topSide)
        line(dc, left, top, right, top);
    line(dc, right, top, right, bottom);
    line(dc, left, bottom, right, bottom);
    if (leftSide)
        line(dc, left, top, left, bottom);
}

} // namespace

void CUGCtrl::drawBlockFrame(CDC* dc, RECT* rect) {
    CUGGridInfo* info = m_info;
    // The DC state is saved so that the pens chosen here can be undone in one step.
    const int saved = dc->SaveDC();
    rect->right -= 1;
    rect->bottom -= 1;
    RECT r = *rect;
    bool leftSide = true, topSide = true, handle = true;
    CUGMultiSelect* selection = info->m_selection.get();
    if (info->m_multiSelect && selection) {
        const int blocks = selection->getBlockCount();
        int left = 0, top = 0, right = 0, bottom = 0;
        // With more than one block the frame has no drag handle. A single block of more than one
        // cell is framed as a whole, one pixel in from its right and bottom.
        if (blocks > 1) {
            handle = false;
        } else if (blocks == 1 && selection->firstBlock(&left, &top, &right, &bottom) == 0 &&
                   (left != right || top != bottom)) {
            getRangeRect(left, top, right, bottom, &r);
            r.right -= 1;
            r.bottom -= 1;
            // A block that starts in the columns or rows scrolled away under
            // the locked ones is open on that side.
            leftSide = !(left >= info->m_lockedCols && left < info->m_leftCol);
            topSide = !(top >= info->m_lockedRows && top < info->m_topRow);
        }
    }
    // A frame on the window's top or left edge is moved in to 1, so its outline stays in view.
    const int l = r.left == 0 ? 1 : r.left;
    const int t = r.top == 0 ? 1 : r.top;
    dc->SelectStockObject(BLACK_PEN);
    outline(dc, l, t, r.right - 1, r.bottom - 1, leftSide, topSide);
    dc->SelectStockObject(WHITE_PEN);
    outline(dc, l + 1, t + 1, r.right - 2, r.bottom - 2, leftSide, topSide);
    // These pens are destroyed at the end of the function, after RestoreDC has deselected them.
    CPen white, grey;
    if (handle) {
        dc->SelectStockObject(BLACK_PEN);
        // The drag handle adds an outer black outline and a 5 by 5 black square on the
        // bottom-right corner, edged in white on its top and left and in grey along the frame.
        outline(dc, l - 2, t - 2, r.right + 1, r.bottom + 1, leftSide, topSide);
        const int cx = r.right, cy = r.bottom;
        for (int y = cy - 2; y <= cy + 2; ++y)
            line(dc, cx - 2, y, cx + 2, y);
        white.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        dc->SelectObject(&white);
        line(dc, cx - 3, cy + 3, cx - 3, cy - 3);
        line(dc, cx - 3, cy - 3, cx + 3, cy - 3);
        grey.CreatePen(PS_SOLID, 1, RGB(120, 120, 120));
        dc->SelectObject(&grey);
        if (topSide && t > 0)
            line(dc, l, t - 1, r.right - 1, t - 1);
        if (leftSide && l > 0)
            line(dc, l - 1, t, l - 1, r.bottom - 1);
        line(dc, r.right, t - 1, r.right, r.bottom + 3);
        line(dc, r.right + 2, r.bottom, l - 3, r.bottom);
    }
    dc->RestoreDC(saved);
}

// ---- redrawing ----------------------------------------------------------------------

void CUGCtrl::refreshChildWindows() {
    // Nothing is refreshed while redrawing or painting is switched off.
    if (!m_redrawEnabled || !m_info->m_paintEnabled)
        return;
    if (m_cellArea->GetSafeHwnd()) {
        // The cell area is invalidated without erasing and painted at once; the other children
        // refresh themselves through update.
        m_cellArea->Invalidate(FALSE);
        m_cellArea->UpdateWindow();
    }
    m_cornerButton->update();
    m_vScrollBar->update();
    m_hScrollBar->update();
    m_sheetTabs->update();
    m_topHeading->update();
    m_sideHeading->update();
}

void CUGCtrl::redrawAll() {
    if (!m_redrawEnabled)
        return;
    if (m_cellArea->GetSafeHwnd())
        m_cellArea->repaintAll();
    m_topHeading->update();
    m_sideHeading->update();
    m_cornerButton->update();
}

void CUGCtrl::redrawOneCell(int col, int row) {
    // A heading cell (negative column or row) redraws everything.
    if (col >= 0 && row >= 0)
        m_cellArea->redrawCell(col, row);
    else
        redrawAll();
}

void CUGCtrl::redrawRow(int row) { m_cellArea->redrawRow(row); }

void CUGCtrl::redrawColumn(int col) { m_cellArea->redrawColumn(col); }

void CUGCtrl::redrawRange(int startCol, int startRow, int endCol, int endRow) {
    m_cellArea->redrawRange(startCol, startRow, endCol, endRow);
}

void CUGCtrl::hideFocusFrameOnce() { m_cellArea->hideFocusFrameOnce(); }
