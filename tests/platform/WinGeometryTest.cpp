/*
 * Checks the Win32 rectangle, point and packing helpers against the Windows rules. Rectangles
 * exclude their right and bottom edges, and inverted or zero-area ones are empty. IntersectRect
 * empties its output when nothing overlaps, and UnionRect ignores empty operands. CRect, CPoint
 * and CSize must agree with the free functions, and the message, MulDiv and colour macros must
 * give the Windows bit layouts and rounding.
 */
#include "Win32.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets failure messages print a RECT as (left,top,right,bottom).
static std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}

namespace {

TEST(WinGeometry, IntersectAndUnionFollowTheWindowsRules) {
    struct Case {
        RECT a, b;
        BOOL meets;
        RECT intersection;
        BOOL unionNonEmpty;
        RECT unionRect;
    };
    const Case cases[] = {
        // overlapping
        {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, TRUE, {0, 0, 15, 15}},
        // touching edges do not meet (right is exclusive)
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 20, 10}},
        // disjoint: the out rectangle is emptied, not left as it was
        {{0, 0, 5, 5}, {7, 7, 9, 9}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 9, 9}},
        // one contains the other
        {{-10, -10, 10, 10}, {-2, -3, 4, 5}, TRUE, {-2, -3, 4, 5}, TRUE, {-10, -10, 10, 10}},
        // an empty operand takes no part in the union
        {{3, 3, 3, 8}, {1, 1, 2, 2}, FALSE, {0, 0, 0, 0}, TRUE, {1, 1, 2, 2}},
        // a negative (inverted) rectangle is empty
        {{10, 10, 0, 0}, {0, 0, 5, 5}, FALSE, {0, 0, 0, 0}, TRUE, {0, 0, 5, 5}},
        // both empty
        {{0, 0, 0, 0}, {5, 5, 1, 1}, FALSE, {0, 0, 0, 0}, FALSE, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Seeded with 99s so a failed intersection can be seen to write an all-zero rectangle.
        RECT out{99, 99, 99, 99};
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.meets) << c.a << c.b;
        EXPECT_TRUE(EqualRect(&out, &c.intersection)) << c.a << c.b << " gave " << out;
        RECT u{99, 99, 99, 99};
        EXPECT_EQ(UnionRect(&u, &c.a, &c.b), c.unionNonEmpty) << c.a << c.b;
        EXPECT_TRUE(EqualRect(&u, &c.unionRect)) << c.a << c.b << " gave " << u;
        // The operators give the same answers.
        EXPECT_EQ(CRect(c.a) & c.b, c.intersection);
        EXPECT_EQ(CRect(c.a) | c.b, c.unionRect);
    }
}

TEST(WinGeometry, IntersectInPlace) {
    CRect r(0, 0, 10, 10);
    // r is both the output and an input, yet (0,0,10,10) with (2,3,20,20) must still give
    // (2,3,10,10).
    EXPECT_TRUE(r.IntersectRect(r, CRect(2, 3, 20, 20)));
    EXPECT_EQ(r, CRect(2, 3, 10, 10));
}

TEST(WinGeometry, PointContainmentExcludesRightAndBottom) {
    const RECT r{-5, -5, 5, 5};
    struct Case { POINT p; BOOL inside; };
    const Case cases[] = {
        {{-5, -5}, TRUE}, {{4, 4}, TRUE}, {{5, 0}, FALSE}, {{0, 5}, FALSE}, {{-6, 0}, FALSE}, {{0, 0}, TRUE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PtInRect(&r, c.p), c.inside) << c.p.x << ',' << c.p.y;
    const RECT inverted{5, 5, -5, -5};
    // An inverted rectangle contains no point, not even one between its corners.
    EXPECT_FALSE(PtInRect(&inverted, POINT{0, 0}));
}

TEST(WinGeometry, EmptinessAndNullPointers) {
    const RECT cases[] = {{0, 0, 0, 0}, {1, 1, 1, 5}, {1, 1, 5, 1}, {5, 0, 1, 3}};
    for (const auto& r : cases)
        EXPECT_TRUE(IsRectEmpty(&r)) << r;
    const RECT full{0, 0, 1, 1};
    EXPECT_FALSE(IsRectEmpty(&full));
    // A null rectangle counts as empty, while every call that needs a rectangle returns FALSE for
    // null.
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
    EXPECT_FALSE(CopyRect(nullptr, &full));
    EXPECT_FALSE(IntersectRect(nullptr, &full, &full));
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

TEST(WinGeometry, CRectShapeOperations) {
    // The constructor keeps the corners as given, so the width is 4 - 10 = -6 until NormalizeRect
    // swaps them.
    CRect r(10, 20, 4, 2);
    EXPECT_EQ(r.Width(), -6);
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(4, 2, 10, 20));
    EXPECT_EQ(r.Size(), CSize(6, 18));
    EXPECT_EQ(r.TopLeft(), CPoint(4, 2));
    EXPECT_EQ(r.BottomRight(), CPoint(10, 20));
    // The centre (-3 + 0) / 2 = -1.5 comes out as -1.
    EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1)); // truncates toward zero

    // DeflateRect(1, 2) moves each side inward, taking (4,2,10,20) to (5,4,9,18). InflateRect with
    // four values widens each side separately, giving (4,2,12,22).
    r.DeflateRect(1, 2);
    EXPECT_EQ(r, CRect(5, 4, 9, 18));
    r.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(4, 2, 12, 22));
    r.OffsetRect(-4, -2);
    EXPECT_EQ(r, CRect(0, 0, 8, 20));
    // MoveToXY keeps the 8 by 20 size and moves only the top-left corner.
    r.MoveToXY(100, 50);
    EXPECT_EQ(r, CRect(100, 50, 108, 70));

    EXPECT_EQ(r + CPoint(1, 1), CRect(101, 51, 109, 71));
    EXPECT_EQ(r - CSize(100, 50), CRect(0, 0, 8, 20));
    r += CSize(-100, -50);
    EXPECT_EQ(r, CRect(0, 0, 8, 20));
    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
}

