#include "BarProfile.h"
#include "CFrameWnd.h"
#include "CSizingControlBarG.h"
#include "InputTranslation.h"
#include "UiTestSupport.h"
#include "Win32.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace uitest;

namespace {

// A flat-caption bar whose sizing state the tests may set and read.
class TestBar : public CSizingControlBarCF {
public:
    using CSizingControlBar::m_liveDrag;
    using CSizingControlBar::m_sizeFloat;
    using CSizingControlBar::m_sizeHorz;
    using CSizingControlBar::m_sizeVert;
};

class TestFrame : public CFrameWnd {
public:
    BOOL create() {
        const LPCWSTR cls = AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_WINDOW));
        if (!CreateEx(0, cls, L"Frame", WS_POPUP | WS_VISIBLE, 20, 20, 700, 500, nullptr, nullptr))
            return FALSE;
        return ::CreateWindowExW(0, cls, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), nullptr,
                                 nullptr) != nullptr;
    }
};

CRect moved(CRect rect, CPoint by) {
    rect.OffsetRect(by);
    return rect;
}

CRect windowRect(const CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    return r;
}

void mouse(CPoint screen, platform::MouseAction action, platform::MouseButton button = platform::MouseButton::Left) {
    platform::mouseInput(screen, action, button);
    pump();
}

// Three flat-caption bars docked on the left, one under the other, as the
// main frame docks its own.
struct SizingBars : ::testing::Test {
    TestFrame& frame = *new TestFrame;  // deletes itself with its window
    std::array<TestBar, 3> bars;

    void SetUp() override {
        ASSERT_TRUE(frame.create());
        frame.EnableDocking(CBRS_ALIGN_ANY);
        const wchar_t* titles[] = {L" One", L" Two", L" Three"};
        CRect place;
        frame.GetClientRect(&place);
        frame.ClientToScreen(&place);
        for (std::size_t i = 0; i < bars.size(); ++i) {
            ASSERT_TRUE(bars[i].createBar(titles[i], &frame, 1561 + static_cast<UINT>(i)));
            bars[i].SetBarStyle(bars[i].GetBarStyle() | CBRS_SIZE_DYNAMIC);
            bars[i].EnableDocking(CBRS_ALIGN_ANY);
            if (i > 0) {
                place = windowRect(bars[i - 1]);
                place.OffsetRect(0, 1);
            }
            frame.DockControlBar(&bars[i], AFX_IDW_DOCKBAR_LEFT, &place);
        }
        frame.RecalcLayout();
        settle();
    }
    void TearDown() override {
        for (TestBar& bar : bars)
            bar.DestroyWindow();
        frame.DestroyWindow();
    }
    // Lays the frame out until the rows stop moving.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            frame.RecalcLayout();
            pump();
        }
    }
    int heightSum() const {
        int sum = 0;
        for (const TestBar& bar : bars)
            sum += bar.getSizeVert().cy;
        return sum;
    }
    // The middle of the sizing edge between bar i and the next one.
    CPoint edgeBelow(std::size_t i) const {
        const CRect r = windowRect(bars[i]);
        return CPoint(r.CenterPoint().x, r.bottom - 2);
    }
    void dragEdge(CPoint from, CPoint to) {
        mouse(from, platform::MouseAction::Move, platform::MouseButton::None);
        mouse(from, platform::MouseAction::Press);
        mouse(to, platform::MouseAction::Move);
        mouse(to, platform::MouseAction::Release);
        settle();
    }
};

