/*
 * Checks the image windows: CImgWnd's fit-and-centre placement and striped background, CDib's
 * stretched drawing, CDrawImg's scrolling, right-button dragging and text items, CDrawCollection's
 * drawing order, and intersectWindowRect. Pictures are built with makeRamp, so every expected
 * pixel follows from its column through grey(). Windows are children of the shared test parent;
 * each check redraws at once with RedrawWindow and reads pixels back with clientPixel.
 */
#include "CDrawImg.h"
#include "CDrawText.h"
#include "CImgWnd.h"
#include "UiTestSupport.h"
#include "WindowRects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using uitest::clientPixel;

namespace {

// Makes an 8-bit grey slice whose top row is value (x + 10) mod 256 at
// column x and whose other rows are 0. The grey table maps value v to
// 255 * v / 256, so value 11 shows as 10.
void makeRamp(CDib& picture, int width, int height) {
    // An 8-bit picture of the given size.
    picture.create(CSize(width, height), 8);
    // DIB rows are padded to a multiple of 4 bytes: width 4 gives a stride of 4, width 5 gives 8.
    const int stride = (width + 3) / 4 * 4;
    // The rows are stored bottom-up, so the top row starts at byte (height - 1) * stride; for a 4
    // x 2 picture that is byte 4.
    for (int x = 0; x < width; ++x)
        picture.getBits()[std::size_t((height - 1) * stride + x)] = static_cast<BYTE>((x + 10) % 256);
}

// Integer arithmetic: grey(11) = 2805 / 256 = 10 and grey(10) = 2550 / 256 = 9.
BYTE grey(int value) {
    return static_cast<BYTE>(255 * value / 256);
}

// Client coordinates packed as a mouse message's lParam.
LPARAM at(int x, int y) {
    return MAKELPARAM(x, y);
}

} // namespace

// 512 x 256 in 200 x 200 scales by 200 / 512 to 200 x 100 and is centred vertically at top 50; 100
// x 100 in 300 x 200 doubles to 200 x 200 and starts at left 50; a picture of width 0 places to an
// empty rectangle.
TEST(ImgWnd, PlacementScalesToFitAndCentres) {
    struct Case {
        CSize picture, client;
        CRect expected;
    };
    const Case cases[] = {{{512, 256}, {200, 200}, {0, 50, 200, 150}},
                          {{100, 100}, {300, 200}, {50, 0, 250, 200}},
                          {{0, 10}, {300, 200}, {0, 0, 0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(CImgWnd::placement(c.picture, c.client), c.expected) << c.picture.cx;
}

// The expected rows repeat every 4 lines and differ only in green: row 0 is 5 darker, row 1 is 5
// lighter, and rows 2 and 3 are the plain background.
TEST(ImgWnd, PaintsStripesThenThePicture) {
    CImgWnd wnd;
    wnd.setBackgroundColour(RGB(10, 2, 30));
    ASSERT_TRUE(wnd.create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 42, 22), &uitest::parentWindow(), 5));
    wnd.RedrawWindow();
    // The green channel wraps: 2 - 5 is 253.
    const COLORREF rows[] = {RGB(10, 253, 30), RGB(10, 7, 30), RGB(10, 2, 30), RGB(10, 2, 30), RGB(10, 253, 30)};
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(clientPixel(wnd, 3, y), rows[y]) << y;

    // Writes the window's public image directly; the RedrawWindow that follows shows it.
    makeRamp(wnd.m_image, 4, 2);
    wnd.RedrawWindow();
    CRect client;
    wnd.GetClientRect(&client);
    // Uses the same placement function as the window to find the picture, and cell as the width of
    // one picture pixel, so the checked points fall inside column 1 of the top row (value 11) and
    // column 0 of the zero bottom row.
    const CRect placed = CImgWnd::placement(CSize(4, 2), client.Size());
    const int cell = placed.Width() / 4;
    EXPECT_EQ(clientPixel(wnd, placed.left + cell + 1, placed.top + 1), RGB(grey(11), grey(11), grey(11)));
    EXPECT_EQ(clientPixel(wnd, placed.left + 1, placed.bottom - 1), RGB(0, 0, 0));
}

// The slice's palette is the DC's while it is drawn, and the DC's own is
// back afterwards; the source area is stretched to the destination, and a
// source size of 0 stands for the whole image.
TEST(Dib, DrawsTheSourceAreaStretchedThroughItsPalette) {
    // A memory DC holding an 8 x 4, 32-bit bitmap serves as the target, so pixels can be read back
    // with GetPixel.
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(8, 4, 1, 32, nullptr));
    CBitmap* old = dc.SelectObject(&bitmap);
    // The palette selected before drawing; after the draw the same one has to be selected again.
    const HGDIOBJ before = GetCurrentObject(dc.GetSafeHdc(), OBJ_PAL);
    CDib picture;
    // A CDib that was never created returns false.
    EXPECT_FALSE(picture.draw(&dc, CPoint(0, 0), CSize(8, 4))) << "an empty slice draws nothing";
    makeRamp(picture, 4, 2);
    const auto pixel = [](int value) { return RGB(grey(value), grey(value), grey(value)); };

    // The whole slice, each pixel doubled both ways.
    EXPECT_TRUE(picture.draw(&dc, CPoint(0, 0), CSize(8, 4)));
    EXPECT_EQ(GetCurrentObject(dc.GetSafeHdc(), OBJ_PAL), before);
    EXPECT_EQ(GetStretchBltMode(dc.GetSafeHdc()), COLORONCOLOR);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(dc.GetPixel(x, 0), pixel(x / 2 + 10)) << x;
        EXPECT_EQ(dc.GetPixel(x, 3), RGB(0, 0, 0)) << x;
    }
    // Columns 2 and 3 of the top row (source y counts from the bottom row)
    // fill a 4 x 4 area; a height of 0 is the slice's height.
    EXPECT_TRUE(picture.draw(&dc, CPoint(0, 0), CSize(4, 4), CPoint(2, 0), CSize(2, 0)));
    EXPECT_EQ(dc.GetPixel(0, 0), pixel(12));
    EXPECT_EQ(dc.GetPixel(3, 1), pixel(13));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(0, 0, 0));
    // Column 4 still holds the previous draw's value, 4 / 2 + 10 = 12.
    EXPECT_EQ(dc.GetPixel(4, 0), pixel(12)) << "outside the destination: as before";
    dc.SelectObject(old);
}

