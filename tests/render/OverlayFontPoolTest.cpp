/*
 * Tests a font cache that builds GL display-list fonts on demand. It has a dynamic part ordered by
 * build age, where a sixth size drops the size built longest ago, and a static part whose sizes
 * are built once and kept until removed or cleared. The fixture builds a pool of 256 glyphs from
 * one bold Arial description while a GL context is current. The later tests check the helpers that
 * measure and draw text from a FontInfo. They also check that without a context no font is built
 * and null fonts are tolerated.
 */
#include "OverlayFontPool.h"
#include "OverlayText.h"

#include "GlTest.h"
#include "GlWindowTest.h"
#include "TextApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <vector>

namespace {

// The pool and the GDI font built in the measuring test start from this one description, so both
// share face, weight and charset.
LOGFONTW overlayBaseFont()
{
    LOGFONTW lf{};
    lf.lfHeight = 16;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::wcscpy(lf.lfFaceName, L"Arial");
    return lf;
}

class OverlayFontPoolTest : public dravo::test::GlTest {
protected:
    // Frees each cached font's display lists while the test's context is still current; the pool
    // object itself goes later with the fixture.
    void TearDown() override { pool.clear(); }

    // Constructing the pool needs no context, as the no-context test shows; fonts are built only
    // when a size is asked for.
    OverlayFontPool pool{overlayBaseFont(), 256};
};

TEST_F(OverlayFontPoolTest, TheDynamicPoolDropsTheFontBuiltLongestAgo)
{
    // The first request builds size 10; 10 points scaled by 96/72 is 13.33, giving 13 pixels.
    FontInfo* ten = pool.getFont(10);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->pointSize, 10);
    EXPECT_EQ(ten->pixelHeight, 13) << "10 points at 96 dpi";
    EXPECT_EQ(ten->nrGlyphs, 256);
    EXPECT_EQ(ten->widths.size(), 256u);
    EXPECT_NE(ten->listBase, 0u);
    // The list at listBase + 255 exists, so one list was made per glyph from listBase on.
    EXPECT_TRUE(glIsList(ten->listBase + 255));

    pool.getFont(11);
    EXPECT_EQ(pool.getFont(10), ten) << "cached";
    for (int size : {12, 13, 14})
        pool.getFont(size);
    // Newest first; asking again for 10 did not move it forward, so eviction follows build age,
    // not use.
    EXPECT_EQ(pool.getCreationOrder(), (std::deque<int>{14, 13, 12, 11, 10})) << "a repeated request keeps its place";
    // Only the list number is kept, because the FontInfo it came from is about to be disposed.
    const GLuint tenLists = ten->listBase;
    // A sixth size overflows the five-entry cache, so 10, the oldest, is disposed.
    pool.getFont(15);
    EXPECT_EQ(pool.getDynamicPoolSize(), 5u);
    EXPECT_EQ(pool.getCreationOrder(), (std::deque<int>{15, 14, 13, 12, 11}));
    EXPECT_FALSE(glIsList(tenLists)) << "the dropped font's lists are deleted";
}

TEST_F(OverlayFontPoolTest, StaticFontsAreBuiltOnceAndKept)
{
    FontInfo* cached = pool.getFont(13);
    const GLuint lists = cached->listBase;
    // Moving 13 into the static pool keeps the same FontInfo and lists and removes 13 from the
    // creation order, leaving only 14.
    pool.getFont(14);
    EXPECT_TRUE(pool.addToStaticPool(13));
    EXPECT_EQ(pool.getStaticPoolSize(), 1u);
    EXPECT_EQ(pool.getCreationOrder(), std::deque<int>{14}) << "moved, not copied";
    EXPECT_EQ(pool.getFont(13), cached);
    EXPECT_EQ(cached->listBase, lists);

    // 12 was never cached; adding it builds it straight into the static pool, so the dynamic count
    // stays at one.
    EXPECT_TRUE(pool.addToStaticPool(12));
    FontInfo* twelve = pool.getFont(12);
    EXPECT_TRUE(pool.addToStaticPool(12));
    EXPECT_EQ(pool.getFont(12), twelve) << "built once";
    EXPECT_EQ(pool.getDynamicPoolSize(), 1u) << "a static size never enters the cache";

    // With 13, 12, 20, 21 and 22 the static pool holds five and refuses any further add, whether
    // the size is new or already static.
    for (int size : {20, 21, 22})
        EXPECT_TRUE(pool.addToStaticPool(size));
    EXPECT_FALSE(pool.addToStaticPool(30)) << "full";
    EXPECT_FALSE(pool.addToStaticPool(12)) << "full comes first, even for a static size";

    EXPECT_TRUE(pool.removeFromStaticPool(20));
    EXPECT_FALSE(pool.removeFromStaticPool(20));
    // A size that is not in the dynamic cache cannot be moved and throws instead of being built.
    EXPECT_THROW(pool.moveFromDynamicToStaticPool(99), std::logic_error);

    // Clear empties both pools and the order; a second clear on an empty pool is harmless, and
    // getFont builds again afterwards.
    pool.clear();
    EXPECT_EQ(pool.getStaticPoolSize() + pool.getDynamicPoolSize(), 0u);
    EXPECT_TRUE(pool.getCreationOrder().empty());
    pool.clear();
    EXPECT_NE(pool.getFont(12), nullptr) << "built again after clear";

    try {
        // disposeFont is static and rejects null with this exact message.
        OverlayFontPool::disposeFont(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "OverlayFontPool::disposeFont() : fontInfo argument is null!");
    }
}