TEST(WinGeometry, PointAndSizeArithmetic) {
    const CPoint a(3, 4), b(1, 7);
    EXPECT_EQ(a - b, CSize(2, -3));
    EXPECT_EQ(a + CSize(1, 1), CPoint(4, 5));
    EXPECT_EQ(-a, CPoint(-3, -4));
    CPoint c = a;
    c += b;
    EXPECT_EQ(c, CPoint(4, 11));
    EXPECT_NE(c, a);
}

TEST(WinGeometry, MessageParametersPackAndUnpackSigned) {
    // -5 as a WORD is 0xFFFB. GET_X_LPARAM sign-extends it back to -5, while LOWORD keeps the
    // unsigned 0xFFFB.
    const LPARAM lp = MAKELPARAM(static_cast<WORD>(-5), 300);
    EXPECT_EQ(GET_X_LPARAM(lp), -5);
    EXPECT_EQ(GET_Y_LPARAM(lp), 300);
    EXPECT_EQ(LOWORD(lp), 0xFFFB);
    EXPECT_EQ(HIWORD(lp), 300);
    EXPECT_EQ(CPoint(lp), CPoint(-5, 300));
    const POINTS ps = MAKEPOINTS(MAKELPARAM(0x8000, 0x7FFF));
    EXPECT_EQ(ps.x, -32768);
    EXPECT_EQ(ps.y, 32767);
    // The packed value stays within 32 bits even with a negative high half.
    EXPECT_EQ(MAKELPARAM(1, 0xFFFF), static_cast<LPARAM>(0xFFFF0001u));
    // MAKELONG keeps only the low 16 bits of each part, so 0x12345 gives 0x2345 and 0xABCDE gives
    // 0xBCDE.
    EXPECT_EQ(MAKELONG(0x12345, 0xABCDE), static_cast<LONG>(0xBCDE2345u));
    EXPECT_EQ(LOBYTE(0x1234), 0x34);
    EXPECT_EQ(HIBYTE(0x1234), 0x12);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA))), -WHEEL_DELTA);
}

TEST(WinGeometry, MulDivRoundsHalfAwayFromZeroAndReportsOverflow) {
    struct Case { int a, b, c, expected; };
    // 85 * 96 / 72 = 113.33 rounds to 113. 1 / 2 and -1 / 2 round away from zero to 1 and -1, and
    // 3 / -2 rounds to -2. A zero divisor or a result above 0x7FFFFFFF gives -1, while 0x7FFFFFFF
    // * 2 / 2 must not overflow in its product.
    const Case cases[] = {
        {85, 96, 72, 113},  {-85, 96, 72, -113}, {1, 1, 2, 1},   {-1, 1, 2, -1}, {3, 1, -2, -2},
        {10, 3, 0, -1},     {0x7FFFFFFF, 2, 1, -1}, {0x7FFFFFFF, 2, 2, 0x7FFFFFFF}, {8, 96, 72, 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << '*' << c.b << '/' << c.c;
}

TEST(WinGdiTypes, ColourMacros) {
    // RGB puts red in the low byte, giving the layout 0x00BBGGRR, and PALETTERGB adds 0x02 in the
    // top byte.
    constexpr COLORREF c = RGB(0x12, 0x34, 0x56);
    static_assert(c == 0x00563412u);
    EXPECT_EQ(GetRValue(c), 0x12);
    EXPECT_EQ(GetGValue(c), 0x34);
    EXPECT_EQ(GetBValue(c), 0x56);
    EXPECT_EQ(PALETTERGB(1, 2, 3), 0x02030201u);
}

} // namespace