// A CDrawImg whose picture is 700 pixels wider than its client area and 100 pixels high, so only
// the horizontal bar has a range.
class ScrollView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(view.create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &uitest::parentWindow(), 6));
        CRect client;
        view.GetClientRect(&client);
        width = client.Width();
        height = client.Height();
        makeRamp(view.image(), width + 700, 100);
        view.imageChanged();
    }
    // The width of a scroll bar's range, max minus min.
    int range(int bar) const {
        int min = -1, max = -1;
        view.GetScrollRange(bar, &min, &max);
        return max - min;
    }

    CDrawImg view;
    int width = 0;
    int height = 0;
};

TEST_F(ScrollView, ScrollRangesAndCentring) {
    // 700 extra pixels give a range of 699 and positions 0..699; the 100-pixel height fits, so
    // there is no vertical range and the picture is centred at (height - 100) / 2.
    EXPECT_EQ(range(SB_HORZ), 699);
    EXPECT_EQ(range(SB_VERT), 0);
    EXPECT_EQ(view.centringOffset(), CPoint(0, (height - 100) / 2));
    // A window wider than the picture drops the bar and centres it.
    const int frame = 300 - width;
    view.MoveWindow(0, 0, width + 700 + 200 + frame, 200);
    EXPECT_EQ(range(SB_HORZ), 0);
    EXPECT_EQ(view.centringOffset().x, 100);
    view.RedrawWindow();
    const int top = view.centringOffset().y;
    EXPECT_EQ(clientPixel(view, 100, top), RGB(grey(10), grey(10), grey(10)));
    // The stripes repeat every 4 rows, so the pixel left of the picture equals the stripe pixel at
    // row top % 4.
    EXPECT_EQ(clientPixel(view, 99, top), clientPixel(view, 99, top % 4));  // the stripes beside it
}

TEST_F(ScrollView, ScrollCodesMoveThePosition) {
    struct Case {
        UINT code;
        int pos;
        int expected;
    };
    // From position 100: a line moves by 1 and a page by 50; thumb codes take the position passed
    // in the message; SB_TOP and SB_BOTTOM go to 0 and 699; SB_ENDSCROLL leaves 100.
    const Case cases[] = {{SB_LINEUP, 0, 99},      {SB_LINEDOWN, 0, 101}, {SB_PAGEUP, 0, 50},
                          {SB_PAGEDOWN, 0, 150},   {SB_THUMBTRACK, 300, 300}, {SB_THUMBPOSITION, 5, 5},
                          {SB_TOP, 0, 0},          {SB_BOTTOM, 0, 699},   {SB_ENDSCROLL, 0, 100}};
    for (const Case& c : cases) {
        view.SetScrollPos(SB_HORZ, 100);
        view.SendMessage(WM_HSCROLL, MAKEWPARAM(c.code, c.pos), 0);
        EXPECT_EQ(view.GetScrollPos(SB_HORZ), c.expected) << c.code;
    }
    // Scrolling up from 0 stays at 0, clamped to the range.
    view.SetScrollPos(SB_HORZ, 0);
    view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
    EXPECT_EQ(view.GetScrollPos(SB_HORZ), 0);  // kept in range
    // The picture moves with the position, across the whole client area.
    view.SetScrollPos(SB_HORZ, 0);
    view.RedrawWindow();
    view.SetScrollPos(SB_HORZ, 20);
    view.RedrawWindow();
    const int top = view.centringOffset().y;
    EXPECT_EQ(clientPixel(view, 0, top), RGB(grey(30), grey(30), grey(30)));
    const BYTE last = grey((width - 1 + 20 + 10) % 256);
    EXPECT_EQ(clientPixel(view, width - 1, top), RGB(last, last, last));
}

