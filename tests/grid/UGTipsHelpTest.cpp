// Cell hints, context help and printing of the grid's cell area, headings
// and corner button.

#include "GridTestSupport.h"

#include "CDC.h"
#include "Control.h"
#include "GdiApi.h"
#include "HelpApi.h"
#include "InputTranslation.h"
#include "UGCnrBtn.h"
#include "UGGrid.h"
#include "UGSideHdg.h"
#include "UGTab.h"
#include "UGTipsAndHelp.h"
#include "UGTopHdg.h"
#include "WinCommonDialogs.h"
#include "WinControls.h"
#include "WinMessages.h"
#include "WindowApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gridtest::pump;

// Hints name their cell and section; help contexts are 1000 * section +
// 10 * column + row, and 0 for the cell (0, 0).
class HintGrid : public gridtest::RecordingGrid {
public:
    std::vector<std::string> asked;
    int getHintText(int col, int row, int section, CString* text) override {
        asked.push_back(std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(section));
        text->Format(L"hint %d,%d in %d", col, row, section);
        return col == 2 && row == 2 ? 0 : 1;
    }
    int getHelpContext(int col, int row, int section) override {
        return col == 0 && row == 0 ? 0 : 1000 * section + 10 * col + row;
    }
};

// Columns 75 wide and rows 20 high; side heading 25 wide, top heading 20
// high. The cells remembered for hints are the process's: each grid here
// starts as if it were the first.
std::unique_ptr<HintGrid> makeGrid() {
    ugtips::forgetLastCells();
    auto grid = std::make_unique<HintGrid>();
    EXPECT_TRUE(grid->create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &gridtest::parentWindow(), 100));
    grid->setColumnCount(4);
    grid->setRowCount(6);
    return grid;
}

struct Spot {
    const char* name;
    CWnd* wnd;
    CPoint point;  // in the window's client coordinates
    int section, col, row;
};

std::vector<Spot> spots(HintGrid& grid) {
    return {{"cell area", grid.m_cellArea, CPoint(80, 45), UG_GRID, 1, 2},
            {"top heading", grid.m_topHeading, CPoint(160, 5), UG_TOPHEADING, 2, -1},
            {"side heading", grid.m_sideHeading, CPoint(5, 25), UG_SIDEHEADING, -1, 1},
            {"corner", grid.m_cornerButton, CPoint(3, 3), UG_CORNERBUTTON, -1, -1}};
}

void moveMouseTo(CWnd* wnd, CPoint point) {
    ClientToScreen(wnd->GetSafeHwnd(), &point);
    platform::mouseInput(point, platform::MouseAction::Move, platform::MouseButton::None);
    pump();
}

TEST(UGTips, ToolOnTheSecondHitTestAndTextFromTheGrid) {
    auto grid = makeGrid();
    HWND tip = CreateWindowExW(0, L"tooltips_class32", nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                               nullptr);
    for (const Spot& s : spots(*grid)) {
        CWnd& wnd = *s.wnd;
        TOOLINFO info{};
        EXPECT_EQ(wnd.OnToolHitTest(s.point, &info), -1) << s.name;
        EXPECT_EQ(wnd.OnToolHitTest(s.point, &info), 1) << s.name;
        EXPECT_EQ(info.uFlags, 0xC0000101u) << s.name;
        EXPECT_EQ(info.hwnd, wnd.GetSafeHwnd());
        EXPECT_EQ(info.uId, reinterpret_cast<UINT_PTR>(wnd.GetSafeHwnd()));
        EXPECT_EQ(info.lpszText, LPSTR_TEXTCALLBACKW);

        moveMouseTo(&wnd, s.point);
        NMTTDISPINFOW need;
        need.hdr.hwndFrom = tip;
        need.hdr.code = TTN_NEEDTEXTW;
        EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&need)), 1) << s.name;
        ASSERT_NE(need.lpszText, nullptr);
        CString expected;
        expected.Format(L"hint %d,%d in %d", s.col, s.row, s.section);
        EXPECT_STREQ(need.lpszText, expected.GetString()) << s.name;
        EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 0x7FFF);
        EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 200);
        EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 0x7FFF);
    }
    // Another cell starts over; a point on no cell is no tool.
    CWnd& area = *grid->m_cellArea;
    TOOLINFO info{};
    EXPECT_EQ(area.OnToolHitTest(CPoint(160, 45), &info), -1);
    EXPECT_EQ(area.OnToolHitTest(CPoint(160, 45), &info), 1);
    EXPECT_EQ(area.OnToolHitTest(CPoint(390, 45), &info), -1);
    // No hint for the cell: the notification stays as it was.
    moveMouseTo(&area, CPoint(160, 45));
    NMTTDISPINFOW need;
    need.hdr.hwndFrom = tip;
    need.hdr.code = TTN_NEEDTEXTW;
    EXPECT_EQ(area.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&need)), 0);
    EXPECT_EQ(need.lpszText, nullptr);
    DestroyWindow(tip);
}

