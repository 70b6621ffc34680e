/*
 * Tests the grid's sheets, the per-sheet record that its windows share, and the sheet tab strip.
 * SheetGrid records tab selections, sheet creation and scrolling as text lines; choosing a tab
 * also switches to the sheet with that id, so strip clicks reach the grid's sheets. Each created
 * sheet gets 20 columns and 50 rows, so that the views are wider than the grid. makeGrid sets the
 * tab strip width and lays the windows out before clearing the events. The tab tests use click to
 * send real input, or send scroll messages to the strip, and read the strip's public fields to
 * check its geometry and scroll offset.
 */
#include "GridTestSupport.h"

#include "InputTranslation.h"
#include "UGGrid.h"
#include "UGTab.h"
#include "UGVScroll.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using gridtest::pump;
using platform::MouseAction;
using platform::MouseButton;

// A grid whose tabs switch sheets, recording tab choices and scroll reports.
class SheetGrid : public gridtest::RecordingGrid {
public:
    void onSheetTabSelected(int id) override {
        events.push_back("tab " + std::to_string(id));
        // The id is passed straight to setCurrentSheet, so a tab's id doubles as its sheet number.
        setCurrentSheet(id);
    }
    // When true, scroll reports are not recorded, so the tab tests see only tab lines.
    bool onlyTabs = false;
    // Every sheet is made wider than the grid, so the tab strip keeps its width.
    void onSheetCreated(int sheet) override {
        // The base call records the creation line that the count test collects.
        RecordingGrid::onSheetCreated(sheet);
        setColumnCount(20);
        setRowCount(50);
    }
    void onViewScrolled(int section, int oldPos, int newPos) override {
        if (!onlyTabs)
            events.push_back("scrolled " + std::to_string(section) + " " + std::to_string(oldPos) + "->" +
                         std::to_string(newPos));
    }
    bool has(const std::string& event) const {
        for (const auto& e : events)
            if (e == event)
                return true;
        return false;
    }
};

std::unique_ptr<SheetGrid> makeGrid(int tabStripWidth) {
    auto grid = std::make_unique<SheetGrid>();
    EXPECT_TRUE(grid->create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &gridtest::parentWindow(), 100));
    grid->setColumnCount(20);
    grid->setRowCount(50);
    grid->setSheetTabAreaWidth(tabStripWidth);
    // Lays the windows out again, so the strip takes the width just set.
    grid->adjustLayout();
    grid->events.clear();
    return grid;
}

void click(CWnd* wnd, int x, int y, MouseButton button = MouseButton::Left) {
    POINT p{x, y};
    ClientToScreen(wnd->GetSafeHwnd(), &p);
    // A buttonless move, a press and a release, with messages pumped after each step.
    for (auto [action, held] : {std::pair{MouseAction::Move, MouseButton::None}, std::pair{MouseAction::Press, button},
                                std::pair{MouseAction::Release, button}}) {
        platform::mouseInput(p, action, held);
        pump();
    }
}

// The tab ids in display order, and the current one's id after a '*'.
std::string tabs(const CUGTab& strip) {
    std::string all;
    for (int i = 0; i < strip.countTabs(); ++i)
        all += std::to_string(strip.getTabId(i)) + (i == strip.currentTabIndex() ? "* " : " ");
    return all;
}

TEST(UGSheets, CountAddsSheetsEachCurrentWhileReported) {
    auto grid = makeGrid(0);
    // Zero sheets and 1025 sheets are both refused.
    EXPECT_EQ(grid->setSheetCount(0), 1);
    EXPECT_EQ(grid->setSheetCount(1025), 1);
    grid->setColumnCount(5);
    grid->events.clear();
    EXPECT_EQ(grid->setSheetCount(3), 0);
    std::string created;
    for (const auto& e : grid->events)
        if (e.rfind("sheet ", 0) == 0)
            created += e + ";";
    // Only the two new sheets are reported; sheet 0 already existed.
    EXPECT_EQ(created, "sheet 1;sheet 2;");
    // The current sheet keeps its 5 columns, since the new sheets' set-up did not touch it.
    EXPECT_EQ(grid->getColumnCount(), 5);
    EXPECT_EQ(grid->getSheetCount(), 3);
    EXPECT_EQ(grid->getCurrentSheet(), 0);
    // Sheet numbers run from 0 to 2, so 3 is refused.
    EXPECT_EQ(grid->setCurrentSheet(3), 1);
    ASSERT_EQ(grid->setCurrentSheet(1), 0);
    // Its set-up went to the new sheet while it was reported.
    EXPECT_EQ(grid->getColumnCount(), 20);
    // Each sheet has its own cells and counts.
    grid->setColumnCount(2);
    grid->setRowCount(2);
    grid->setCellTextAt(0, 0, L"one");
    grid->setCurrentSheet(0);
    // The text written on sheet 1 does not show on sheet 0.
    EXPECT_EQ(grid->cellText(0, 0), nullptr);
    grid->setCurrentSheet(1);
    EXPECT_STREQ(grid->cellText(0, 0), L"one");
}

