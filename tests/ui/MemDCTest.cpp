/*
 * Checks the double-buffer DCs CMemHDC and CMemDC, and the lookup of image encoders by format
 * index. Each buffer is made over a window's DC and drawn into; its contents reach the window when
 * the buffer goes out of scope or is flushed, and tests read them back with clientPixel.
 * whiteChild gives each test a freshly painted white window, so any black or blue pixel must have
 * come from a buffer.
 */
#include "CMemDC.h"
#include "ImageEncoders.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

using uitest::clientPixel;

namespace {

// A child window with a white class background, painted once.
HWND whiteChild(int width, int height) {
    CWnd& parent = uitest::parentWindow();
    // The class brush is the white stock brush, and UpdateWindow paints it at once, so every pixel
    // reads white before any buffer copies.
    const HWND w = CreateWindowExW(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))),
                                   L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, parent, nullptr, nullptr, nullptr);
    UpdateWindow(w);
    return w;
}

} // namespace

TEST(MemHDC, ScrolledTargetGetsThePictureAtTheSameLogicalPlace) {
    const HWND w = whiteChild(40, 30);
    HDC target = GetDC(w);
    // With the origin at (-10, -5), logical (12, 7) lands on client (2, 2), and the buffer has to
    // keep that mapping.
    SetViewportOrgEx(target, -10, -5, nullptr);
    {
        Qz::CMemHDC buffer(target, false, true, false);
        ASSERT_NE(buffer.getDC(), nullptr);
        const RECT logical{12, 7, 14, 9};
        FillRect(buffer.getDC(), &logical, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // Drawing into the buffer alone leaves the window untouched.
        EXPECT_EQ(clientPixel(w, 2, 2), RGB(255, 255, 255));  // nothing before the copy
    }
    // The copy happens when the buffer is destroyed at the end of the scope.
    EXPECT_EQ(clientPixel(w, 2, 2), RGB(0, 0, 0));
    EXPECT_EQ(clientPixel(w, 3, 3), RGB(0, 0, 0));
    // (4, 4) is logical (14, 9), outside the filled rectangle because its right and bottom edges
    // are exclusive, yet it is black too: the unfilled part of the buffer is copied as well.
    EXPECT_EQ(clientPixel(w, 4, 4), RGB(0, 0, 0));  // the rest of the buffer: black, copied too
    ReleaseDC(w, target);
}

TEST(MemHDC, BackupRestoresTheBufferAndEmptyAreasCopyNothing) {
    const HWND w = whiteChild(20, 20);
    HDC target = GetDC(w);
    {
        Qz::CMemHDC buffer(target, false, true, true);
        const RECT all{0, 0, 20, 20};
        FillRect(buffer.getDC(), &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // flush copies the given area to the window and refills the buffer from the snapshot of
        // the white target.
        buffer.flush(CPoint(0, 0), CSize(20, 20));
        EXPECT_EQ(clientPixel(w, 5, 5), RGB(0, 0, 0));
        // The buffer starts again from the snapshot of the white target.
        EXPECT_EQ(GetPixel(buffer.getDC(), 5, 5), RGB(255, 255, 255));
        // After sync(true) the buffer reads black again, matching the window after the flush.
        buffer.sync(true);
        EXPECT_EQ(GetPixel(buffer.getDC(), 5, 5), RGB(0, 0, 0));
    }
    ReleaseDC(w, target);

    // A window of width 0 still gives a buffer with a DC.
    const HWND empty = whiteChild(0, 10);
    HDC dc = GetDC(empty);
    {
        Qz::CMemHDC buffer(dc, false, true, false);
        EXPECT_NE(buffer.getDC(), nullptr);
    }
    ReleaseDC(empty, dc);
    // A null target gives a null DC, and the buffer is destroyed without drawing.
    Qz::CMemHDC inert(nullptr, false, true, false);
    EXPECT_EQ(inert.getDC(), nullptr);
}

TEST(MemDC, DrawsThroughCdcAndReleasesItsHandle) {
    const HWND w = whiteChild(20, 20);
    CDC* target = CDC::FromHandle(GetDC(w));
    HDC memory = nullptr;
    {
        // CMemDC is a CDC, so drawing goes through CDC calls, and its handle is the buffer's own
        // DC.
        Qz::CMemDC dc(target, false, true, false);
        memory = dc.GetSafeHdc();
        ASSERT_EQ(memory, dc.getDC());
        dc.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 255));
    }
    EXPECT_EQ(clientPixel(w, 10, 10), RGB(0, 0, 255));
    // Once the buffer is destroyed, its memory DC no longer exists, and GetPixel on it returns
    // CLR_INVALID.
    EXPECT_EQ(GetPixel(memory, 0, 0), CLR_INVALID);  // the memory DC is gone
    ReleaseDC(w, target->GetSafeHdc());
    // Frees the temporary CDC wrapper made by FromHandle.
    CDC::DeleteTempMap();
}

TEST(ImageEncoders, FindsEncodersByFormatIndex) {
    CLSID id{};
    // Indices 0..3 find an encoder, while 4 and -1 return -1.
    EXPECT_EQ(findImageEncoder(4, &id), -1);
    EXPECT_EQ(findImageEncoder(-1, &id), -1);
    for (int format = 0; format < 4; ++format)
        EXPECT_GE(findImageEncoder(format, &id), 0) << format;
}
