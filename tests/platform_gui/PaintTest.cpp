/*
 * Tests drawing on a window's backing image through the Win32 drawing and paint calls, reading
 * results back either from that image (clientPixel) or through GetPixel on a DC. Each test makes a
 * top-level window with createTopLevel and usually pumps once, so the window starts white. Tests
 * that watch paint messages install a handler with setHandler that takes the messages it wants and
 * returns false for the rest. In the message-order check, messagesOf reads the messages recorded
 * in log().
 */
#include "GuiTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// The colour of a client pixel in the window's backing image.
COLORREF clientPixel(HWND hwnd, int x, int y) {
    // The client origin in screen coordinates minus the window's top-left corner gives the client
    // area's offset inside the window image. For example, with the window at (0,0) and the client
    // origin at (3,25), client pixel (5,5) is image pixel (8,30).
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT window;
    GetWindowRect(hwnd, &window);
    const QRgb p = platform::windowImage(hwnd)->pixel(x + origin.x - window.left, y + origin.y - window.top);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// A painted, white 40 x 30 window.
HWND paintedWindow() {
    // Pumping lets the first erase and paint run, so the tests can count on a white client area.
    const HWND w = createTopLevel(0, 0, 40, 30);
    pump();
    return w;
}

// Calls clientPixel once for every pixel in width by height client coordinates, row by row, so the
// points come out in row order; the caller passes the client size.
std::vector<POINT> nonWhite(HWND hwnd, int width, int height) {
    std::vector<POINT> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (clientPixel(hwnd, x, y) != RGB(255, 255, 255))
                out.push_back(POINT{x, y});
    return out;
}

} // namespace

TEST(Paint, XorLineOutsidePaintAppearsAndASecondOneRemovesIt) {
    const HWND w = paintedWindow();
    ASSERT_EQ(clientPixel(w, 5, 5), RGB(255, 255, 255));  // erased with the class brush
    // The second pass XORs the same red line over the cyan one, which brings every pixel back to
    // white.
    for (int pass = 0; pass < 2; ++pass) {
        HDC dc = GetDC(w);
        ASSERT_NE(dc, nullptr);
        SetROP2(dc, R2_XORPEN);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 2, 3, nullptr);
        LineTo(dc, 12, 3);
        SelectObject(dc, old);
        DeleteObject(pen);
        EXPECT_EQ(ReleaseDC(w, dc), 1);
        if (pass == 0) {
            EXPECT_EQ(clientPixel(w, 2, 3), RGB(0, 255, 255));  // white xor red
            EXPECT_EQ(clientPixel(w, 11, 3), RGB(0, 255, 255));
            EXPECT_EQ(clientPixel(w, 12, 3), RGB(255, 255, 255));  // end point excluded
            // Ten pixels, x from 2 to 11 on row 3.
            EXPECT_EQ(nonWhite(w, 40, 30).size(), 10u);
        }
    }
    EXPECT_TRUE(nonWhite(w, 40, 30).empty());
}

TEST(Paint, LinesExcludeTheirEndPointInEveryDirection) {
    struct Case {
        POINT from, to;
        std::size_t pixels;
    };
    // Each line has 10 steps along its longer axis, so it lights 10 pixels, the end point left
    // out; (15,9) to (5,4) is x-major with 10 steps. A zero-length line lights nothing.
    const Case cases[] = {{{5, 5}, {15, 5}, 10}, {{15, 5}, {5, 5}, 10}, {{5, 5}, {5, 15}, 10},
                          {{5, 15}, {5, 5}, 10}, {{5, 5}, {15, 15}, 10}, {{15, 9}, {5, 4}, 10},
                          {{5, 5}, {5, 5}, 0}};
    for (const Case& c : cases) {
        const HWND w = paintedWindow();
        HDC dc = GetDC(w);
        MoveToEx(dc, c.from.x, c.from.y, nullptr);
        LineTo(dc, c.to.x, c.to.y);
        POINT now;
        GetCurrentPositionEx(dc, &now);
        ReleaseDC(w, dc);
        const auto pixels = nonWhite(w, 40, 30);
        EXPECT_EQ(pixels.size(), c.pixels) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        if (c.pixels) {
            EXPECT_EQ(clientPixel(w, c.from.x, c.from.y), RGB(0, 0, 0));
            EXPECT_EQ(clientPixel(w, c.to.x, c.to.y), RGB(255, 255, 255));
        }
        // The current position moves to the end point even when nothing was drawn.
        EXPECT_EQ(now.x, c.to.x);
        DestroyWindow(w);
    }
}

