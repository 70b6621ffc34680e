// The built-in check box, the spin button and the drop list cell types and
// in-cell editing on a plain grid of five columns: a check box column
// (heading included), a text, a number with spin buttons, a read-only cell
// and a drop list. The cell types are called the way the cell area calls
// them; the grid writes down what they report to it.

#include "GridTestSupport.h"

#include "InputApi.h"
#include "MessageApi.h"
#include "UGCheckBoxType.h"
#include "UGDropListType.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGSpinButtonType.h"
#include "WinControls.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string narrow(const wchar_t* text) {
    std::string out;
    for (const wchar_t* p = text; p && *p; ++p)
        out += static_cast<char>(*p);
    return out;
}

std::string at(int col, int row) { return std::to_string(col) + "," + std::to_string(row); }

// Writes to `reports` what the cell types and the editor hand the grid:
// "set C,R V" for a check box set to V, "up C,R" and "down C,R" for a spin
// button's press, "chose C,R TEXT" for a drop-list item, "wrote 1,R TEXT"
// for a text stored in column 1.
class CellTypesGrid : public CUGCtrl {
public:
    CUGSpinButtonType spin;
    int spinIndex = -1;
    std::vector<std::string> reports;
    std::vector<std::string> events;
    int allowMoveOn = 0;
    int refuseEnding = 0;

    CellTypesGrid() { spinIndex = registerCellType(&spin); }
    // The window goes while the spin type it draws with still exists.
    ~CellTypesGrid() override { DestroyWindow(); }

    void setUpCells(int rows) {
        setColumnCount(5);
        setRowCount(rows);
        CUGCell cell;
        readCell(0, -1, &cell);
        cell.setCellTypeIndex(2);
        cell.setCellTypeStyle(UGCT_CHECKBOXCHECKMARK);
        cell.setTextAlignment(UG_ALIGNCENTER);
        cell.setNumericValue(0);
        writeCell(0, -1, &cell);
        for (int row = 0; row < rows; ++row) {
            setCellTypeAt(0, row, 2);
            setCellTypeStyleAt(0, row, UGCT_CHECKBOXCHECKMARK);
            setCellNumberAt(0, row, 1);
            setCellTextAt(1, row, (L"Text " + std::to_wstring(row)).c_str());
            setCellTypeAt(2, row, spinIndex);
            setCellNumberAt(2, row, 50);
            CUGCell readOnly;
            readCell(3, row, &readOnly);
            readOnly.setReadOnlyFlag(1);
            writeCell(3, row, &readOnly);
            setCellTypeAt(4, row, 1);
            setCellLabelAt(4, row, L"None\nCut\nClip\n");
            setCellTextAt(4, row, L"None");
        }
        // What the grid composes for display must never be stored back.
        CUGCell shown;
        shown.setBackgroundColor(RGB(1, 2, 3));
        for (int col = 0; col < 5; ++col)
            setColumnDefaultCell(col, &shown);
        reports.clear();
        events.clear();
    }

    int onCellTypeEvent(int type, int col, int row, int code, LONG_PTR param) override {
        events.push_back(std::to_string(type) + " " + at(col, row) + " " + std::to_string(code));
        if (type == 2 && code == UGCT_CHECKBOXSET)
            reports.push_back("set " + at(col, row) + " " + std::to_string(param));
        else if (type == spinIndex && code == UGCT_SPINBUTTONUP)
            reports.push_back("up " + at(col, row));
        else if (type == spinIndex && code == UGCT_SPINBUTTONDOWN)
            reports.push_back("down " + at(col, row));
        else if (type == 1 && code == UGCT_DROPLISTSELECTED)
            reports.push_back("chose " + at(col, row) + " " +
                              narrow(reinterpret_cast<const CString*>(param)->GetString()));
        return 1;
    }

    int onEditEnding(int, int, CWnd*, const wchar_t*, int) override { return refuseEnding ? 0 : 1; }
    int onEditMoveOn(int, int, int*, int*) override { return allowMoveOn; }