// The picture follows the mouse: pressing at x 100 and moving to 80 scrolls to 20, and moving back
// to 90 scrolls to 10; releasing ends the drag and releases the capture.
TEST_F(ScrollView, RightButtonDragsThePicture) {
    const int y = view.centringOffset().y + 10;
    view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at(100, y));
    ASSERT_TRUE(view.dragging());
    EXPECT_EQ(GetCapture(), view.GetSafeHwnd());
    view.SendMessage(WM_MOUSEMOVE, MK_RBUTTON, at(80, y));
    EXPECT_EQ(view.GetScrollPos(SB_HORZ), 20);
    view.SendMessage(WM_MOUSEMOVE, MK_RBUTTON, at(90, y));
    EXPECT_EQ(view.GetScrollPos(SB_HORZ), 10);  // back towards the mouse
    view.SendMessage(WM_RBUTTONUP, 0, at(90, y));
    EXPECT_FALSE(view.dragging());
    EXPECT_EQ(GetCapture(), nullptr);

    // A press outside the picture, or on a picture that fits, starts nothing.
    view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at(100, 1));
    EXPECT_FALSE(view.dragging());
    // A 50 x 50 picture fits the window and has no scroll range, so a press on it starts no drag.
    makeRamp(view.image(), 50, 50);
    view.imageChanged();
    view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at(view.centringOffset().x + 5, view.centringOffset().y + 5));
    EXPECT_FALSE(view.dragging());
}

// Each press-and-release adds a CDrawText with the text "String" at the press point, even though
// the release is at (9, 61).
TEST_F(ScrollView, LeftClicksAddTextItems) {
    for (int i = 0; i < 2; ++i) {
        view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(5, 60));
        view.SendMessage(WM_LBUTTONUP, 0, at(9, 61));
    }
    ASSERT_EQ(view.overlays().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        auto* text = dynamic_cast<CDrawText*>(view.overlays().at(i));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->m_position, CPoint(5, 60));  // where the button went down
        EXPECT_EQ(*text->text(), L"String");
    }
    // A hit test at the item's position succeeds, while one pixel to the right already misses.
    EXPECT_TRUE(view.overlays().at(0)->hitTest(CPoint(5, 60)));
    EXPECT_FALSE(view.overlays().at(0)->hitTest(CPoint(6, 60)));
}

// A null item is not stored, so the size is 2, and drawAll calls the items in reverse order of
// adding.
TEST(DrawCollection, TheFirstItemAddedIsDrawnLast) {
    struct Recorder : CDrawItem {
        Recorder(std::vector<int>& order, int id) : CDrawItem(CPoint(0, 0)), order(order), id(id) {}
        void draw(HDC) override { order.push_back(id); }
        std::vector<int>& order;
        int id;
    };
    std::vector<int> order;
    CDrawCollection items;
    items.add(new Recorder(order, 1));
    items.add(nullptr);
    items.add(new Recorder(order, 2));
    items.drawAll(nullptr);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(items.size(), 2u);

    // An item made with a null text has no text value, and move adds its offsets: (1 + 2, 2 + 3).
    CDrawText text(CPoint(1, 2), nullptr);
    EXPECT_FALSE(text.text().has_value());
    text.move(2, 3);
    EXPECT_EQ(text.m_position, CPoint(3, 5));
}

// Expected: the child's rectangle (10, 10, 50, 30) shifted by the margins, with left 10 - 2 = 8
// and bottom 30 + 5 = 35, and the right side at the given size's 40.
TEST(WindowRects, ChildRectangleInsideTheParentsArea) {
    CWnd& parent = uitest::parentWindow();
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 30), &parent, 7));
    RECT out{};
    EXPECT_TRUE(intersectWindowRect(&child, &parent, CSize(40, 40), RECT{-2, 0, 0, 5}, out));
    EXPECT_EQ(CRect(out), CRect(8, 10, 40, 35));
    // A null parent, or a child window that was never created, gives false.
    EXPECT_FALSE(intersectWindowRect(&child, nullptr, CSize(40, 40), RECT{0, 0, 0, 0}, out));
    CWnd detached;
    EXPECT_FALSE(intersectWindowRect(&detached, &parent, CSize(40, 40), RECT{0, 0, 0, 0}, out));
    child.DestroyWindow();
}