TEST(Paint, RectangleFillAndRasterOperations) {
    const HWND w = paintedWindow();
    HDC dc = GetDC(w);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, blue);
    // The rectangle covers x 2 to 5 and y 2 to 4, so (5,4) is on the outline and (6,4) is outside.
    Rectangle(dc, 2, 2, 6, 5);  // black outline, blue inside, right/bottom excluded
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 4), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 6, 4), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 0, 255));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 10, 10, 14, 14);  // without a pen one pixel smaller
    EXPECT_EQ(GetPixel(dc, 12, 12), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 13, 13), RGB(255, 255, 255));
    RECT r{20, 20, 23, 22};
    // Fills x 20 to 22 and y 20 to 21, with the right and bottom edges left out.
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(dc, 22, 21), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 23, 21), RGB(255, 255, 255));
    // Brushes given as a system colour index + 1.
    RECT face{30, 20, 31, 21};
    FillRect(dc, &face, reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1)));
    EXPECT_EQ(GetPixel(dc, 30, 20), GetSysColor(COLOR_BTNFACE));
    // Inverting the black fill turns it white.
    InvertRect(dc, &r);
    EXPECT_EQ(GetPixel(dc, 21, 21), RGB(255, 255, 255));
    // R2_NOT inverts what is already there and ignores the pen colour, so the white row becomes
    // black.
    SetROP2(dc, R2_NOT);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 0, 28, nullptr);
    LineTo(dc, 2, 28);
    EXPECT_EQ(GetPixel(dc, 1, 28), RGB(0, 0, 0));
    // SetPixel returns the colour it set, so (1,2,3) is expected back exactly.
    EXPECT_EQ(SetPixel(dc, 39, 29, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 39, 29), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 40, 29), CLR_INVALID);  // outside the client area
    // A brush still selected is deleted only when it is deselected.
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_EQ(GetObjectType(blue), DWORD(OBJ_BRUSH));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetObjectType(blue), 0u);
    ReleaseDC(w, dc);
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);  // a released DC is a stale handle
}