    void onCellValueWritten(int col, int row, CUGCell* cell) override {
        if (col == 1 && row >= 0)
            reports.push_back("wrote " + at(col, row) + " " + narrow(cell->getDisplayText()));
    }
};

std::unique_ptr<CellTypesGrid> makeGrid(int rows = 3, int height = 300) {
    auto grid = std::make_unique<CellTypesGrid>();
    EXPECT_TRUE(grid->create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, height}, &gridtest::parentWindow(), 100));
    grid->setUpCells(rows);
    return grid;
}

RECT cellRect(CUGCtrl& grid, int col, int row) {
    RECT rect{};
    grid.getCellRect(col, row, &rect);
    return rect;
}

int number(CUGCtrl& grid, int col, int row) {
    CUGCell cell;
    grid.readCell(col, row, &cell);
    return static_cast<int>(cell.getNumber());
}

bool storedHasComposedProperties(CUGCtrl& grid, int col, int row) {
    CUGCell cell;
    grid.readCell(col, row, &cell);
    return cell.hasProperty(CELLPROP_BACKCOLOR) != 0;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : "; ") + item;
    return out;
}

CUGEdit& editor(CellTypesGrid& grid) { return *grid.m_defaultEdit; }

void typeInto(CWnd& wnd, const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p)
        wnd.SendMessage(WM_CHAR, static_cast<WPARAM>(*p));
}

std::wstring windowText(CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return std::wstring(text.GetString());
}

TEST(UGStandardCellTypes, CheckBoxTogglesByPressOnTheBoxAndBySpace) {
    auto grid = makeGrid();
    CUGCellType* box = grid->getCellTypeByIndex(2);
    RECT rect = cellRect(*grid, 0, 1);
    const RECT inner = CUGCheckBoxType::boxRect(rect, UGCT_CHECKBOXCHECKMARK, 0, 1.0, nullptr);
    POINT onBox{inner.left + 2, inner.top + 2};
    POINT beside{inner.right + 4, inner.top + 2};

    EXPECT_EQ(box->onLeftClick(0, 1, 1, &rect, &onBox), 1);
    EXPECT_EQ(number(*grid, 0, 1), 0);
    EXPECT_EQ(box->onLeftClick(0, 1, 0, &rect, &onBox), 0);    // the release does nothing
    EXPECT_EQ(box->onLeftClick(0, 1, 1, &rect, &beside), 0);   // nor a press beside the box
    EXPECT_EQ(box->onDoubleClick(0, 1, &rect, &onBox), 1);
    EXPECT_EQ(number(*grid, 0, 1), 1);
    UINT key = ' ';
    EXPECT_EQ(box->onCharacter(0, 1, &key), 1);
    key = 'x';
    EXPECT_EQ(box->onCharacter(0, 1, &key), 0);
    EXPECT_EQ(number(*grid, 0, 1), 0);
    EXPECT_EQ(joined(grid->reports), "set 0,1 0; set 0,1 1; set 0,1 0");
    // The state went into the stored cell, and nothing composed with it.
    EXPECT_FALSE(storedHasComposedProperties(*grid, 0, 1));

    // The heading's box reports row -1.
    RECT heading{0, 0, 30, 20};
    const RECT headingBox = CUGCheckBoxType::boxRect(heading, UGCT_CHECKBOXCHECKMARK, 0, 1.0, nullptr);
    POINT onHeading{headingBox.left + 1, headingBox.top + 1};
    EXPECT_EQ(box->onLeftClick(0, -1, 1, &heading, &onHeading), 1);
    EXPECT_EQ(box->onLeftClick(0, -1, 1, &heading, &onHeading), 1);
    EXPECT_EQ(joined(grid->reports), "set 0,1 0; set 0,1 1; set 0,1 0; set 0,-1 1; set 0,-1 0");
}