// The windows hold the current record; a shrinking count moves them to a
// kept sheet before the others are deleted, so nothing reads a freed record.
TEST(UGSheets, ShrinkingSwitchesBeforeDeleting) {
    auto grid = makeGrid(120);
    grid->setSheetCount(3);
    grid->setCurrentSheet(2);
    grid->setSheetTabAreaWidth(150);
    EXPECT_EQ(grid->setSheetCount(1), 0);
    EXPECT_EQ(grid->getCurrentSheet(), 0);
    // Every window must point at the kept sheet's record, not at a deleted one.
    EXPECT_EQ(grid->m_cellArea->m_info, grid->m_info);
    EXPECT_EQ(grid->m_sheetTabs->m_info, grid->m_info);
    EXPECT_EQ(grid->m_vScrollBar->m_info, grid->m_info);
    // The strip width set on sheet 2 is carried to the sheet that stays.
    EXPECT_EQ(grid->m_info->m_tabWidth, 150);
    grid->redrawAll();
    grid->UpdateWindow();
    // Painting every window now would read any record left dangling.
    pump();
    // Shrinking while a kept sheet is current leaves it current.
    grid->setSheetCount(4);
    grid->setCurrentSheet(1);
    grid->setSheetCount(2);
    EXPECT_EQ(grid->getCurrentSheet(), 1);
}

TEST(UGSheets, SwitchingReportsTheViewAsScrolled) {
    auto grid = makeGrid(0);
    grid->setSheetCount(2);
    grid->events.clear();
    grid->setCurrentSheet(1);
    grid->setColumnCount(20);
    grid->setRowCount(50);
    grid->setCurrentSheet(0);
    // Switching back to sheet 0 must be reported as a scroll of the view.
    EXPECT_TRUE(grid->has("scrolled 6 -1->0")) << grid->joined();
}

TEST(UGTab, InsertRemoveAndSelectKeepTheCurrentTab) {
    auto grid = makeGrid(200);
    CUGTab& strip = *grid->m_sheetTabs;
    for (int id : {10, 11, 12})
        EXPECT_EQ(grid->addSheetTab((L"Sheet " + std::to_wstring(id)).c_str(), id), 0);
    EXPECT_EQ(grid->selectSheetTab(12), 0);
    // Selecting a tab goes through onSheetTabSelected, which records it.
    EXPECT_EQ(grid->joined(), "tab 12");
    EXPECT_EQ(grid->selectSheetTab(99), 1);
    EXPECT_EQ(grid->insertSheetTab(0, L"A", 20), 0);
    // Inserting at index 0 puts the new tab in front, and 12 stays current.
    EXPECT_EQ(tabs(strip), "20 10 11 12* ");
    EXPECT_EQ(grid->insertSheetTab(4, L"B", 21), 0);
    // Index 4 equals the tab count and appends the tab; index 6 is past that and is refused.
    EXPECT_EQ(grid->insertSheetTab(6, L"C", 22), 1);
    EXPECT_EQ(tabs(strip), "20 10 11 12* 21 ");
    EXPECT_EQ(grid->removeSheetTab(21), 0);
    EXPECT_EQ(tabs(strip), "20 10 11 12* ");
    EXPECT_EQ(grid->removeSheetTab(10), 0);
    EXPECT_EQ(tabs(strip), "20 11 12* ");
    EXPECT_EQ(grid->removeSheetTab(12), 0);
    // Removing the current tab makes the first tab current.
    EXPECT_EQ(tabs(strip), "20* 11 ");
    EXPECT_EQ(grid->removeSheetTab(12), 1);
    CString label;
    EXPECT_EQ(strip.getTabLabel(11, &label), 0);
    EXPECT_STREQ(label, L"Sheet 11");
    // An index past the end gives an empty label, and index -1 gives id -1.
    EXPECT_EQ(strip.getTabLabelByIndex(5), CString());
    EXPECT_EQ(strip.getTabId(-1), -1);
    EXPECT_EQ(grid->setSheetTabBackColor(99, 0), 1);
    for (int i = strip.countTabs(); i < CUGTab::kMaxTabs; ++i)
        EXPECT_EQ(grid->addSheetTab(L"t", 100 + i), 0);
    // Once kMaxTabs tabs exist, both adding and inserting fail.
    EXPECT_EQ(grid->addSheetTab(L"t", 1), 1);
    EXPECT_EQ(grid->insertSheetTab(0, L"t", 1), 1);
}

