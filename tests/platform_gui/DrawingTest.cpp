/*
 * Tests for a Win32-style drawing layer: region algebra and clipping, DIB stretching and
 * read-back, StretchBlt, mapping modes, hatch, pattern and halftone brushes, pies and arcs,
 * DrawEdge, and masked image lists. Each test draws into a Surface, which owns a 32-bit memory DC
 * with its own bitmap, and then reads pixels straight from that bitmap's image. GreyDib builds
 * 8-bit bottom-up DIBs whose palette index equals the grey level, so a pixel's value can be
 * checked as RGB(v, v, v). Every test deletes the GDI objects it creates.
 */
#include "CDC.h"
#include "CImageList.h"
#include "DibApi.h"
#include "GuiTestSupport.h"
#include "RegionApi.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A 32-bit memory DC of the given size, filled with one colour.
class Surface {
public:
    // The bitmap must be selected before FillRect so the fill lands in it; the brush is never
    // selected, so it can be deleted straight after.
    Surface(int width, int height, COLORREF fill = RGB(255, 255, 255)) : m_width(width), m_height(height) {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateBitmap(width, height, 1, 32, nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        const RECT all{0, 0, width, height};
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    ~Surface() {
        // The original object goes back into the DC before the bitmap is deleted, so the bitmap is
        // no longer selected when it is freed.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // Copying is blocked because the destructor releases the DC and bitmap handles, and a copy
    // would release them twice.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    HDC dc() const { return m_dc; }
    // The bitmap's own pixel, whatever the DC's clip and mapping.
    COLORREF at(int x, int y) const {
        // Alpha is dropped, so comparisons against RGB() values depend only on the colour
        // channels.
        const QRgb p = platform::bitmapImage(m_bitmap)->pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    // Scans every pixel; tests use it to check totals such as the size of a frame or hatch.
    int count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                n += at(x, y) == c;
        return n;
    }

private:
    int m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    // The object that was selected before m_bitmap, kept so the destructor can restore it.
    HGDIOBJ m_old;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// An 8-bit bottom-up DIB with a grey palette; pixel (x, y) of the picture
// (y counted from the top) has the value given by f.
struct GreyDib {
    std::vector<BYTE> info;
    std::vector<BYTE> bits;
    template <typename F>
    GreyDib(int width, int height, F f) : info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)) {
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        *h = BITMAPINFOHEADER{40, width, height, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
        auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
        for (int i = 0; i < 256; ++i)
            table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        // Rows are padded to 4 bytes: width 2 or 3 gives stride 4, width 5 gives 8.
        const int stride = (width + 3) / 4 * 4;
        bits.assign(std::size_t(stride) * std::size_t(height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[std::size_t((height - 1 - y) * stride + x)] = static_cast<BYTE>(f(x, y));
    }
    const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

} // namespace

// a covers [0,10) on both axes and b covers [5,15). AND keeps the 5..10 square; XOR leaves out the
// overlap, so (7,7) is outside; DIFF is an L shape whose box is still a's; COPY is a, and (10,10)
// is outside because right and bottom edges are exclusive.
TEST(Regions, CombineTestAndMeasure) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int kind;
        POINT in, out;
        RECT box;
    };
    const Case cases[] = {{RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}, {5, 5, 10, 10}},
                          {RGN_OR, COMPLEXREGION, {2, 2}, {12, 2}, {0, 0, 15, 15}},
                          {RGN_XOR, COMPLEXREGION, {12, 12}, {7, 7}, {0, 0, 15, 15}},
                          {RGN_DIFF, COMPLEXREGION, {2, 2}, {7, 7}, {0, 0, 10, 10}},
                          {RGN_COPY, SIMPLEREGION, {9, 9}, {10, 10}, {0, 0, 10, 10}}};
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(PtInRegion(out, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(out, c.out.x, c.out.y)) << c.mode;
        RECT box{};
        GetRgnBox(out, &box);
        EXPECT_TRUE(EqualRect(&box, &c.box)) << c.mode;
    }
    // An unknown mode returns ERROR; the next checks expect out to still hold the RGN_COPY result,
    // shifted by 100 to [100,110).
    EXPECT_EQ(CombineRgn(out, a, b, 99), ERROR);
    EXPECT_EQ(OffsetRgn(out, 100, 0), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(out, 100, 0));
    // A region minus itself is empty, so GetRgnBox reports NULLREGION.
    CombineRgn(out, a, a, RGN_DIFF);
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(GetRgnBox(out, &box), NULLREGION);

    // The ellipse is inscribed in 20 x 20, so the corner point (1,1) lies outside it.
    HRGN ellipse = CreateEllipticRgn(0, 0, 20, 20);
    EXPECT_TRUE(PtInRegion(ellipse, 10, 10));
    EXPECT_FALSE(PtInRegion(ellipse, 1, 1));
    // The hypotenuse is x + y = 20: (3,3) sums to 6 and is inside, (15,15) sums to 30 and is
    // outside.
    const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
    HRGN polygon = CreatePolygonRgn(triangle, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(polygon, 3, 3));
    EXPECT_FALSE(PtInRegion(polygon, 15, 15));
    for (HRGN r : {a, b, out, ellipse, polygon})
        DeleteObject(r);
}

TEST(Regions, ClipRegionLimitsDrawing) {
    Surface s(40, 40);
    HRGN ellipse = CreateEllipticRgn(0, 0, 40, 40);
    ASSERT_EQ(SelectClipRgn(s.dc(), ellipse), COMPLEXREGION);
    // The DC keeps its own copy: changing the region later does nothing.
    OffsetRgn(ellipse, 100, 100);
    // BLACKNESS reaches only the inside of the ellipse: the centre turns black and the corners
    // stay white.
    PatBlt(s.dc(), 0, 0, 40, 40, BLACKNESS);
    EXPECT_EQ(s.at(20, 20), kBlack);
    EXPECT_EQ(s.at(0, 0), kWhite);
    EXPECT_EQ(s.at(39, 39), kWhite);

    // Excluding a rectangle from the ellipse, then intersecting with one.
    HRGN hole = CreateRectRgn(15, 15, 25, 25);
    // The hole is removed from the clip, so WHITENESS repaints the ring and leaves the centre
    // black from the earlier fill.
    EXPECT_EQ(ExtSelectClipRgn(s.dc(), hole, RGN_DIFF), COMPLEXREGION);
    PatBlt(s.dc(), 0, 0, 40, 40, WHITENESS);
    EXPECT_EQ(s.at(20, 20), kBlack);
    EXPECT_EQ(s.at(10, 20), kWhite);
    // A null region is an error with RGN_AND; with RGN_COPY it removes clipping, and GetClipRgn
    // then returns 0.
    EXPECT_EQ(ExtSelectClipRgn(s.dc(), nullptr, RGN_AND), ERROR);
    EXPECT_EQ(ExtSelectClipRgn(s.dc(), nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(s.dc(), hole), 0);

    // FillRgn and FrameRgn take logical coordinates.
    SetViewportOrgEx(s.dc(), 10, 0, nullptr);
    HRGN box = CreateRectRgn(0, 0, 10, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    // Brush width 2 and height 1: columns 10 and 11 and row 0 are red, column 12 and row 1 are
    // not. The red count is 10*10 minus the 6 x 8 interior, which is 52.
    FrameRgn(s.dc(), box, red, 2, 1);
    EXPECT_EQ(s.at(10, 5), kRed);
    EXPECT_EQ(s.at(11, 5), kRed);
    EXPECT_NE(s.at(12, 5), kRed);
    EXPECT_EQ(s.at(14, 0), kRed);
    EXPECT_NE(s.at(14, 1), kRed);
    EXPECT_EQ(s.count(kRed), 10 * 10 - 6 * 8);
    for (HGDIOBJ o : {HGDIOBJ(ellipse), HGDIOBJ(hole), HGDIOBJ(box), HGDIOBJ(red)})
        DeleteObject(o);
}

TEST(Dibs, StretchDibitsPlacesAndScalesBottomUpRows) {
    // Top row 10, bottom row 20, columns add 1.
    const GreyDib dib(2, 2, [](int x, int y) { return (y == 0 ? 10 : 20) + x; });
    Surface s(10, 10);
    SetStretchBltMode(s.dc(), COLORONCOLOR);
    EXPECT_EQ(StretchDIBits(s.dc(), 2, 3, 4, 4, 0, 0, 2, 2, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(s.at(2, 3), RGB(10, 10, 10));
    EXPECT_EQ(s.at(5, 4), RGB(11, 11, 11));
    EXPECT_EQ(s.at(2, 6), RGB(20, 20, 20));
    EXPECT_EQ(s.at(5, 6), RGB(21, 21, 21));
    EXPECT_EQ(s.at(6, 6), kWhite);
    EXPECT_EQ(s.at(2, 7), kWhite);
    // The source origin of a bottom-up DIB is its bottom-left corner: (0, 0, 1, 1) is the bottom row.
    StretchDIBits(s.dc(), 0, 0, 1, 1, 0, 0, 1, 1, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(s.at(0, 0), RGB(20, 20, 20));
    // A negative destination width mirrors.
    StretchDIBits(s.dc(), 9, 9, -2, 1, 0, 1, 2, 1, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(s.at(8, 9), RGB(10, 10, 10));
    EXPECT_EQ(s.at(7, 9), RGB(11, 11, 11));

    // Headers this layer does not read draw nothing.
    GreyDib bad = dib;
    reinterpret_cast<BITMAPINFOHEADER*>(bad.info.data())->biBitCount = 7;
    EXPECT_EQ(StretchDIBits(s.dc(), 0, 0, 2, 2, 0, 0, 2, 2, bad.bits.data(), bad.bmi(), DIB_RGB_COLORS, SRCCOPY), 0);
    reinterpret_cast<BITMAPINFOHEADER*>(bad.info.data())->biBitCount = 8;
    // A huge width with the same small bits buffer must also be rejected, returning 0.
    reinterpret_cast<BITMAPINFOHEADER*>(bad.info.data())->biWidth = 1 << 20;
    EXPECT_EQ(StretchDIBits(s.dc(), 0, 0, 2, 2, 0, 0, 2, 2, bad.bits.data(), bad.bmi(), DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(Dibs, CreateDibitmapAndGetDibitsRoundTrip) {
    // Values are 40*y + x: the top row is 0, 1, 2 and the bottom row is 40, 41, 42.
    const GreyDib dib(3, 2, [](int x, int y) { return 40 * y + x; });
    Surface screenLike(1, 1);
    HBITMAP bitmap = CreateDIBitmap(screenLike.dc(), &dib.bmi()->bmiHeader, CBM_INIT, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // A null bits pointer only fills in the header, which reports the bitmap's size.
    ASSERT_NE(GetDIBits(screenLike.dc(), bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.bmiHeader.biWidth, 3);
    EXPECT_EQ(info.bmiHeader.biHeight, 2);
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    ASSERT_NE(GetDIBits(screenLike.dc(), bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 2u * 12u);  // rows of 9 bytes padded to 12
    std::vector<BYTE> rows(info.bmiHeader.biSizeImage);
    // At 24 bits each pixel is 3 bytes in blue, green, red order: rows[6] is the third pixel of
    // the first stored row, and rows[12] starts the second stored row.
    EXPECT_EQ(GetDIBits(screenLike.dc(), bitmap, 0, 2, rows.data(), &info, DIB_RGB_COLORS), 2);
    // Bottom-up: the first row in memory is the picture's last.
    EXPECT_EQ(rows[0], 40);
    EXPECT_EQ(rows[3 * 2], 42);
    EXPECT_EQ(rows[12], 0);
    EXPECT_EQ(rows[12 + 3], 1);
    DeleteObject(bitmap);

    // Without a DC the bitmap is monochrome.
    HBITMAP mono = CreateDIBitmap(nullptr, &dib.bmi()->bmiHeader, CBM_INIT, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS);
    BITMAP bm{};
    GetObjectW(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(mono);
}

TEST(Stretching, StretchBltScalesAndMirrors) {
    Surface source(2, 1);
    SetPixel(source.dc(), 0, 0, kRed);
    SetPixel(source.dc(), 1, 0, kBlack);
    Surface target(8, 4);
    // The 2 x 1 source doubles to 4 x 2, so columns 0..1 are red, 2..3 black, and column 4 is
    // untouched.
    ASSERT_TRUE(StretchBlt(target.dc(), 0, 0, 4, 2, source.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(target.at(1, 1), kRed);
    EXPECT_EQ(target.at(2, 0), kBlack);
    EXPECT_EQ(target.at(4, 0), kWhite);
    // Negative width mirrors into columns 7 and 6, so red lands at column 7.
    ASSERT_TRUE(StretchBlt(target.dc(), 8, 2, -2, 1, source.dc(), 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(target.at(7, 2), kRed);
    EXPECT_EQ(target.at(6, 2), kBlack);
}

TEST(MappingModes, ExtentsScaleAndIsotropicKeepsUnitsSquare) {
    Surface s(100, 100);
    HDC dc = s.dc();
    // SetMapMode returns the previous mode, which starts as MM_TEXT.
    EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
    // Scale is 10 in x and -5 in y with the y origin at 50: (5,4) maps to (50, 50 - 20) = (50,
    // 30).
    SetWindowExtEx(dc, 10, 10, nullptr);
    SetViewportExtEx(dc, 100, -50, nullptr);
    SetViewportOrgEx(dc, 0, 50, nullptr);
    POINT p{5, 4};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 30);
    DPtoLP(dc, &p, 1);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 4);
    const RECT unit{0, 0, 1, 1};
    // The logical unit square covers device x 0..9 and y 45..49, drawn upward from the origin row.
    FillRect(dc, &unit, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(s.at(0, 49), kBlack);   // y grows upwards here
    EXPECT_EQ(s.at(9, 45), kBlack);
    EXPECT_EQ(s.at(10, 49), kWhite);

    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 10, 10, nullptr);
    // Isotropic keeps units square by shrinking the larger extent: 100 becomes 50, and the sign of
    // -50 stays.
    SetViewportExtEx(dc, 100, -50, nullptr);
    SIZE extent{};
    GetViewportExtEx(dc, &extent);
    EXPECT_EQ(extent.cx, 50);
    EXPECT_EQ(extent.cy, -50);
    // Extents belong to the free modes only.
    SetMapMode(dc, MM_TEXT);
    SetWindowExtEx(dc, 3, 3, nullptr);
    GetWindowExtEx(dc, &extent);
    EXPECT_EQ(extent.cx, 1);
    SetMapMode(dc, MM_LOENGLISH);  // a hundredth of an inch, y up
    SetViewportOrgEx(dc, 0, 0, nullptr);
    p = POINT{100, 100};
    // The expected result fits 96 pixels per inch: 100 hundredths of an inch give 96, negated in
    // y.
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 96);
    EXPECT_EQ(p.y, -96);
}

TEST(Brushes, HatchPatternAndHalftone) {
    Surface s(16, 16);
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, kRed);
    SetBkMode(s.dc(), TRANSPARENT);
    RECT all{0, 0, 16, 16};
    // The expected red count fits full lines at x = 7, 15 and y = 7, 15: four lines of 16 pixels
    // each sharing 4 crossings, which is 64 - 4 = 60.
    FillRect(s.dc(), &all, hatch);
    EXPECT_EQ(s.at(7, 0), kRed);
    EXPECT_EQ(s.at(0, 7), kRed);
    EXPECT_EQ(s.at(3, 3), kWhite);  // gaps untouched in TRANSPARENT mode
    EXPECT_EQ(s.count(kRed), 2 * 16 * 2 - 4);
    SetBkMode(s.dc(), OPAQUE);
    SetBkColor(s.dc(), kBlack);
    FillRect(s.dc(), &all, hatch);
    EXPECT_EQ(s.at(3, 3), kBlack);
    DeleteObject(hatch);

    // A monochrome pattern: set bits in the background colour, clear bits in the text colour.
    const WORD rows[8] = {0x0080, 0, 0, 0, 0, 0, 0, 0};  // first byte 0x80: pixel (0, 0)
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH pattern = CreatePatternBrush(bits);
    DeleteObject(bits);  // the brush keeps its copy
    SetBkColor(s.dc(), kRed);
    SetTextColor(s.dc(), RGB(0, 0, 255));
    FillRect(s.dc(), &all, pattern);
    EXPECT_EQ(s.at(0, 0), kRed);
    EXPECT_EQ(s.at(8, 8), kRed);
    EXPECT_EQ(s.at(1, 0), RGB(0, 0, 255));
    DeleteObject(pattern);

    // The halftone brush inverts every other pixel with PATINVERT; twice undoes it.
    Surface t(8, 8);
    // The CDC wraps the Surface's existing DC and is detached before the test ends, so the Surface
    // alone releases it.
    CDC dc;
    dc.Attach(t.dc());
    CBrush* old = dc.SelectObject(CDC::GetHalftoneBrush());
    dc.PatBlt(0, 0, 8, 8, PATINVERT);
    // Half of the 64 pixels flip, and neighbouring pixels differ in both directions.
    EXPECT_EQ(t.count(kBlack), 32);
    EXPECT_NE(t.at(0, 0), t.at(1, 0));
    EXPECT_NE(t.at(0, 0), t.at(0, 1));
    dc.PatBlt(0, 0, 8, 8, PATINVERT);
    EXPECT_EQ(t.count(kWhite), 64);
    dc.SelectObject(old);
    dc.Detach();
}

TEST(Shapes, ArcsChordsAndPies) {
    Surface s(41, 41);
    SelectObject(s.dc(), GetStockObject(BLACK_BRUSH));
    SelectObject(s.dc(), GetStockObject(NULL_PEN));
    // The upper-right quarter, counter-clockwise from the right to the top.
    Pie(s.dc(), 0, 0, 41, 41, 40, 20, 20, 0);
    EXPECT_EQ(s.at(28, 12), kBlack);
    EXPECT_EQ(s.at(12, 12), kWhite);
    EXPECT_EQ(s.at(28, 28), kWhite);
    Surface t(41, 41);
    SelectObject(t.dc(), GetStockObject(BLACK_BRUSH));
    // Arc uses the DC's pen and fills nothing, so the upper-right interior stays white and the
    // lower-left part of the circle is not drawn.
    Arc(t.dc(), 0, 0, 41, 41, 40, 20, 20, 0);  // an outline only
    EXPECT_EQ(t.at(28, 12), kWhite);
    EXPECT_GT(t.count(kBlack), 20);
    EXPECT_EQ(t.at(5, 35), kWhite);
}

TEST(Edges, DrawEdgeColoursAndAdjust) {
    Surface s(10, 10);
    RECT r{0, 0, 10, 10};
    // The sunken edge is two rings: shadow on top-left and highlight on bottom-right outside, dark
    // shadow and light inside. BF_MIDDLE fills the face, and BF_ADJUST shrinks r by 2 on each
    // side.
    ASSERT_TRUE(DrawEdge(s.dc(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE));
    EXPECT_EQ(s.at(0, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(s.at(9, 9), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(s.at(1, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(s.at(8, 8), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(s.at(5, 5), GetSysColor(COLOR_3DFACE));
    const RECT inner{2, 2, 8, 8};
    EXPECT_TRUE(EqualRect(&r, &inner));
    r = RECT{0, 0, 10, 10};
    // BF_BOTTOM draws only the bottom row, in the raised inner edge's shadow colour.
    DrawEdge(s.dc(), &r, BDR_RAISEDINNER, BF_BOTTOM);
    EXPECT_EQ(s.at(5, 9), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(s.at(0, 0), GetSysColor(COLOR_3DSHADOW));  // untouched
}

TEST(ImageLists, MaskedImagesDrawNormallyAndTransparently) {
    // Two 2 x 1 images in one strip; magenta is the mask colour.
    Surface strip(4, 1);
    const COLORREF magenta = RGB(255, 0, 255);
    SetPixel(strip.dc(), 0, 0, magenta);
    SetPixel(strip.dc(), 1, 0, kRed);
    SetPixel(strip.dc(), 2, 0, kBlack);
    SetPixel(strip.dc(), 3, 0, magenta);
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(GetCurrentObject(strip.dc(), OBJ_BITMAP));
    CImageList list;
    ASSERT_TRUE(list.Create(2, 1, ILC_COLOR32 | ILC_MASK, 2, 2));
    // Add returns the index of the first image it adds, and the 4-pixel strip splits into two 2 x
    // 1 images.
    EXPECT_EQ(list.Add(CBitmap::FromHandle(bitmap), magenta), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    IMAGEINFO info{};
    ASSERT_TRUE(list.GetImageInfo(1, &info));
    EXPECT_EQ(info.rcImage.left, 2);
    EXPECT_FALSE(list.GetImageInfo(2, &info));

    Surface target(4, 2, RGB(0, 255, 0));
    // With ILD_TRANSPARENT the magenta pixel leaves the green background; the red pixel is drawn.
    EXPECT_TRUE(ImageList_Draw(list, 0, target.dc(), 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(target.at(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(target.at(1, 0), kRed);
    // Normal drawing paints the masked pixels with the given background.
    CDC dc;
    dc.Attach(target.dc());
    EXPECT_TRUE(list.DrawIndirect(&dc, 1, POINT{0, 1}, SIZE{2, 1}, POINT{0, 0}, ILD_NORMAL, SRCCOPY, RGB(0, 0, 255)));
    dc.Detach();
    EXPECT_EQ(target.at(0, 1), kBlack);
    EXPECT_EQ(target.at(1, 1), RGB(0, 0, 255));
    // An index past the image count makes the draw fail.
    EXPECT_FALSE(ImageList_Draw(list, 5, target.dc(), 0, 0, ILD_NORMAL));
}