TEST(UGStandardCellTypes, CheckBoxStatesReadOnlyAndDisabled) {
    auto grid = makeGrid();
    CUGCellType* box = grid->getCellTypeByIndex(2);
    RECT rect = cellRect(*grid, 0, 0);
    const RECT inner = CUGCheckBoxType::boxRect(rect, 0, 0, 1.0, nullptr);
    POINT onBox{inner.left + 1, inner.top + 1};
    struct Case {
        int style;
        int start;
        std::vector<int> states;
    };
    const Case cases[] = {
        {UGCT_CHECKBOXCHECKMARK, 5, {0, 1, 0}},
        {UGCT_CHECKBOX3STATE, 0, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        grid->setCellTypeStyleAt(0, 0, c.style);
        grid->setCellNumberAt(0, 0, c.start);
        for (int expected : c.states) {
            EXPECT_EQ(box->onLeftClick(0, 0, 1, &rect, &onBox), 1);
            EXPECT_EQ(number(*grid, 0, 0), expected) << c.style;
        }
    }
    grid->reports.clear();
    grid->setCellTypeStyleAt(0, 0, UGCT_CHECKBOXDISABLED);
    EXPECT_EQ(box->onLeftClick(0, 0, 1, &rect, &onBox), 0);
    grid->setCellTypeStyleAt(0, 0, 0);
    CUGCell cell;
    grid->readCell(0, 0, &cell);
    cell.setReadOnlyFlag(1);
    grid->writeCell(0, 0, &cell);
    UINT key = ' ';
    EXPECT_EQ(box->onLeftClick(0, 0, 1, &rect, &onBox), 0);
    EXPECT_EQ(box->onCharacter(0, 0, &key), 0);
    EXPECT_TRUE(grid->reports.empty());
}

TEST(UGStandardCellTypes, CheckBoxGeometry) {
    int size = 0;
    // Inner heights 10 and 18: a 4-pixel box and the full 12 pixels.
    CUGCheckBoxType::boxRect(RECT{0, 0, 50, 10}, 0, 0, 1.0, &size);
    EXPECT_EQ(size, 4);
    const RECT full = CUGCheckBoxType::boxRect(RECT{0, 0, 50, 18}, 0, 0, 1.0, &size);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(full.left, 3);
    EXPECT_EQ(full.top, 3);
    const RECT right = CUGCheckBoxType::boxRect(RECT{0, 0, 50, 30}, UGCT_CHECKBOXUSEALIGN, UG_ALIGNRIGHT | UG_ALIGNBOTTOM, 1.0, &size);
    EXPECT_EQ(right.right, 50 - 6);
    EXPECT_EQ(right.bottom, 30 - 6);
}

TEST(UGStandardCellTypes, SpinButtonsReportOneStepPerPress) {
    auto grid = makeGrid();
    CUGCellType* spinType = grid->getCellTypeByIndex(grid->spinIndex);
    grid->setCellNumberAt(2, 0, 98);
    grid->reports.clear();
    const int button = grid->spin.m_buttonWidth;
    RECT rect = cellRect(*grid, 2, 0);
    const int middle = rect.top + (rect.bottom - rect.top) / 2;
    POINT up{rect.right - 2, rect.top + 2};
    POINT edge{rect.right - button, rect.top + 2};
    POINT atMiddle{rect.right - 2, middle};
    EXPECT_EQ(spinType->onLeftClick(2, 0, 1, &rect, &edge), 0);   // left of the button
    EXPECT_EQ(spinType->onLeftClick(2, 0, 1, &rect, &up), 1);
    EXPECT_EQ(grid->spin.m_upPressed, 1);
    // Holding the button and moving off and back reports nothing more.
    POINT away{rect.left, rect.top};
    EXPECT_EQ(spinType->onMouseMove(2, 0, &away, MK_LBUTTON), 0);
    EXPECT_EQ(grid->spin.m_upPressed, 0);
    EXPECT_EQ(spinType->onMouseMove(2, 0, &up, MK_LBUTTON), 0);
    EXPECT_EQ(grid->spin.m_upPressed, 1);
    EXPECT_EQ(spinType->onLeftClick(2, 0, 0, &rect, &up), 1);
    EXPECT_EQ(spinType->onLeftClick(2, 0, 0, &rect, &up), 0);   // no half pressed any more
    RECT second = cellRect(*grid, 2, 1);
    POINT down{second.right - 2, second.bottom - 2};
    EXPECT_EQ(spinType->onLeftClick(2, 1, 1, &second, &down), 1);
    EXPECT_EQ(spinType->onLeftClick(2, 0, 1, &rect, &atMiddle), 1);   // the middle is the lower half
    EXPECT_EQ(joined(grid->reports), "up 2,0; down 2,1; down 2,0");
    EXPECT_EQ(number(*grid, 2, 0), 98);   // the type never changes the cell
}

TEST(UGStandardCellTypes, DropListStagesWriteTheChosenItem) {
    auto grid = makeGrid();
    auto* drop = static_cast<CUGDropListType*>(grid->getCellTypeByIndex(1));
    ASSERT_EQ(grid->moveToCell(4, 1), 0);
    RECT rect = cellRect(*grid, 4, 1);
    POINT onButton{rect.right - 2, rect.top + 3};
    const HWND activeBefore = ::GetActiveWindow();
    ASSERT_EQ(drop->onLeftClick(4, 1, 1, &rect, &onButton), 1);
    CUGLstBox& list = *drop->m_listBox;
    ASSERT_TRUE(list.GetSafeHwnd());
    EXPECT_TRUE(list.IsWindowVisible());
    EXPECT_EQ(::GetFocus(), list.GetSafeHwnd());
    EXPECT_EQ(list.GetCount(), 3);
    // A pop-up under the cell, owned by the grid's window, which stays
    // active while the list takes the keys.
    const HWND top = ::GetAncestor(grid->GetSafeHwnd(), GA_ROOT);
    EXPECT_FALSE(list.GetStyle() & WS_CHILD);
    EXPECT_EQ(::GetParent(list.GetSafeHwnd()), top);
    EXPECT_EQ(::GetActiveWindow(), activeBefore);
    RECT placed;
    list.GetWindowRect(&placed);
    grid->m_cellArea->ScreenToClient(&placed);
    EXPECT_EQ(placed.top, rect.bottom);
    EXPECT_EQ(placed.left, rect.left + 10);

    list.SetCurSel(2);
    list.SendMessage(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(joined(grid->events), "1 4,1 100; 1 4,1 102; 1 4,1 101; 1 4,1 103");
    EXPECT_EQ(joined(grid->reports), "chose 4,1 Clip");
    EXPECT_EQ(std::wstring(grid->cellText(4, 1)), L"Clip");
    EXPECT_FALSE(storedHasComposedProperties(*grid, 4, 1));
    EXPECT_FALSE(list.GetSafeHwnd());
    EXPECT_EQ(drop->m_dropCol, -1);
    EXPECT_EQ(::GetFocus(), grid->m_cellArea->GetSafeHwnd());

    // Escape closes without a choice; the cell keeps its text.
    grid->events.clear();
    ASSERT_EQ(drop->openDropList(), 0);
    ASSERT_TRUE(list.GetSafeHwnd());
    list.SetCurSel(0);
    list.SendMessage(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(list.GetSafeHwnd());
    EXPECT_EQ(drop->m_dropCol, -2);
    EXPECT_EQ(joined(grid->events), "1 4,1 100");
    EXPECT_EQ(std::wstring(grid->cellText(4, 1)), L"Clip");
}

// A grid too short for the list below its cell does not cut the list: it
// shows every item, reaching past the grid's bottom edge.
TEST(UGStandardCellTypes, DropListShowsEveryItemBeyondAShortGrid) {
    auto grid = makeGrid(3, 70);
    auto* drop = static_cast<CUGDropListType*>(grid->getCellTypeByIndex(1));
    ASSERT_EQ(grid->moveToCell(4, 1), 0);
    ASSERT_EQ(drop->openDropList(), 0);
    CUGLstBox& list = *drop->m_listBox;
    ASSERT_TRUE(list.GetSafeHwnd());
    RECT placed, area;
    list.GetWindowRect(&placed);
    grid->m_cellArea->GetWindowRect(&area);
    EXPECT_EQ(placed.top, area.top + cellRect(*grid, 4, 1).bottom);
    EXPECT_EQ(placed.bottom - placed.top, 3 * list.GetItemHeight(0) + 6);
    EXPECT_GT(placed.bottom, area.bottom);
    grid->m_cellArea->SetFocus();
}

TEST(UGStandardCellTypes, DropListOpensForItsOwnCellOnly) {
    auto grid = makeGrid();
    auto* drop = static_cast<CUGDropListType*>(grid->getCellTypeByIndex(1));
    CUGCell cell;
    grid->readCell(4, 0, &cell);
    cell.setReadOnlyFlag(1);
    grid->writeCell(4, 0, &cell);
    ASSERT_EQ(grid->moveToCell(4, 1), 0);
    // A list last opened for the read-only row does not keep the editable
    // current cell from opening its own.
    drop->m_dropCol = 4;
    drop->m_dropRow = 0;
    EXPECT_EQ(drop->openDropList(), 0);
    EXPECT_TRUE(drop->m_listBox->GetSafeHwnd());
    EXPECT_EQ(drop->m_dropRow, 1);
    EXPECT_EQ(drop->openDropList(), 1);   // open already
    grid->m_cellArea->SetFocus();
    EXPECT_FALSE(drop->m_listBox->GetSafeHwnd());
    // Nor does an editable row it last served open the read-only one.
    grid->events.clear();
    ASSERT_EQ(grid->moveToCell(4, 0), 0);
    drop->m_dropCol = 4;
    drop->m_dropRow = 1;
    EXPECT_EQ(drop->openDropList(), 0);
    EXPECT_FALSE(drop->m_listBox->GetSafeHwnd());
    EXPECT_TRUE(grid->events.empty());
    // Enter on the current cell opens the list; its character counts as handled.
    ASSERT_EQ(grid->moveToCell(4, 2), 0);
    UINT key = VK_RETURN;
    EXPECT_EQ(drop->onKeyDown(4, 2, &key), 1);
    EXPECT_EQ(key, 0u);
    EXPECT_TRUE(drop->m_listBox->GetSafeHwnd());
    key = 13;
    EXPECT_EQ(drop->onCharacter(4, 2, &key), 1);
    key = 'a';
    EXPECT_EQ(drop->onCharacter(4, 2, &key), 0);
}

TEST(UGStandardCellTypes, DropListItemsEndWithLineFeeds) {
    const auto items = CUGDropListType::itemsOf(L"None\n\nCut\nleft over");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(std::wstring(items[0].GetString()), L"None");
    EXPECT_EQ(std::wstring(items[1].GetString()), L"");
    EXPECT_EQ(std::wstring(items[2].GetString()), L"Cut");
    EXPECT_TRUE(CUGDropListType::itemsOf(L"").empty());
}

TEST(UGStandardCellTypes, TextEditEndsWithEnterTabOrEscape) {
    auto grid = makeGrid();
    CUGEdit& edit = editor(*grid);
    ASSERT_EQ(grid->beginCellEdit(1, 1, 0), 0);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_TRUE(edit.IsWindowVisible());
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
    EXPECT_EQ(windowText(edit), L"Text 1");
    EXPECT_EQ(grid->beginCellEdit(1, 2, 0), 1);   // one edit at a time
    typeInto(edit, L"Bone");
    EXPECT_EQ(windowText(edit), L"Bone");   // the selected text was replaced
    edit.SendMessage(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(grid->m_editing, 0);
    EXPECT_FALSE(edit.IsWindowVisible());
    EXPECT_EQ(std::wstring(grid->cellText(1, 1)), L"Bone");
    EXPECT_FALSE(storedHasComposedProperties(*grid, 1, 1));
    EXPECT_EQ(joined(grid->reports), "wrote 1,1 Bone");

    // Escape stores nothing.
    grid->reports.clear();
    ASSERT_EQ(grid->beginCellEdit(1, 0, 'Q'), 0);
    EXPECT_EQ(windowText(edit), L"Q");
    edit.SendMessage(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(grid->m_editing, 0);
    EXPECT_FALSE(edit.IsWindowVisible());
    EXPECT_EQ(std::wstring(grid->cellText(1, 0)), L"Text 0");
    EXPECT_TRUE(grid->reports.empty());

    // With moving on allowed, Tab continues in the next column, whose spin
    // button the editor leaves uncovered.
    grid->allowMoveOn = 1;
    ASSERT_EQ(grid->beginCellEdit(1, 2, 0), 0);
    edit.SendMessage(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(grid->m_editing, 1);
    EXPECT_EQ(grid->m_editCol, 2);
    EXPECT_EQ(grid->m_editRow, 2);
    EXPECT_TRUE(uitest::pumpUntil([&] { return ::GetFocus() == edit.GetSafeHwnd(); }));
    RECT placed;
    edit.GetWindowRect(&placed);
    grid->m_cellArea->ScreenToClient(&placed);
    EXPECT_EQ(placed.right, cellRect(*grid, 2, 2).right - grid->spin.m_buttonWidth - 2);
    edit.SendMessage(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(grid->m_editing, 0);
}

TEST(UGStandardCellTypes, EditsThatCannotStartOrEnd) {
    auto grid = makeGrid();
    CUGEdit& edit = editor(*grid);
    EXPECT_EQ(grid->beginCellEdit(0, 0, 0), 1);   // the check box edits no text
    EXPECT_EQ(grid->beginCellEdit(3, 0, 0), 1);   // read-only
    EXPECT_EQ(grid->m_editing, 0);
    EXPECT_FALSE(edit.IsWindowVisible());
    EXPECT_EQ(grid->beginCellEdit(-1, -1, 0), 1);  // the corner cell has no editor
    grid->refuseEnding = 1;
    ASSERT_EQ(grid->beginCellEdit(1, 0, 0), 0);
    typeInto(edit, L"Kept");
    edit.SendMessage(WM_KEYDOWN, VK_RETURN);
    // The refused finish keeps the edit on its cell, and the editor takes
    // the focus back.
    EXPECT_EQ(grid->m_editing, 1);
    EXPECT_TRUE(edit.IsWindowVisible());
    EXPECT_TRUE(uitest::pumpUntil([&] { return ::GetFocus() == edit.GetSafeHwnd(); }));
    EXPECT_EQ(std::wstring(grid->cellText(1, 0)), L"Text 0");
    grid->refuseEnding = 0;
    grid->abandonCellEdit();
    EXPECT_EQ(grid->m_editing, 0);
    EXPECT_FALSE(edit.IsWindowVisible());
    EXPECT_EQ(std::wstring(grid->cellText(1, 0)), L"Text 0");
}

TEST(UGStandardCellTypes, FinishingWrapsAroundTheGrid) {
    auto grid = makeGrid();
    grid->allowMoveOn = 1;
    struct Case {
        int col, row, nextCol, nextRow, wantCol, wantRow;
    };
    const Case cases[] = {
        {2, 1, 5, 1, -1, -1},  // past the last column wraps to column 0, whose check
                               // box edits no text
        {1, 1, 2, 1, 2, 1},    // Tab into the next column
        {1, 2, 1, 3, 1, 0},    // Enter on the last row continues in row 0
        {1, 0, 1, -1, 1, 2},   // Up in row 0 continues in the last row
    };
    for (const Case& c : cases) {
        ASSERT_EQ(grid->beginCellEdit(c.col, c.row, 0), 0);
        grid->finishCellEdit(L"x", 0, 1, c.nextCol, c.nextRow);
        if (c.wantCol < 0) {
            EXPECT_EQ(grid->m_editing, 0) << c.col << "," << c.row;
        } else {
            EXPECT_EQ(grid->m_editing, 1);
            EXPECT_EQ(grid->m_editCol, c.wantCol);
            EXPECT_EQ(grid->m_editRow, c.wantRow);
        }
        grid->abandonCellEdit();
        gridtest::pump();
    }
}

} // namespace