TEST_F(OverlayFontPoolTest, TextIsMeasuredAndDrawnFromTheBaseline)
{
    FontInfo* font = pool.getFont(20);
    ASSERT_NE(font, nullptr);
    // The advance is A + B + C; B is unsigned in ABC, so it is cast to keep a negative A or C from
    // wrapping the sum.
    const ABC& h = font->widths['H'];
    const int advanceH = h.abcA + int(h.abcB) + h.abcC;

    // Code 0x80 is the euro sign of code page 1252, measured as such.
    HDC screen = GetDC(nullptr);
    // A GDI font at the pool font's pixel height measures U+20AC directly, giving the widths the
    // pool's entry 0x80 must match.
    LOGFONTW lf = overlayBaseFont();
    lf.lfHeight = font->pixelHeight;
    HFONT gdiFont = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(screen, gdiFont);
    ABC euro{};
    GetCharABCWidthsW(screen, 0x20AC, 0x20AC, &euro);
    SelectObject(screen, old);
    DeleteObject(gdiFont);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(font->widths[0x80].abcB, euro.abcB);
    // The expected width measures the middle wide character with the 0x80 entry: two H advances
    // plus the euro's A + B + C.
    EXPECT_EQ(getOverlayTextWidth(font, L"H\u20ACH"), 2 * advanceH + euro.abcA + int(euro.abcB) + euro.abcC);
    EXPECT_EQ(getOverlayLineHeight(font), font->metrics.tmHeight);

    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    const int x = 5, y = 40; // from the top-left corner
    drawOverlayText(font, x, y, L"H");
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    // With BGRA and the reversed packed type, each word holds A in the top byte and R, G, B below,
    // so masking 0xFFFFFF tests colour and ignores alpha.
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    int left = kWidth, right = -1, top = kHeight, bottom = -1; // window rows, y downward
    for (int row = 0; row < kHeight; ++row)
        for (int column = 0; column < kWidth; ++column)
            if (pixels[std::size_t(row * kWidth + column)] & 0xFFFFFFu) {
                // GL rows count up from the bottom; flipping gives the top-down window rows in
                // which x and y are given.
                const int windowY = kHeight - 1 - row;
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, windowY);
                bottom = std::max(bottom, windowY);
            }
    ASSERT_GE(right, left) << "nothing drawn";
    EXPECT_NEAR(left, x + h.abcA, 1);
    EXPECT_NEAR(right, x + h.abcA + int(h.abcB) - 1, 1);
    // The lowest lit row is y - 1, so y is the baseline row under the glyph.
    EXPECT_NEAR(bottom, y - 1, 1) << "the H stands on the baseline";
    // A glyph taller than half the ascent rules out a clipped or collapsed draw.
    EXPECT_GT(bottom - top + 1, font->metrics.tmAscent / 2);
    GLint listBase = -1;
    glGetIntegerv(GL_LIST_BASE, &listBase);
    EXPECT_EQ(listBase, 0) << "the list base is restored";
}

// Without a current context no font can be built: the pool says so and text
// is neither measured nor drawn.
TEST(OverlayFontPoolWithoutContext, ReportsThatItBuiltNoFont)
{
    // This test is outside the GlTest fixture, so no context is current when the pool tries to
    // build.
    OverlayFontPool pool(overlayBaseFont(), 256);
    EXPECT_FALSE(pool.addToStaticPool(12));
    EXPECT_EQ(pool.getFont(12), nullptr);
    EXPECT_EQ(pool.getStaticPoolSize() + pool.getDynamicPoolSize(), 0u);
    EXPECT_EQ(getOverlayTextWidth(nullptr, L"text"), 0);
    EXPECT_EQ(getOverlayLineHeight(nullptr), 0);
    drawOverlayText(nullptr, 1, 1, L"text");
}

} // namespace