// The top-level window whose tip shows text, or null.
HWND shownTip() {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!platform::tooltipShownText(w).empty())
            return w;
    }
    return nullptr;
}

// With hints on, the mouse resting on a cell shows its hint in the
// framework's shared tooltip, which goes with the grid: a tooltip window
// left over would outlive the Qt application and crash the program at exit.
TEST(UGTips, RestingMouseShowsTheHintAndTheTipGoesWithTheGrid) {
    auto grid = makeGrid();
    grid->enableCellHints(TRUE);
    // The first hit test on a cell reports no tool; a second move in the
    // same cell does.
    moveMouseTo(grid->m_cellArea, CPoint(80, 45));
    moveMouseTo(grid->m_cellArea, CPoint(81, 45));
    ASSERT_TRUE(uitest::pumpUntil([] { return shownTip() != nullptr; }));
    const HWND tip = shownTip();
    EXPECT_EQ(platform::tooltipShownText(tip), L"hint 1,2 in 1");

    grid.reset();
    EXPECT_FALSE(IsWindow(tip));
}

TEST(UGHelp, ContextsOfCellsHeadingsAndCorner) {
    auto grid = makeGrid();
    std::vector<platform::HelpRequest> calls;
    auto before = platform::setHelpObserver([&](const platform::HelpRequest& r) { calls.push_back(r); });
    for (const Spot& s : spots(*grid)) {
        CWnd& wnd = *s.wnd;
        const int context = 1000 * s.section + 10 * s.col + s.row;
        EXPECT_EQ(wnd.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(s.point.x, s.point.y)), context) << s.name;
        HELPINFO info;
        info.iContextType = HELPINFO_WINDOW;
        info.MousePos = s.point;
        ClientToScreen(wnd.GetSafeHwnd(), &info.MousePos);
        calls.clear();
        EXPECT_EQ(wnd.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), 1) << s.name;
        ASSERT_EQ(calls.size(), 1u) << s.name;
        EXPECT_EQ(calls[0].command, HELP_CONTEXT);
        EXPECT_EQ(calls[0].data, static_cast<ULONG_PTR>(context)) << s.name;
        info.iContextType = HELPINFO_MENUITEM;
        EXPECT_EQ(wnd.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), 0) << s.name;
    }
    // A cell without a help context calls no help; a point on no cell asks
    // for column and row -1.
    CWnd& area = *grid->m_cellArea;
    HELPINFO info;
    info.iContextType = HELPINFO_WINDOW;
    info.MousePos = CPoint(5, 5);
    ClientToScreen(area.GetSafeHwnd(), &info.MousePos);
    calls.clear();
    EXPECT_EQ(area.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(area.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(395, 5)), 1000 - 10 - 1);
    // The sheet tabs answer for the current cell wherever the point lies.
    grid->moveToCell(3, 4);
    CWnd& tabs = *grid->m_sheetTabs;
    EXPECT_EQ(tabs.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(2, 2)), 7034);
    calls.clear();
    EXPECT_EQ(tabs.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, 7034u);
    platform::setHelpObserver(before);
}

// WM_PRINT draws a heading or the corner into the context given.
TEST(UGPrintWindow, HeadingsAndCornerDrawIntoTheGivenContext) {
    auto grid = makeGrid();
    CUGCell heading;
    grid->copyHeadingDefaultCell(&heading);
    heading.setBackgroundColor(RGB(200, 0, 0));
    grid->replaceHeadingDefaultCell(&heading);
    for (CWnd* wnd : std::initializer_list<CWnd*>{grid->m_topHeading, grid->m_sideHeading, grid->m_cornerButton}) {
        RECT client;
        wnd->GetClientRect(&client);
        HDC screen = ::GetDC(wnd->GetSafeHwnd());
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT all{0, 0, client.right, client.bottom};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(memory, &all, white);
        EXPECT_EQ(wnd->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(memory), 0), 0);
        EXPECT_EQ(GetPixel(memory, 10, 10), RGB(200, 0, 0));
        SelectObject(memory, old);
        DeleteObject(white);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ::ReleaseDC(wnd->GetSafeHwnd(), screen);
    }
}

} // namespace