TEST(UGTab, ClickedTabsSwitchSheetsAndScrollIntoView) {
    auto grid = makeGrid(200);
    grid->setSheetCount(6);
    for (int id = 0; id < 6; ++id)
        grid->addSheetTab((L"Sheet " + std::to_wstring(id)).c_str(), id);
    grid->onlyTabs = true;
    grid->events.clear();
    CUGTab& strip = *grid->m_sheetTabs;
    ASSERT_GT(strip.maxScrollOffset, 0);
    // Tabs start after the scroll arrows, so x positions are measured from arrowsWidth.
    const int firstStart = strip.arrowsWidth;
    click(&strip, firstStart + strip.widths[0] + strip.widths[1] / 2, 5);
    EXPECT_EQ(grid->joined(), "tab 1");
    EXPECT_EQ(grid->getCurrentSheet(), 1);
    EXPECT_EQ(strip.currentTabIndex(), 1);
    // A click in the two pixels past a boundary reports both neighbours.
    grid->events.clear();
    click(&strip, firstStart + strip.widths[0] + 1, 5);
    EXPECT_EQ(grid->joined(), "tab 0; tab 1");
    // A tab reaching past the strip scrolls it in.
    grid->events.clear();
    strip.scrollOffset = 0;
    RECT client;
    strip.GetClientRect(&client);
    const int thirdStart = firstStart + strip.widths[0] + strip.widths[1];
    // Tab 2 starts inside the strip but, with its 19-pixel margin, ends past the right edge.
    ASSERT_LT(thirdStart + 3, client.right - 7);
    ASSERT_GT(thirdStart + strip.widths[2] + 19, client.right);
    click(&strip, thirdStart + 3, 5);
    EXPECT_EQ(grid->joined(), "tab 2");
    // The strip scrolls just far enough to show the tab's end plus 19 pixels, but never past
    // maxScrollOffset.
    EXPECT_EQ(strip.scrollOffset, std::min(strip.maxScrollOffset, thirdStart + strip.widths[2] + 19 - client.right));
    // selectTab scrolls back left to the tab.
    grid->selectSheetTab(0);
    EXPECT_EQ(strip.scrollOffset, 0);
    grid->selectSheetTab(3);
    pump();
    // Saves an image of the strip only when the test run asks for one.
    gridtest::savePngIfAsked(strip.GetSafeHwnd(), "sheet_tabs");
}

TEST(UGTab, ArrowsScrollWithinTheLimit) {
    auto grid = makeGrid(160);
    CUGTab& strip = *grid->m_sheetTabs;
    grid->addSheetTab(L"a", 1);
    // One tab fits, so there is nothing to scroll and a right arrow does nothing.
    EXPECT_EQ(strip.maxScrollOffset, 0);
    auto arrow = [&](UINT code) {
        strip.SendMessage(WM_HSCROLL, code, reinterpret_cast<LPARAM>(strip.arrows.GetSafeHwnd()));
    };
    arrow(SB_LINERIGHT);
    EXPECT_EQ(strip.scrollOffset, 0);
    for (int id = 2; id < 10; ++id)
        grid->addSheetTab(L"a longer label", id);
    const int limit = strip.maxScrollOffset;
    ASSERT_GT(limit, 10);
    for (int i = 0; i < limit; ++i)
        arrow(SB_LINERIGHT);
    EXPECT_LT(strip.scrollOffset, limit);
    // As many right steps as the limit bring the offset to within 5 below it, never past.
    EXPECT_GE(strip.scrollOffset, limit - 5);
    arrow(SB_LINELEFT);
    // One left step moves back at most a few pixels.
    EXPECT_GE(strip.scrollOffset, limit - 10);
    while (strip.scrollOffset > 0)
        arrow(SB_LINELEFT);
    // Left steps stop at 0 exactly.
    EXPECT_EQ(strip.scrollOffset, 0);
}

TEST(UGTab, DraggedEdgeSetsTheStripWidth) {
    auto grid = makeGrid(160);
    CUGTab& strip = *grid->m_sheetTabs;
    auto at = [&](int x) {
        POINT p{x, 5};
        ClientToScreen(strip.GetSafeHwnd(), &p);
        return p;
    };
    platform::mouseInput(at(157), MouseAction::Move, MouseButton::None);
    pump();
    // x 157, three pixels inside the 160-pixel strip's right edge, is on the sizing edge, and
    // hovering there marks it.
    EXPECT_EQ(strip.overSizingEdge, 1);
    platform::mouseInput(at(157), MouseAction::Press, MouseButton::Left);
    pump();
    platform::mouseInput(at(220), MouseAction::Move, MouseButton::Left);
    pump();
    EXPECT_EQ(grid->m_info->m_tabWidth, 220);
    RECT rect;
    strip.GetClientRect(&rect);
    // Sizing is live: the record and the strip's client width both follow the drag to 220.
    EXPECT_EQ(rect.right, 220);
    platform::mouseInput(at(10), MouseAction::Move, MouseButton::Left);
    platform::mouseInput(at(10), MouseAction::Release, MouseButton::Left);
    pump();
    // Dragged down to x 10, the width stops at 40.
    EXPECT_EQ(grid->m_info->m_tabWidth, 40);
    EXPECT_EQ(strip.sizing, 0);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

} // namespace
