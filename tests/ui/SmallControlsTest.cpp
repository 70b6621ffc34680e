/*
 * Checks three small controls by what they paint and report. It covers a colour static's fill
 * before and after its colour is set, a slider's response to the mouse wheel as seen in the scroll
 * messages its parent receives, and a hyperlink's blue right-aligned text and hand cursor. Pixels
 * are read back with uitest::clientPixel after a synchronous paint. For the slider cases, hostProc
 * records the parent's WM_HSCROLL and WM_VSCROLL in the shared scrolls vector, which is cleared
 * before each wheel message.
 */
#include "CColorStatic.h"
#include "CHyperlink.h"
#include "CPreciseSlider.h"
#include "CursorApi.h"
#include "InputTranslation.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 100 x 30 client area, so (0, 0) and (99, 29) below are its opposite corners.
constexpr RECT kRect{10, 10, 110, 40};

TEST(ColorStatic, ShowsBlackUntilSetAndAColourSetBeforeItsWindowAtTheFirstPaint) {
    CColorStatic unset;
    ASSERT_TRUE(unset.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, kRect, &uitest::parentWindow(), 1));
    CColorStatic early;
    early.setColour(RGB(10, 200, 30));
    ASSERT_TRUE(early.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, {10, 50, 110, 80}, &uitest::parentWindow(), 2));
    // UpdateWindow paints both controls synchronously, so the pixel reads see each control's first
    // paint.
    UpdateWindow(unset);
    UpdateWindow(early);
    EXPECT_EQ(uitest::clientPixel(unset, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(uitest::clientPixel(unset, 99, 29), RGB(0, 0, 0));
    EXPECT_EQ(uitest::clientPixel(early, 50, 15), RGB(10, 200, 30));

    // UpdateWindow paints only an invalid area, so the new colour appears only if setColour
    // invalidated the control.
    unset.setColour(RGB(255, 128, 0));
    UpdateWindow(unset);
    EXPECT_EQ(uitest::clientPixel(unset, 99, 29), RGB(255, 128, 0));
}

// The parent's scroll messages from the slider: code (low word) and
// position (high word).
struct Scroll {
    UINT message;
    int code;
    int position;
    bool operator==(const Scroll&) const = default;
};
// Filled by hostProc and cleared before each wheel message, so each comparison sees only the
// reports caused by that one message.
std::vector<Scroll> scrolls;

LRESULT hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HSCROLL || message == WM_VSCROLL)
        scrolls.push_back({message, LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(PreciseSlider, TheWheelMovesOnePositionAndReportsItLikeALineStep) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = hostProc;
    wc.lpszClassName = L"SliderHost";
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(0, L"SliderHost", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                                nullptr, nullptr);
    // Wraps the raw host handle so it can serve as the slider's MFC parent.
    CWnd* hostWnd = CWnd::FromHandle(host);

    struct Case {
        DWORD style;
        int start;
        short delta;
        int position;                 // afterwards
        std::vector<Scroll> reported;
    };
    // With range 0 to 10 and line size 3, every case moves at most one position whatever the
    // delta: -360 from 10 gives 9 and -15 from 0 gives 1. A move blocked at an end of the range
    // reports nothing.
    const Case cases[] = {
        // Horizontal: away from the user (positive) goes right, code 0.
        {TBS_HORZ, 5, 120, 6, {{WM_HSCROLL, TB_LINEUP, 6}}},
        {TBS_HORZ, 5, -120, 4, {{WM_HSCROLL, TB_LINEDOWN, 4}}},
        {TBS_HORZ, 10, 120, 10, {}},  // at the maximum
        {TBS_HORZ, 10, -360, 9, {{WM_HSCROLL, TB_LINEDOWN, 9}}},
        {TBS_HORZ, 5, 0, 6, {{WM_HSCROLL, TB_LINEUP, 6}}},  // no delta: towards the maximum
        // Vertical: away from the user goes up, towards the minimum, code 0.
        {TBS_VERT, 0, 120, 0, {}},  // at the minimum
        {TBS_VERT, 5, 120, 4, {{WM_VSCROLL, TB_LINEUP, 4}}},
        {TBS_VERT, 0, -15, 1, {{WM_VSCROLL, TB_LINEDOWN, 1}}},
        {TBS_VERT, 10, -120, 10, {}},
    };
    for (const auto& c : cases) {
        CPreciseSlider slider;
        ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | c.style, {10, 10, 150, 150}, hostWnd, 3));
        slider.SetRange(0, 10);
        slider.SetLineSize(3);
        slider.SetPos(c.start);
        scrolls.clear();
        // The delta is cast to WORD so that a negative value fits the high word and reads back
        // negative.
        slider.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), 0);
        EXPECT_EQ(slider.GetPos(), c.position) << c.style << " " << c.start << " " << c.delta;
        EXPECT_EQ(scrolls, c.reported) << c.style << " " << c.start << " " << c.delta;
        slider.DestroyWindow();
    }

    // A real wheel notch through the queue: one position, not the line size.
    CPreciseSlider slider;
    // Without TBS_VERT the slider is horizontal, so one notch away from the user moves it from 2
    // to 3 with a TB_LINEUP report.
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, {10, 10, 150, 40}, hostWnd, 4));
    slider.SetRange(0, 10);
    slider.SetLineSize(3);
    slider.SetPos(2);
    slider.SetFocus();
    scrolls.clear();
    platform::wheelInput({50, 20}, 120, false);
    // Delivers the queued wheel input before the position and the reports are checked.
    uitest::pump();
    EXPECT_EQ(slider.GetPos(), 3);
    EXPECT_EQ(scrolls, (std::vector<Scroll>{{WM_HSCROLL, TB_LINEUP, 3}}));
    DestroyWindow(host);
}

TEST(Hyperlink, DrawsItsTextBlueAtTheRightAndAlwaysShowsTheHand) {
    // The empty text checks that nothing blue is drawn while the hand cursor still shows.
    for (const wchar_t* text : {L"www.example.org", L""}) {
        CHyperlink link;
        ASSERT_TRUE(link.Create(text, WS_CHILD | WS_VISIBLE, {10, 10, 210, 30}, &uitest::parentWindow(), 5));
        link.Invalidate();
        link.UpdateWindow();
        int blue = 0;
        // Starts at the client width, past any x scanned, so it changes only when a blue pixel is
        // found.
        int leftmost = 200;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 200; ++x) {
                const COLORREF p = uitest::clientPixel(link, x, y);
                if (GetBValue(p) > 180 && GetRValue(p) < 100 && GetGValue(p) < 100) {
                    ++blue;
                    leftmost = std::min(leftmost, x);
                }
            }
        }
        if (*text) {
            EXPECT_GT(blue, 20);
            // No blue pixel left of x = 61 across a 200-pixel width shows that the text sits at
            // the right.
            EXPECT_GT(leftmost, 60) << "right-aligned";
        } else {
            EXPECT_EQ(blue, 0);
        }

        EXPECT_EQ(link.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(15, 15)), LRESULT{HTCLIENT});
        // Starting from the arrow makes sure a hand seen afterwards was set by the control's
        // WM_SETCURSOR handling.
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        // A TRUE result means the control set the cursor itself.
        EXPECT_TRUE(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.GetSafeHwnd()),
                                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
        link.DestroyWindow();
    }
}

} // namespace