TEST(Paint, MemoryDcBlitsAndSavedStates) {
    const HWND w = paintedWindow();
    HDC screen = GetDC(w);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    RECT all{0, 0, 8, 8};
    FillRect(mem, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPixel(mem, 1, 1, RGB(200, 0, 0));
    HDC other = CreateCompatibleDC(screen);
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);  // in one DC at a time
    DeleteDC(other);

    // SaveDC returns the level that RestoreDC is later given.
    const int saved = SaveDC(mem);
    SetViewportOrgEx(mem, 2, 2, nullptr);
    SetTextColor(mem, RGB(9, 9, 9));
    SetPixel(mem, 0, 0, RGB(0, 200, 0));  // lands on device (2, 2)
    EXPECT_TRUE(RestoreDC(mem, saved));
    // Restoring brings back the DC's settings; the pixel drawn while the viewport was moved stays
    // in the bitmap.
    EXPECT_EQ(GetTextColor(mem), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 2, 2), RGB(0, 200, 0));
    EXPECT_FALSE(RestoreDC(mem, -1));  // nothing saved any more

    // The copy puts memory pixel (1,1) at (11,11) and the pixel at (2,2) at (12,12).
    ASSERT_TRUE(BitBlt(screen, 10, 10, 8, 8, mem, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(screen, 11, 11), RGB(200, 0, 0));
    EXPECT_EQ(GetPixel(screen, 12, 12), RGB(0, 200, 0));
    // XOR of a pixel with itself gives black, so (200,0,0) at (11,11) becomes (0,0,0).
    ASSERT_TRUE(BitBlt(screen, 10, 10, 8, 8, mem, 0, 0, SRCINVERT));
    EXPECT_EQ(GetPixel(screen, 11, 11), RGB(0, 0, 0));
    // Blitting within one surface reads the pixels as they were.
    ASSERT_TRUE(BitBlt(screen, 11, 10, 8, 8, screen, 10, 10, SRCCOPY));
    // (12,11) takes the old value of (11,11), which was black, and not the value already shifted
    // into (11,11).
    EXPECT_EQ(GetPixel(screen, 12, 11), RGB(0, 0, 0));

    BITMAP bm{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    SelectObject(mem, oldBitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(mem));
    // A second delete of the same DC fails.
    EXPECT_FALSE(DeleteDC(mem));
    ReleaseDC(w, screen);
}

TEST(Paint, PaintMessagesFollowTheUpdateRegion) {
    const HWND w = createTopLevel(0, 0, 40, 30);
    std::vector<RECT> painted;
    setHandler([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (h != w || m != WM_PAINT)
            return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        painted.push_back(ps.rcPaint);
        // Drawing everywhere touches only the update region.
        RECT all{0, 0, 40, 30};
        FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(h, &ps);
        *result = 0;
        return true;
    });
    pump();
    // The first pump delivers a single WM_PAINT covering the whole client area.
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].right, 40);
    RECT white{0, 0, 40, 30};
    HDC dc = GetDC(w);
    // The handler painted the window black, so it is whitened again to make the partial repaint
    // visible.
    FillRect(dc, &white, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(w, dc);

    // Clearing the log makes messagesOf see only the messages from here on.
    log().clear();
    RECT part{5, 5, 10, 8};
    InvalidateRect(w, &part, TRUE);
    PostMessageW(w, WM_USER, 0, 0);
    pump();
    // Posted messages come before WM_PAINT; the erase comes inside BeginPaint.
    EXPECT_EQ(messagesOf({WM_USER, WM_PAINT, WM_ERASEBKGND}, w),
              (std::vector<UINT>{WM_USER, WM_PAINT, WM_ERASEBKGND}));
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[1].left, 5);
    EXPECT_EQ(painted[1].bottom, 8);
    // The black fill is clipped to x 5 to 9 and y 5 to 7, so (10,5) stays white.
    EXPECT_EQ(clientPixel(w, 5, 5), RGB(0, 0, 0));
    EXPECT_EQ(clientPixel(w, 10, 5), RGB(255, 255, 255));

    // UpdateWindow paints at once; a validated window gets no WM_PAINT.
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(painted.size(), 3u);
    InvalidateRect(w, nullptr, FALSE);
    ValidateRect(w, nullptr);
    pump();
    EXPECT_EQ(painted.size(), 3u);

    // Hiding a child gives the parent the area it covered to repaint.
    const HWND child = createChild(w, 1, 4, 6, 10, 5);
    pump();
    painted.clear();
    ShowWindow(child, SW_HIDE);
    pump();
    // The one repaint covers (4,6) to (14,11), the area the child covered.
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].left, 4);
    EXPECT_EQ(painted[0].top, 6);
    EXPECT_EQ(painted[0].right, 14);
    EXPECT_EQ(painted[0].bottom, 11);
}