TEST_F(SizingBars, NewBarsShareTheirRowAndGetTheirEdges) {
    TestBar fresh;
    EXPECT_EQ(fresh.getSizeHorz(), CSize(200, 200));
    EXPECT_EQ(fresh.getSizeFloat(), CSize(200, 200));

    // One column: the bars fill the side's height (each overlapping the
    // next by 2) and lie one under the other.
    const CRect dock = windowRect(*bars[0].m_pDockBar);
    EXPECT_EQ(heightSum() - 2 * 3, dock.Height() - 2);
    for (std::size_t i = 1; i < bars.size(); ++i) {
        EXPECT_EQ(windowRect(bars[i]).top, windowRect(bars[i - 1]).bottom - 2) << i;
        EXPECT_EQ(bars[i].m_pDockBar, bars[0].m_pDockBar);
    }
    // Inner edges between the bars, and the row's edge towards the view.
    using B = CSizingControlBar;
    EXPECT_EQ(bars[0].getBarStyle() & B::BarEdgeAll, DWORD(B::BarEdgeBottom | B::BarEdgeRight));
    EXPECT_EQ(bars[1].getBarStyle() & B::BarEdgeAll, DWORD(B::BarEdgeTop | B::BarEdgeBottom | B::BarEdgeRight));
    EXPECT_EQ(bars[2].getBarStyle() & B::BarEdgeAll, DWORD(B::BarEdgeTop | B::BarEdgeRight));

    // WM_CLOSE changes nothing; a hidden bar's length goes to the others.
    bars[1].SendMessage(WM_CLOSE);
    EXPECT_TRUE(bars[1].IsVisible());
    frame.ShowControlBar(&bars[1], FALSE, FALSE);
    settle();
    EXPECT_EQ(bars[0].getSizeVert().cy + bars[2].getSizeVert().cy - 2 * 2, dock.Height() - 2);
    // Shown again, it keeps its length while the others make room.
    const int kept = bars[1].getSizeVert().cy;
    frame.ShowControlBar(&bars[1], TRUE, FALSE);
    settle();
    EXPECT_EQ(bars[1].getSizeVert().cy, kept);
    EXPECT_EQ(heightSum() - 2 * 3, dock.Height() - 2);
}

// Both drag modes: live (the windows follow at once) and with the XOR line.
class EdgeDrag : public SizingBars, public ::testing::WithParamInterface<bool> {};

TEST_P(EdgeDrag, LengthMovesBetweenNeighboursAndThicknessChangesTheRow) {
    for (TestBar& bar : bars)
        bar.m_liveDrag = GetParam();
    const int sum = heightSum();
    const int first = bars[0].getSizeVert().cy;
    const int second = bars[1].getSizeVert().cy;
    const CPoint from = edgeBelow(0);
    dragEdge(from, CPoint(from.x, from.y - 30));
    EXPECT_EQ(bars[0].getSizeVert().cy, first - 30);
    EXPECT_EQ(bars[1].getSizeVert().cy, second + 30);
    EXPECT_EQ(heightSum(), sum);
    EXPECT_EQ(windowRect(bars[0]).Height(), first - 30);

    // Far beyond: the bars below give way down to their minimum, nearest
    // first, and the edge stops there.
    const CPoint again = edgeBelow(0);
    dragEdge(again, again + CPoint(0, 2000));
    EXPECT_EQ(bars[1].getSizeVert().cy, 32);
    EXPECT_EQ(bars[2].getSizeVert().cy, 32);
    EXPECT_EQ(heightSum(), sum);
    EXPECT_FALSE(bars[0].isDragging());

    // The row's inner edge: every bar of the row takes the new thickness.
    const int thickness = bars[0].getSizeVert().cx;
    const CRect r = windowRect(bars[1]);
    const CPoint inner(r.right - 2, r.CenterPoint().y);
    dragEdge(inner, inner + CPoint(40, 0));
    for (const TestBar& bar : bars)
        EXPECT_EQ(bar.getSizeVert().cx, thickness + 40);
    EXPECT_EQ(windowRect(bars[2]).Width(), thickness + 40);
}

INSTANTIATE_TEST_SUITE_P(LiveAndLine, EdgeDrag, ::testing::Bool());

TEST_F(SizingBars, TheDragLineIsInvertedAndErasedAndARightClickEndsTheDrag) {
    bars[0].m_liveDrag = FALSE;
    const int first = bars[0].getSizeVert().cy;
    const CPoint from = edgeBelow(0);
    mouse(from, platform::MouseAction::Move, platform::MouseButton::None);
    mouse(from, platform::MouseAction::Press);
    ASSERT_TRUE(bars[0].isDragging());
    mouse(from + CPoint(0, 20), platform::MouseAction::Move);
    // The line lies in the frame's window at the edge's new place.
    CRect frameRect = windowRect(frame);
    const CPoint onLine(from.x - frameRect.left, from.y + 20 - frameRect.top);
    HDC dc = ::GetWindowDC(frame.m_hWnd);
    const COLORREF during = ::GetPixel(dc, onLine.x, onLine.y);
    // A move the clamping maps to the same place changes nothing.
    mouse(from + CPoint(0, 20), platform::MouseAction::Move);
    EXPECT_EQ(::GetPixel(dc, onLine.x, onLine.y), during);
    // The right button ends the drag where it is.
    mouse(from + CPoint(0, 20), platform::MouseAction::Press, platform::MouseButton::Right);
    EXPECT_FALSE(bars[0].isDragging());
    EXPECT_NE(::GetPixel(dc, onLine.x, onLine.y), during);
    ::ReleaseDC(frame.m_hWnd, dc);
    mouse(from + CPoint(0, 20), platform::MouseAction::Release, platform::MouseButton::Right);
    mouse(from + CPoint(0, 20), platform::MouseAction::Release);
    settle();
    EXPECT_EQ(bars[0].getSizeVert().cy, first + 20);
}

