/*
 * Tests CBitmapEx, which makes a bitmap on a white fill from a toolbar button's image, an
 * image-list entry or an icon, at the image's own size or stretched to a target. Each test gets a
 * frame with one toolbar of two 16 x 15 images, set as the CWinApp's main window, because the
 * conversions fail without one. Probe selects the result into a memory DC to read its size and
 * pixels.
 */
#include "CBitmapEx.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CImageList.h"
#include "CToolBar.h"
#include "CWinApp.h"
#include "GdiApi.h"
#include "IconApi.h"
#include "UiTestSupport.h"
#include "WinStyles.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kOpen = 57601;
constexpr UINT kSave = 32772;
constexpr UINT kNoButton = 32999;
constexpr UINT kBarId = 9520;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kGreen = RGB(0, 180, 0);

// The size of a bitmap and its pixel at (x, y).
struct Probe {
    // A null or unreadable bitmap leaves size at 0 x 0, and a null one is not selected into the
    // DC.
    explicit Probe(CBitmap& bitmap) {
        BITMAP bm{};
        if (bitmap.GetSafeHandle() && bitmap.GetBitmap(&bm))
            size = CSize(bm.bmWidth, bm.bmHeight);
        m_dc.CreateCompatibleDC(nullptr);
        if (bitmap.GetSafeHandle())
            m_old = m_dc.SelectObject(&bitmap);
    }
    // The DC's previous bitmap goes back before the DC is destroyed, so the probed bitmap is
    // released from it.
    ~Probe() {
        if (m_old)
            m_dc.SelectObject(m_old);
    }
    COLORREF at(int x, int y) { return m_dc.GetPixel(x, y); }
    CSize size{0, 0};

private:
    CDC m_dc;
    CBitmap* m_old = nullptr;
};

class CBitmapExTest : public ::testing::Test {
protected:
    // Constructed before the frame, which SetUp makes its main window.
    CWinApp app{L"BitmapExTest"};
    // Frames delete themselves when their window goes.
    CFrameWnd& frame = *new CFrameWnd;
    CToolBar toolBar;

    void SetUp() override {
        static const bool registered = [] {
            // 16 x 15 images, light grey (transparent) round a coloured square.
            uitest::registerToolbarResource(kBarId, {16, 15}, {kOpen, kSave}, {kRed, kGreen});
            return true;
        }();
        ASSERT_TRUE(registered);
        ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), L"Frame", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300,
                                   nullptr, nullptr));
        // The conversions take their reference device context from the main window; the last test
        // clears it to make them fail.
        app.m_pMainWnd = &frame;
        ASSERT_TRUE(toolBar.CreateEx(&frame));
        ASSERT_TRUE(toolBar.LoadToolBar(kBarId));
    }
    void TearDown() override {
        // Cleared before the frame goes, so the application never points at a destroyed window.
        app.m_pMainWnd = nullptr;
        frame.DestroyWindow();
    }
};

TEST_F(CBitmapExTest, AToolbarImageOnWhiteAtItsOwnSizeOrStretched) {
    CBitmapEx bitmap;
    ASSERT_TRUE(bitmap.createFromToolBar(&toolBar, kSave, nullptr, 0));
    {
        Probe p(bitmap);
        EXPECT_EQ(p.size, CSize(16, 15));
        EXPECT_EQ(p.at(8, 7), kGreen);
        EXPECT_EQ(p.at(0, 0), kWhite) << "the transparent colour shows the white fill";
    }
    // The image's own size as the target draws it unstretched; a zero
    // target is no target.
    for (CSize same : {CSize(16, 15), CSize(0, 20)}) {
        ASSERT_TRUE(bitmap.createFromToolBar(&toolBar, kOpen, &same, 0));
        Probe p(bitmap);
        EXPECT_EQ(p.size, CSize(16, 15));
        EXPECT_EQ(p.at(8, 7), kRed);
    }
    // Doubling stretches the whole image: the square's centre moves from (8, 7) to (16, 15), and
    // the transparent border scales with it, so (1, 1) and (30, 28) stay white.
    CSize doubled(32, 30);
    ASSERT_TRUE(bitmap.createFromToolBar(&toolBar, kOpen, &doubled, 0));
    Probe p(bitmap);
    EXPECT_EQ(p.size, CSize(32, 30));
    EXPECT_EQ(p.at(16, 15), kRed);
    EXPECT_EQ(p.at(1, 1), kWhite);
    EXPECT_EQ(p.at(30, 28), kWhite);
}