TEST(Paint, AHandlerThatValidatesWithoutBeginPaintGetsItsFrameButNoEndlessPaints) {
    const HWND w = createTopLevel(0, 0, 40, 30);
    int paints = 0;
    int framePaints = 0;
    setHandler([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* result) {
        // WM_NCPAINT is counted and then passed on by returning false, so the frame is still
        // drawn.
        if (h != w || (m != WM_PAINT && m != WM_NCPAINT))
            return false;
        if (m == WM_NCPAINT) {
            ++framePaints;
            return false;
        }
        ++paints;
        ValidateRect(h, nullptr);
        *result = 0;
        return true;
    });
    pump();
    paints = framePaints = 0;
    // A frame change invalidates the client area and the frame; the handler
    // validates the client area only.
    SetWindowPos(w, nullptr, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    MSG msg;
    int rounds = 0;
    // The loop stops after 100 rounds, so a window that keeps asking to be painted fails the test
    // instead of hanging it.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && ++rounds < 100)
        DispatchMessageW(&msg);
    EXPECT_LT(rounds, 100);
    EXPECT_EQ(paints, 1);
    EXPECT_GE(framePaints, 1);
}

TEST(Paint, AClientAreaMovedInsideItsWindowIsPaintedAgainWhole) {
    // The window's non-client band on top grows from 0 to 6 rows at the
    // frame change; the client's size changes, or not when the window
    // grows with it.
    const HWND w = createTopLevel(0, 0, 40, 30);
    int band = 0;
    setHandler([&](HWND h, UINT m, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (h != w || m != WM_NCCALCSIZE)
            return false;
        // A non-zero wParam means lParam points to NCCALCSIZE_PARAMS; otherwise it points to a
        // plain RECT.
        RECT* client = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                              : reinterpret_cast<RECT*>(lParam);
        client->top += band;
        *result = 0;
        return true;
    });
    pump();
    struct Case {
        int band;
        int height;
    };
    // {6,30} moves the client down and shrinks it; {0,30} moves it back; {6,36} grows the window
    // with the band, so the client keeps its size but still moves.
    for (const Case c : {Case{6, 30}, Case{0, 30}, Case{6, 36}}) {
        // Both values go into one trace number; for example, band 6 with height 36 gives 636.
        SCOPED_TRACE(c.band * 100 + c.height);
        // Validating first means the update region afterwards comes only from this SetWindowPos.
        ValidateRect(w, nullptr);
        band = c.band;
        SetWindowPos(w, nullptr, 0, 0, 40, c.height, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client, update;
        GetClientRect(w, &client);
        ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
        EXPECT_TRUE(EqualRect(&update, &client));
    }
    // Drains the paint messages left by the last case.
    pump();
}

TEST(Paint, TheWidgetShowsTheBackingImage) {
    const HWND w = paintedWindow();
    HDC dc = GetDC(w);
    RECT r{3, 4, 6, 7};
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    FillRect(dc, &r, green);
    DeleteObject(green);
    ReleaseDC(w, dc);
    QWidget* widget = platform::windowWidget(w);
    ASSERT_NE(widget, nullptr);
    const QImage shown = widget->grab().toImage();
    // (4,5) lies inside the green rectangle, x 3 to 5 and y 4 to 6; (7,5) lies outside it.
    EXPECT_EQ(shown.pixel(4, 5), qRgb(0, 128, 0));
    EXPECT_EQ(shown.pixel(7, 5), qRgb(255, 255, 255));
}

TEST(Paint, ScrollDcMovesPixelsAndReportsTheUncoveredPart) {
    const HWND w = paintedWindow();
    HDC dc = GetDC(w);
    SetPixel(dc, 5, 5, RGB(0, 0, 0));
    RECT area{0, 0, 40, 30};
    RECT update;
    // Scrolling 3 to the right moves (5,5) to (8,5) and uncovers the strip x 0 to 2 over the full
    // height, which is the reported update rectangle.
    ASSERT_TRUE(ScrollDC(dc, 3, 0, &area, &area, nullptr, &update));
    EXPECT_EQ(GetPixel(dc, 8, 5), RGB(0, 0, 0));
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.right, 3);
    EXPECT_EQ(update.bottom, 30);
    ReleaseDC(w, dc);
}

TEST(Paint, ShapesFillInsideAndOutlineOnce) {
    const HWND w = paintedWindow();
    HDC dc = GetDC(w);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, blue);
    Ellipse(dc, 0, 0, 11, 11);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));  // a corner stays outside
    EXPECT_EQ(GetPixel(dc, 5, 0), RGB(0, 0, 0));        // the outline at the top
    const POINT triangle[] = {{20, 2}, {30, 2}, {20, 12}};
    Polygon(dc, triangle, 3);
    EXPECT_EQ(GetPixel(dc, 22, 4), RGB(0, 0, 255));
    // (29,11) lies beyond the triangle's long edge from (30,2) to (20,12), so it stays white.
    EXPECT_EQ(GetPixel(dc, 29, 11), RGB(255, 255, 255));
    // With XOR, drawing a shape twice leaves nothing: no pixel is hit twice.
    SetROP2(dc, R2_XORPEN);
    RoundRect(dc, 12, 14, 30, 28, 6, 6);
    RoundRect(dc, 12, 14, 30, 28, 6, 6);
    // This checks every pixel of the round rectangle's bounding box.
    for (int y = 14; y < 28; ++y)
        for (int x = 12; x < 30; ++x)
            ASSERT_EQ(GetPixel(dc, x, y), RGB(255, 255, 255)) << x << "," << y;
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
    ReleaseDC(w, dc);
}

TEST(Paint, FocusRectangleIsDottedAndUndoesItself) {
    const HWND w = paintedWindow();
    HDC dc = GetDC(w);
    RECT r{2, 2, 12, 8};
    DrawFocusRect(dc, &r);
    // The frame is dotted: pixels alternate along the edge, starting with a set pixel at the
    // corner.
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 3, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));  // only the frame
    DrawFocusRect(dc, &r);
    ReleaseDC(w, dc);
    // The second DrawFocusRect has undone the first, so the whole client area is white again.
    EXPECT_TRUE(nonWhite(w, 40, 30).empty());
}