TEST_F(SizingBars, FloatingBarsKeepTheirSizeAndTheirFrameIsSizedByItsBorder) {
    bars[2].m_sizeFloat = CSize(250, 180);
    frame.FloatControlBar(&bars[2], CPoint(300, 200));
    pump();
    ASSERT_TRUE(bars[2].IsFloating());
    EXPECT_TRUE(bars[2].isUndocked());
    CWnd* mini = bars[2].GetParentFrame();
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(windowRect(bars[2]).Size(), CSize(250, 180));
    CRect client;
    mini->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(250, 180));
    // Floating: no caption band, so no close button to hit.
    EXPECT_EQ(bars[2].getBarStyle() & CSizingControlBar::BarEdgeAll, 0u);
    const CRect button = moved(bars[2].getCloseButton().rect(), windowRect(bars[2]).TopLeft());
    EXPECT_EQ(bars[2].SendMessage(WM_NCHITTEST, 0, MAKELPARAM(button.left + 5, button.top + 5)), HTCLIENT);

    // Sizing the tool frame sizes the bar, never below 37 x 32.
    mini->SetWindowPos(nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(bars[2].getSizeFloat(), CSize(320, 240));
    mini->SetWindowPos(nullptr, 0, 0, 10, 5, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(bars[2].getSizeFloat(), CSize(37, 32));
    mini->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(37, 32));

    // Docked and floated again with a double click, it keeps that size.
    mini->SetWindowPos(nullptr, 0, 0, 260, 190, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    bars[2].m_pDockContext->ToggleDocking();
    pump();
    EXPECT_FALSE(bars[2].IsFloating());
    EXPECT_EQ(bars[2].m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);
    bars[2].m_pDockContext->ToggleDocking();
    pump();
    ASSERT_TRUE(bars[2].IsFloating());
    EXPECT_EQ(windowRect(bars[2]).Size(), CSize(260, 190));
    // The floating frames are what the application's idle pass visits
    // besides the main window.
    const std::vector<HWND> floating = frame.floatingFrames();
    ASSERT_EQ(floating.size(), 1u);
    EXPECT_EQ(floating[0], bars[2].GetParentFrame()->m_hWnd);
    frame.DockControlBar(&bars[2], AFX_IDW_DOCKBAR_LEFT);
}

TEST_F(SizingBars, TheCloseButtonHidesTheBarOnlyWhenReleasedOnIt) {
    // Docked on the left: the caption runs along the top, the button at
    // its right end.
    const CRect window = windowRect(bars[0]);
    const CRect button = moved(bars[0].getCloseButton().rect(), window.TopLeft());
    CRect client;
    bars[0].GetClientRect(&client);
    bars[0].ClientToScreen(&client);
    EXPECT_EQ(button.bottom + 2, client.top);
    EXPECT_GT(button.left, window.CenterPoint().x);
    const CPoint on = button.CenterPoint();
    EXPECT_EQ(bars[0].SendMessage(WM_NCHITTEST, 0, MAKELPARAM(on.x, on.y)), HTCLOSE);

    // Pressed on it and released elsewhere: still there.
    mouse(on, platform::MouseAction::Move, platform::MouseButton::None);
    mouse(on, platform::MouseAction::Press);
    // The idle pass shows the button pressed.
    bars[0].SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(bars[0].getCloseButton().pressed);
    mouse(client.CenterPoint(), platform::MouseAction::Move);
    mouse(client.CenterPoint(), platform::MouseAction::Release);
    EXPECT_TRUE(bars[0].IsVisible());

    mouse(on, platform::MouseAction::Move, platform::MouseButton::None);
    bars[0].SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(bars[0].getCloseButton().hovered);
    mouse(on, platform::MouseAction::Press);
    mouse(on, platform::MouseAction::Release);
    EXPECT_FALSE(bars[0].IsVisible());
    frame.ShowControlBar(&bars[0], TRUE, FALSE);
    EXPECT_TRUE(bars[0].IsVisible());
}

TEST_F(SizingBars, TheCaptionShowsTheTextAndFollowsTheFocus) {
    // A child that can take the focus.
    const HWND child = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, bars[1].m_hWnd,
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    const CRect window = windowRect(bars[1]);
    CRect client;
    bars[1].GetClientRect(&client);
    bars[1].ClientToScreen(&client);
    client.OffsetRect(-window.left, -window.top);
    // A pixel of the caption band near its left end, away from the text.
    const CPoint band(client.left + 1, client.top - 6);
    auto bandPixel = [&] {
        HDC dc = ::GetWindowDC(bars[1].m_hWnd);
        const COLORREF c = ::GetPixel(dc, band.x, band.y);
        ::ReleaseDC(bars[1].m_hWnd, dc);
        return c;
    };
    bars[1].SendMessage(WM_NCPAINT);
    EXPECT_EQ(bandPixel(), ::GetSysColor(COLOR_INACTIVECAPTION));
    ::SetFocus(child);
    bars[1].SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(bars[1].isCaptionActive());
    EXPECT_EQ(bandPixel(), ::GetSysColor(COLOR_ACTIVECAPTION));
    ::SetFocus(frame.m_hWnd);
    bars[1].SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(bars[1].isCaptionActive());

    // New text shows at once: the band changes where the text runs.
    HDC dc = ::GetWindowDC(bars[1].m_hWnd);
    std::vector<COLORREF> before;
    for (int x = client.left; x < client.left + 80; ++x)
        before.push_back(::GetPixel(dc, x, client.top - 6));
    bars[1].SetWindowText(L" WWWWWWWW");
    int changed = 0;
    for (int x = client.left; x < client.left + 80; ++x)
        changed += ::GetPixel(dc, x, client.top - 6) != before[std::size_t(x - client.left)] ? 1 : 0;
    ::ReleaseDC(bars[1].m_hWnd, dc);
    EXPECT_GT(changed, 0);
    EXPECT_TRUE(bars[1].getCaptionFontFace() == L"Tahoma" || bars[1].getCaptionFontFace() == L"Arial");
}

TEST_F(SizingBars, SizesAndLayoutRoundTripAndDamagedSizesAreHeldInBounds) {
    const CPoint from = edgeBelow(0);
    dragEdge(from, from + CPoint(0, 25));
    frame.ShowControlBar(&bars[1], FALSE, FALSE);
    settle();
    const CSize first = bars[0].getSizeVert();
    for (TestBar& bar : bars)
        bar.storeSizes(L"SizingTest");
    frame.SaveBarState(L"SizingTest");

    bars[0].m_sizeVert = CSize(60, 60);
    frame.ShowControlBar(&bars[1], TRUE, FALSE);
    frame.DockControlBar(&bars[0], AFX_IDW_DOCKBAR_TOP);
    for (TestBar& bar : bars)
        bar.restoreSizes(L"SizingTest");
    frame.LoadBarState(L"SizingTest");
    settle();
    EXPECT_EQ(bars[0].getSizeVert(), first);
    EXPECT_EQ(bars[0].m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(bars[1].IsVisible());
    EXPECT_EQ(bars[2].m_pDockBar, bars[0].m_pDockBar);

    // A stored 10 is read as the minimum, a negative one too; an absurd
    // size is held at the screen's; a missing entry leaves the size alone.
    const std::wstring section = std::wstring(CSizingControlBar::sectionName(L"Damaged", 1563).GetString());
    EXPECT_EQ(section, L"Damaged-SCBar-1563");
    platform::BarProfileSection::remove(section);
    {
        platform::BarProfileSection damaged(section, true);
        damaged.writeInt(L"sizeHorzCX", 10);
        damaged.writeInt(L"sizeHorzCY", -5);
        damaged.writeInt(L"sizeVertCX", 0x7FFFFFFF);
        damaged.writeInt(L"sizeVertCY", 0x7FFFFF00);
    }
    bars[2].m_sizeFloat = CSize(123, 77);
    bars[2].restoreSizes(L"Damaged");
    EXPECT_EQ(bars[2].getSizeHorz(), CSize(33, 32));
    EXPECT_EQ(bars[2].getSizeVert().cx, ::GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(bars[2].getSizeVert().cy, ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
    EXPECT_EQ(bars[2].getSizeFloat(), CSize(123, 77));
    // The row still fits its side.
    settle();
    const CRect dock = windowRect(*bars[0].m_pDockBar);
    EXPECT_LE(windowRect(bars[2]).bottom, dock.bottom + 2);
    EXPECT_LE(dock.Width(), windowRect(frame).Width());
}

} // namespace