TEST_F(CBitmapExTest, SelectedAndFocusedImagesAreBlendedWithTheHighlight) {
    CImageList* list = toolBar.GetToolBarCtrl().GetImageList();
    ASSERT_NE(list, nullptr);
    CBitmapEx plain, selected, focused;
    // Index 1 is kSave's green image; the last argument chooses plain, selected or focused
    // drawing.
    ASSERT_TRUE(plain.createFromImageList(list, 1, nullptr, 0));
    ASSERT_TRUE(selected.createFromImageList(list, 1, nullptr, CBitmapEx::kDrawSelected));
    ASSERT_TRUE(focused.createFromImageList(list, 1, nullptr, CBitmapEx::kDrawFocused));
    Probe p(plain), s(selected), f(focused);
    EXPECT_EQ(p.at(8, 7), kGreen);
    // Selected blends every pixel, focused every other one.
    EXPECT_NE(s.at(8, 7), kGreen);
    EXPECT_NE(s.at(8, 8), kGreen);
    // (8, 7) and (8, 8) are neighbours in one column: focused drawing changes the second and
    // leaves the first green.
    EXPECT_NE(f.at(8, 8), kGreen);
    EXPECT_EQ(f.at(8, 7), kGreen);
    EXPECT_EQ(s.size, CSize(16, 15));
}

TEST_F(CBitmapExTest, AnIconOnWhiteAtTheGivenSize) {
    HICON icon = LoadIconW(nullptr, IDI_EXCLAMATION);
    ASSERT_NE(icon, nullptr);
    CBitmapEx bitmap;
    // Without a target the bitmap takes the first size given; with a target it takes the target's
    // size.
    ASSERT_TRUE(bitmap.createFromIcon(CSize(32, 32), icon, nullptr));
    {
        Probe p(bitmap);
        EXPECT_EQ(p.size, CSize(32, 32));
        EXPECT_NE(p.at(16, 16), kWhite) << "the icon's middle";
    }
    CSize small(16, 16);
    ASSERT_TRUE(bitmap.createFromIcon(CSize(32, 32), icon, &small));
    Probe p(bitmap);
    EXPECT_EQ(p.size, CSize(16, 16));
    EXPECT_NE(p.at(8, 8), kWhite);
}

TEST_F(CBitmapExTest, RefusalsLeaveNoUsableBitmap) {
    CImageList* list = toolBar.GetToolBarCtrl().GetImageList();
    CImageList empty;
    CToolBar windowless;
    HICON icon = LoadIconW(nullptr, IDI_EXCLAMATION);
    CBitmapEx bitmap;
    // Every refusal below goes to the same object, so the handle check after them shows that none
    // of them left a bitmap behind.
    EXPECT_FALSE(bitmap.createFromToolBar(&toolBar, kNoButton, nullptr, 0));
    EXPECT_FALSE(bitmap.createFromToolBar(&windowless, kOpen, nullptr, 0));
    // The list holds two images, so both -1 and 2 lie outside it.
    EXPECT_FALSE(bitmap.createFromImageList(list, -1, nullptr, 0));
    EXPECT_FALSE(bitmap.createFromImageList(list, 2, nullptr, 0)) << "past the last image";
    EXPECT_FALSE(bitmap.createFromImageList(&empty, 0, nullptr, 0));
    EXPECT_FALSE(bitmap.createFromIcon(CSize(0, 32), icon, nullptr));
    EXPECT_FALSE(bitmap.createFromIcon(CSize(32, 32), nullptr, nullptr));
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);

    // Without the main window there is no reference device context: the
    // bitmap held before is gone too.
    ASSERT_TRUE(bitmap.createFromImageList(list, 0, nullptr, 0));
    app.m_pMainWnd = nullptr;
    EXPECT_FALSE(bitmap.createFromImageList(list, 0, nullptr, 0));
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
}

} // namespace
