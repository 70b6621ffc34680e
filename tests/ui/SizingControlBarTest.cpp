#include "BarProfile.h"
#include "CFrameWnd.h"
#include "CSizingControlBarG.h"
#include "InputTranslation.h"
#include "ScreenLayer.h"
#include "UiTestSupport.h"
#include "Win32.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace uitest;

namespace {

// A flat-caption bar whose sizing state the tests may set and read.
class TestBar : public CSizingControlBarCF {
public:
    using CSizingControlBar::kLeastViewRoom;
    using CSizingControlBar::m_liveDrag;
    using CSizingControlBar::m_minSizeVert;
    using CSizingControlBar::m_sizeFloat;
    using CSizingControlBar::m_sizeHorz;
    using CSizingControlBar::m_sizeVert;
    // The length the bar keeps while its row is shared, when set (as a
    // dialog's bar keeps its controls in sight).
    int least = 0;
    int minLength() const override { return least ? least : CSizingControlBarCF::minLength(); }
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
    // The bars of each row of the bar's dock bar, in order.
    static std::vector<std::vector<CControlBar*>> rows(const CDockBar& dock) {
        std::vector<std::vector<CControlBar*>> result(1);
        for (int i = 1; i < dock.m_arrBars.GetSize(); ++i) {
            if (!dock.m_arrBars[i])
                result.emplace_back();
            else if (isBarEntry(dock.m_arrBars[i]))
                result.back().push_back(static_cast<CControlBar*>(dock.m_arrBars[i]));
        }
        std::erase_if(result, [](const auto& row) { return row.empty(); });
        return result;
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

    // The same after another bar was shown where its length fitted: that
    // show holds nothing back the next time a bar joins the row (the
    // program shows its bars again at every load), so that the length a
    // bar keeps is the same however often it is hidden and shown.
    const CPoint edge = edgeBelow(0);
    dragEdge(edge, CPoint(edge.x, edge.y - 60));
    const int longer = bars[1].getSizeVert().cy;
    ASSERT_EQ(longer, kept + 60);
    frame.ShowControlBar(&bars[1], FALSE, FALSE);
    settle();
    frame.ShowControlBar(&bars[0], TRUE, FALSE);
    frame.ShowControlBar(&bars[2], TRUE, FALSE);
    settle();
    frame.ShowControlBar(&bars[1], TRUE, FALSE);
    settle();
    EXPECT_EQ(bars[1].getSizeVert().cy, longer);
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

// Whether the screen shows another colour than before at the point or its
// right neighbour (a halftone line inverts every other pixel).
bool screenChangedAt(HDC screen, CPoint p, const std::array<COLORREF, 2>& before) {
    return ::GetPixel(screen, p.x, p.y) != before[0] || ::GetPixel(screen, p.x + 1, p.y) != before[1];
}

TEST_F(SizingBars, TheDragLineIsInvertedOverTheBarsAndErasedAndARightClickEndsTheDrag) {
    bars[0].m_liveDrag = FALSE;
    const int first = bars[0].getSizeVert().cy;
    const CPoint from = edgeBelow(0);
    // The line's new place lies over the second bar, a child of the frame.
    const CPoint onLine = from + CPoint(0, 20);
    ASSERT_TRUE(windowRect(bars[1]).PtInRect(onLine));
    HDC screen = ::GetDC(nullptr);
    const std::array<COLORREF, 2> plain{::GetPixel(screen, onLine.x, onLine.y),
                                        ::GetPixel(screen, onLine.x + 1, onLine.y)};
    mouse(from, platform::MouseAction::Move, platform::MouseButton::None);
    mouse(from, platform::MouseAction::Press);
    ASSERT_TRUE(bars[0].isDragging());
    mouse(onLine, platform::MouseAction::Move);
    EXPECT_TRUE(screenChangedAt(screen, onLine, plain));
    EXPECT_TRUE(platform::screenLayerShown().contains(QPoint(onLine.x, onLine.y)));
    // A move the clamping maps to the same place changes nothing.
    const std::array<COLORREF, 2> during{::GetPixel(screen, onLine.x, onLine.y),
                                         ::GetPixel(screen, onLine.x + 1, onLine.y)};
    mouse(onLine, platform::MouseAction::Move);
    EXPECT_FALSE(screenChangedAt(screen, onLine, during));
    // The right button ends the drag where it is, and the line goes.
    mouse(onLine, platform::MouseAction::Press, platform::MouseButton::Right);
    EXPECT_FALSE(bars[0].isDragging());
    EXPECT_TRUE(platform::screenLayerShown().isEmpty());
    EXPECT_FALSE(screenChangedAt(screen, onLine, plain));
    ::ReleaseDC(nullptr, screen);
    mouse(onLine, platform::MouseAction::Release, platform::MouseButton::Right);
    mouse(onLine, platform::MouseAction::Release);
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

    // Its own border and caption lie around the bar.
    EXPECT_EQ(windowRect(*mini), CMiniDockFrameWnd::frameAround(windowRect(bars[2])));
    const auto frameSized = [&](int cx, int cy) {
        const CSize outer = CMiniDockFrameWnd::frameAround(CRect(0, 0, cx, cy)).Size();
        mini->SetWindowPos(nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // Sizing the tool frame sizes the bar, never below 37 x 32.
    frameSized(320, 240);
    EXPECT_EQ(bars[2].getSizeFloat(), CSize(320, 240));
    frameSized(2, 1);
    EXPECT_EQ(bars[2].getSizeFloat(), CSize(37, 32));
    mini->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(37, 32));

    // Docked and floated again with a double click, it keeps that size.
    frameSized(260, 190);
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

TEST_F(SizingBars, AFloatingBarClosedByItsFrameComesBackWhereItWasAndAsLarge) {
    bars[2].m_sizeFloat = CSize(250, 180);
    frame.FloatControlBar(&bars[2], CPoint(300, 200));
    pump();
    CWnd* mini = bars[2].GetParentFrame();
    ASSERT_NE(mini, nullptr);
    const CRect shown = windowRect(*mini);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        mini->SendMessage(WM_CLOSE);
        pump();
        EXPECT_FALSE(bars[2].IsVisible());
        EXPECT_FALSE(mini->IsWindowVisible());
        // Hidden, the frame keeps its size: shown again, the desktop never
        // sees it at another.
        EXPECT_EQ(windowRect(*mini), shown);
        frame.ShowControlBar(&bars[2], TRUE, FALSE);
        pump();
        ASSERT_EQ(bars[2].GetParentFrame(), mini);
        EXPECT_TRUE(mini->IsWindowVisible());
        EXPECT_EQ(windowRect(*mini), shown);
        EXPECT_EQ(windowRect(bars[2]).Size(), CSize(250, 180));
        EXPECT_EQ(bars[2].getSizeFloat(), CSize(250, 180));
    }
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

// Bars whose least lengths do not fit their column go on in a second one
// for as long as the room lacks: a taller frame or a hidden bar brings the
// one column back, and the saved state keeps that one column, so that a
// break made at a smaller size never outlives it.
TEST_F(SizingBars, ARowWithoutRoomForItsBarsWrapsOnlyWhileTheRoomLacks) {
    for (TestBar& bar : bars)
        bar.m_minSizeVert = CSize(33, 200);
    settle();
    CDockBar& dock = *bars[0].m_pDockBar;
    using Rows = std::vector<std::vector<CControlBar*>>;
    const Rows wrapped{{&bars[0], &bars[1]}, {&bars[2]}};
    const Rows one{{&bars[0], &bars[1], &bars[2]}};
    const auto resize = [&](int height) {
        frame.SetWindowPos(nullptr, 0, 0, 700, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        settle();
    };
    const auto wholeInColumns = [&](const char* when) {
        const CRect side = windowRect(dock);
        for (const TestBar& bar : bars) {
            if (!bar.IsVisible())
                continue;
            const CRect r = windowRect(bar);
            EXPECT_GE(r.Height(), 200) << when;
            EXPECT_LE(r.bottom, side.bottom + 2) << when;
            EXPECT_GE(r.top, side.top - 2) << when;
        }
    };
    EXPECT_EQ(rows(dock), wrapped);
    wholeInColumns("at 500");
    EXPECT_GT(windowRect(bars[2]).left, windowRect(bars[0]).left);

    for (const int height : {700, 500, 700}) {
        resize(height);
        EXPECT_EQ(rows(dock), height == 700 ? one : wrapped) << height;
        wholeInColumns(height == 700 ? "at 700" : "at 500 again");
    }
    resize(500);
    frame.ShowControlBar(&bars[0], FALSE, FALSE);
    settle();
    EXPECT_EQ(rows(dock), one);
    wholeInColumns("with one bar hidden");
    frame.ShowControlBar(&bars[0], TRUE, FALSE);
    settle();
    EXPECT_EQ(rows(dock), wrapped);

    // Saved while wrapped, the state holds one column in its order: a
    // frame with room shows it so, a short one wraps it again.
    frame.SaveBarState(L"WrapTest");
    for (const int height : {700, 500}) {
        frame.DockControlBar(&bars[0], AFX_IDW_DOCKBAR_TOP);
        resize(height);
        frame.LoadBarState(L"WrapTest");
        settle();
        ASSERT_EQ(bars[0].m_pDockBar, &dock);
        EXPECT_EQ(rows(dock), height == 700 ? one : wrapped) << height;
    }
}

// A second column that would leave the view next to no room is not taken:
// the column stays whole and its last bar shows only its upper part. A
// second column the user made stays, however narrow the frame.
TEST_F(SizingBars, ARowStaysWholeWhenABreakWouldLeaveTheViewNoRoom) {
    for (TestBar& bar : bars)
        bar.least = 200;
    CDockBar& dock = *bars[0].m_pDockBar;
    using Rows = std::vector<std::vector<CControlBar*>>;
    const Rows one{{&bars[0], &bars[1], &bars[2]}};
    const auto resize = [&](int width) {
        frame.SetWindowPos(nullptr, 0, 0, width, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        settle();
    };
    for (const int width : {440, 700, 440}) {
        resize(width);
        if (width == 700) {
            EXPECT_EQ(rows(dock), (Rows{{&bars[0], &bars[1]}, {&bars[2]}}));
            continue;
        }
        EXPECT_EQ(rows(dock), one) << width;
        const CRect side = windowRect(dock);
        EXPECT_GE(windowRect(bars[0]).Height(), 200);
        EXPECT_GE(windowRect(bars[1]).Height(), 200);
        EXPECT_GE(windowRect(bars[2]).Height(), 32);
        EXPECT_LT(windowRect(bars[2]).Height(), 200);
        EXPECT_LE(windowRect(bars[2]).bottom, side.bottom + 2);
        EXPECT_GE(windowRect(*frame.GetDlgItem(AFX_IDW_PANE_FIRST)).Width(), TestBar::kLeastViewRoom - 40);
    }

    CRect right = windowRect(bars[0]);
    right.OffsetRect(right.Width() + 20, 0);
    frame.DockControlBar(&bars[2], AFX_IDW_DOCKBAR_LEFT, &right);
    settle();
    const Rows own{{&bars[0], &bars[1]}, {&bars[2]}};
    EXPECT_EQ(rows(dock), own);
    resize(300);
    EXPECT_EQ(rows(dock), own);
}

// A bar floated out of a row broken for lack of room, and toggled back,
// returns into the user's row (broken again while the room lacks), and
// the saved state keeps that one row; a bar docked elsewhere leaves no
// place behind.
TEST_F(SizingBars, ABarToggledBackFromFloatingReturnsToTheRowItLeft) {
    for (TestBar& bar : bars)
        bar.least = 200;
    settle();
    CDockBar& dock = *bars[0].m_pDockBar;
    using Rows = std::vector<std::vector<CControlBar*>>;
    const Rows wrapped{{&bars[0], &bars[1]}, {&bars[2]}};
    ASSERT_EQ(rows(dock), wrapped);
    bars[2].m_pDockContext->ToggleDocking();
    settle();
    ASSERT_TRUE(bars[2].IsFloating());
    EXPECT_EQ(rows(dock), (Rows{{&bars[0], &bars[1]}}));
    bars[2].m_pDockContext->ToggleDocking();
    settle();
    ASSERT_EQ(bars[2].m_pDockBar, &dock);
    EXPECT_EQ(rows(dock), wrapped);

    frame.SaveBarState(L"ToggleTest");
    frame.SetWindowPos(nullptr, 0, 0, 700, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame.LoadBarState(L"ToggleTest");
    settle();
    EXPECT_EQ(rows(dock), (Rows{{&bars[0], &bars[1], &bars[2]}}));

    bars[2].m_pDockContext->ToggleDocking();
    EXPECT_TRUE(dock.holdsPlaceHolder(&bars[2]));
    frame.DockControlBar(&bars[2], AFX_IDW_DOCKBAR_TOP);
    EXPECT_FALSE(dock.holdsPlaceHolder(&bars[2]));
}

// ---- dragging whole bars ----

// Steps run from a timer while the bar's drag loop runs, each once it
// reports that it is done; input goes through the layer's entry points, as
// a user's would, and reaches the loop as messages.
struct DragSteps {
    std::vector<std::function<bool()>> steps;
    std::size_t next = 0;
    QElapsedTimer since;
};
DragSteps* dragSteps = nullptr;

void stepTick(HWND, UINT, UINT_PTR, DWORD) {
    if (!dragSteps || dragSteps->next >= dragSteps->steps.size())
        return;
    if (dragSteps->steps[dragSteps->next]()) {
        ++dragSteps->next;
        dragSteps->since.restart();
    } else if (dragSteps->since.elapsed() > 30000) {
        ADD_FAILURE() << "drag step " << dragSteps->next << " waited in vain";
        dragSteps->next = dragSteps->steps.size();
        platform::keyInput(VK_ESCAPE, true, false);
    }
}

std::function<bool()> moveTo(CPoint p) {
    return [p] {
        platform::mouseInput(p, platform::MouseAction::Move, platform::MouseButton::Left);
        return true;
    };
}

std::function<bool()> key(UINT vk, bool down) {
    return [vk, down] {
        platform::keyInput(vk, down, false);
        return true;
    };
}

std::function<bool()> releaseAt(CPoint p) {
    return [p] {
        platform::mouseInput(p, platform::MouseAction::Release, platform::MouseButton::Left);
        return true;
    };
}

struct BarDrags : SizingBars {
    // Presses on the bar at a point (its middle unless given), then runs the
    // steps while the drag loop runs.
    void drag(CWnd& bar, std::vector<std::function<bool()>> steps, CPoint at = CPoint(-1, -1)) {
        if (at == CPoint(-1, -1))
            at = windowRect(bar).CenterPoint();
        DragSteps run{std::move(steps), 0, {}};
        run.since.start();
        dragSteps = &run;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, stepTick);
        mouse(at, platform::MouseAction::Move, platform::MouseButton::None);
        mouse(at, platform::MouseAction::Press);
        ::KillTimer(nullptr, timer);
        dragSteps = nullptr;
        EXPECT_EQ(run.next, run.steps.size()) << "the drag ended before every step ran";
        settle();
    }
    CDockContext& context(TestBar& bar) { return *bar.m_pDockContext; }
    CRect client() const {
        CRect r;
        frame.GetClientRect(&r);
        frame.ClientToScreen(&r);
        return r;
    }
    UINT side(const TestBar& bar) const {
        return bar.m_pDockBar ? static_cast<UINT>(bar.m_pDockBar->GetDlgCtrlID()) : 0;
    }
};

TEST_F(BarDrags, ABarDragsToAnotherSideToFloatAndBackWithItsOutlineOnTheScreen) {
    TestBar& bar = bars[1];
    CDockContext& dock = context(bar);
    const CPoint top(client().CenterPoint().x, client().top + 3);
    const CPoint middle = client().CenterPoint() + CPoint(60, 0);
    bool sawDocked = false, sawCtrl = false, sawFloat = false;
    drag(bar, {moveTo(top),
               [&] {
                   // Over the top side: the thin outline of the bar docked
                   // along it, drawn above every window.
                   sawDocked = dock.m_bDragging && !dock.m_bDitherLast && dock.m_rectLast == dock.m_rectDragHorz &&
                               dock.m_rectLast.PtInRect(top) &&
                               platform::screenLayerShown().contains(QPoint(dock.m_rectLast.left, top.y));
                   return true;
               },
               key(VK_CONTROL, true),
               [&] {
                   // Ctrl keeps it from docking: the thick floating outline.
                   sawCtrl = dock.m_bDitherLast && dock.m_rectLast == dock.m_rectFrameDragHorz;
                   return true;
               },
               key(VK_CONTROL, false), moveTo(top), releaseAt(top)});
    EXPECT_TRUE(sawDocked);
    EXPECT_TRUE(sawCtrl);
    EXPECT_FALSE(dock.m_bDragging);
    EXPECT_TRUE(platform::screenLayerShown().isEmpty()) << "the outline is gone";
    EXPECT_EQ(side(bar), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
    EXPECT_TRUE(bar.isDockedHorizontally());
    EXPECT_TRUE(bars[0].IsVisible() && bars[2].IsVisible());

    // Away from every side it floats, its tool frame where the outline was.
    CRect dropped;
    drag(bar, {moveTo(middle),
               [&] {
                   sawFloat = dock.m_bDitherLast;
                   dropped = dock.m_rectLast;
                   return true;
               },
               releaseAt(middle)});
    EXPECT_TRUE(sawFloat);
    ASSERT_TRUE(bar.IsFloating());
    EXPECT_EQ(windowRect(*CWnd::FromHandle(::GetParent(bar.m_pDockBar->m_hWnd))).TopLeft(), dropped.TopLeft());

    // And back into the left column, below the first bar.
    const CRect first = windowRect(bars[0]);
    const CPoint below(first.CenterPoint().x, first.bottom - 10);
    drag(bar, {moveTo(below), releaseAt(below)});
    EXPECT_EQ(side(bar), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
    const auto column = rows(*bar.m_pDockBar);
    ASSERT_EQ(column.size(), 1u);
    EXPECT_EQ(column[0], (std::vector<CControlBar*>{&bars[0], &bar, &bars[2]}));
}

TEST_F(BarDrags, BarsReorderInTheirRowAndMakeNewRowsBetweenRows) {
    CDockBar& left = *bars[0].m_pDockBar;
    // The last bar dragged up over the first goes before it.
    const CRect first = windowRect(bars[0]);
    const CPoint over(first.CenterPoint().x, first.top + 20);
    drag(bars[2], {moveTo(over), releaseAt(over)});
    ASSERT_EQ(rows(left).size(), 1u);
    EXPECT_EQ(rows(left)[0], (std::vector<CControlBar*>{&bars[2], &bars[0], &bars[1]}));
    EXPECT_LT(windowRect(bars[2]).top, windowRect(bars[0]).top);
    EXPECT_LT(windowRect(bars[0]).top, windowRect(bars[1]).top);

    // Dropped on the column's inner boundary: a new row after it.
    CRect column = windowRect(bars[1]);
    const CPoint after(column.right - 4, column.CenterPoint().y);
    drag(bars[1], {moveTo(after), releaseAt(after)});
    auto now = rows(left);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0], (std::vector<CControlBar*>{&bars[2], &bars[0]}));
    EXPECT_EQ(now[1], (std::vector<CControlBar*>{&bars[1]}));
    EXPECT_GE(windowRect(bars[1]).left, windowRect(bars[0]).right - 4);

    // On the outer boundary of the first row: a new row before it.
    column = windowRect(bars[0]);
    const CPoint before(column.left + 3, column.CenterPoint().y);
    drag(bars[0], {moveTo(before), releaseAt(before)});
    now = rows(left);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0], (std::vector<CControlBar*>{&bars[0]}));
    EXPECT_EQ(now[1], (std::vector<CControlBar*>{&bars[2]}));
    EXPECT_EQ(now[2], (std::vector<CControlBar*>{&bars[1]}));

    // Esc cancels a drag: nothing moves.
    const CRect kept = windowRect(bars[2]);
    drag(bars[2], {moveTo(client().CenterPoint()), key(VK_ESCAPE, true)});
    EXPECT_EQ(windowRect(bars[2]), kept);
    EXPECT_TRUE(platform::screenLayerShown().isEmpty());
}

// The floating tool frame's caption, border and close button are its own.
TEST_F(BarDrags, TheToolFramesCaptionDocksTheBarAgainAndItsBorderSizesIt) {
    TestBar& bar = bars[1];
    frame.FloatControlBar(&bar, client().CenterPoint());
    settle();
    ASSERT_TRUE(bar.IsFloating());
    const auto toolFrame = [&] { return bar.GetParentFrame(); };
    const CRect outer = windowRect(*toolFrame());
    const CPoint caption(outer.left + 20, outer.top + ::GetSystemMetrics(SM_CXFRAME) + 4);
    const CPoint rightBorder(outer.right - 1, outer.CenterPoint().y);
    const CPoint close = moved(static_cast<CMiniDockFrameWnd*>(toolFrame())->closeButtonRect(), outer.TopLeft())
                             .CenterPoint();
    const auto hit = [&](CPoint p) { return toolFrame()->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)); };
    EXPECT_EQ(hit(caption), HTCAPTION);
    EXPECT_EQ(hit(rightBorder), HTRIGHT);
    EXPECT_EQ(hit(close), HTCLOSE);
    EXPECT_EQ(hit(outer.CenterPoint() + CPoint(0, 10)), HTCLIENT);

    // The right border, dragged 40 pixels out, widens the bar by as much.
    const int width = bar.getSizeFloat().cx;
    drag(*toolFrame(), {moveTo(rightBorder + CPoint(40, 0)), releaseAt(rightBorder + CPoint(40, 0))}, rightBorder);
    EXPECT_EQ(bar.getSizeFloat().cx, width + 40);
    EXPECT_EQ(windowRect(*toolFrame()).left, outer.left);

    // The caption dragged into the left column docks the bar there again.
    const CRect first = windowRect(bars[0]);
    const CPoint below(first.CenterPoint().x, first.bottom - 10);
    drag(*toolFrame(), {moveTo(below), releaseAt(below)}, caption);
    ASSERT_EQ(side(bar), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(frame.floatingFrames().size(), 0u);

    // Floating again, a double click on the caption docks it; the close
    // button, pressed and released on it, hides the bar.
    bar.m_pDockContext->ToggleDocking();
    settle();
    ASSERT_TRUE(bar.IsFloating());
    const CRect again = windowRect(*toolFrame());
    const CPoint caption2(again.left + 20, again.top + ::GetSystemMetrics(SM_CXFRAME) + 4);
    drag(*toolFrame(), {releaseAt(caption2)}, caption2);
    mouse(caption2, platform::MouseAction::Press);
    mouse(caption2, platform::MouseAction::Release);
    settle();
    EXPECT_EQ(side(bar), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
    bar.m_pDockContext->ToggleDocking();
    settle();
    ASSERT_TRUE(bar.IsFloating());
    const CPoint close2 = moved(static_cast<CMiniDockFrameWnd*>(toolFrame())->closeButtonRect(),
                                windowRect(*toolFrame()).TopLeft())
                              .CenterPoint();
    drag(*toolFrame(), {releaseAt(close2)}, close2);
    EXPECT_FALSE(bar.IsVisible());
}

TEST_F(BarDrags, BarsThatFloatTogetherShareAToolFrame) {
    for (TestBar* bar : {&bars[1], &bars[2]})
        bar->SetBarStyle(bar->GetBarStyle() | CBRS_FLOAT_MULTI);
    frame.FloatControlBar(&bars[1], client().CenterPoint(), CBRS_ALIGN_TOP);
    settle();
    ASSERT_TRUE(bars[1].IsFloating());
    CDockBar* shared = bars[1].m_pDockBar;
    const HWND toolFrame = ::GetParent(shared->m_hWnd);

    // A bar like it joins the frame; the frame holds both.
    const CPoint onFrame = windowRect(bars[1]).CenterPoint();
    drag(bars[2], {moveTo(onFrame), releaseAt(onFrame)});
    ASSERT_EQ(bars[2].m_pDockBar, shared);
    EXPECT_EQ(shared->GetDockedCount(), 2);
    CRect holder;
    ::GetWindowRect(toolFrame, &holder);
    for (TestBar* bar : {&bars[1], &bars[2]}) {
        const CRect r = windowRect(*bar);
        CRect common;
        EXPECT_TRUE(common.IntersectRect(&holder, &r) && common == r);
    }
    // A bar without the style floats on its own.
    drag(bars[0], {moveTo(windowRect(bars[1]).CenterPoint()), releaseAt(windowRect(bars[1]).CenterPoint())});
    EXPECT_TRUE(bars[0].IsFloating());
    EXPECT_NE(bars[0].m_pDockBar, shared);
    // One of the two leaves for a frame of its own; the other stays.
    const CPoint away = holder.BottomRight() + CPoint(80, 40);
    drag(bars[2], {moveTo(away), releaseAt(away)});
    EXPECT_TRUE(bars[2].IsFloating());
    EXPECT_NE(bars[2].m_pDockBar, shared);
    EXPECT_EQ(bars[1].m_pDockBar, shared);
    EXPECT_TRUE(::IsWindow(toolFrame));
}

} // namespace
