/*
 * Declares the Windows point, size and rectangle structures and free functions that act on them;
 * each function that receives a null pointer returns FALSE (IsRectEmpty returns TRUE) instead of
 * touching memory. CPoint, CSize and CRect derive from the plain structures, so they can be passed
 * wherever a POINT, SIZE, RECT or their pointers are expected. CRect's methods forward to the free
 * functions through its conversion to LPRECT, so the class and the functions keep the same
 * emptiness and intersection rules.
 */
#pragma once
// Points, sizes and rectangles: the Windows structures, the rectangle
// functions with their Windows rules, and the class wrappers CPoint, CSize
// and CRect the program's code works with.
//
// Rules worth knowing: a rectangle holds the points with left <= x < right
// and top <= y < bottom; a rectangle whose right <= left or bottom <= top is
// empty (so a "negative" one is empty too); an intersection that comes out
// empty is stored as (0, 0, 0, 0).
//
// Unlike the classes they imitate, CRect::TopLeft() and BottomRight() return
// copies: a reference into the rectangle's fields would alias two unrelated
// types. Code that adjusts a corner sets the fields or calls SetRect.

#include "WinTypes.h"

#include <algorithm>

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// A point packed into a message parameter: two signed 16-bit halves.
struct POINTS {
    SHORT x;
    SHORT y;
};

using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using PPOINT = POINT*;
using PRECT = RECT*;

// These sizes hold because LONG and SHORT have fixed widths here: the structures keep the Windows
// layout with no padding.
static_assert(sizeof(POINT) == 8 && sizeof(SIZE) == 8 && sizeof(RECT) == 16 && sizeof(POINTS) == 4);

// The coordinates of a mouse message are signed: a point left of or above
// the window (during capture) arrives as a negative number.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<ULONG_PTR>(lp))); }
// The cast to SHORT sign-extends bits 16 to 31: for lp 0xFFFE0005, GET_Y_LPARAM gives -2 and
// GET_X_LPARAM gives 5.
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<ULONG_PTR>(lp))); }
constexpr POINTS MAKEPOINTS(LPARAM lp) {
    // Narrowing back to SHORT loses nothing, because both values came from 16-bit halves.
    return POINTS{static_cast<SHORT>(GET_X_LPARAM(lp)), static_cast<SHORT>(GET_Y_LPARAM(lp))};
}

// The edges are stored as given, with no ordering: an inverted rectangle is kept and counts as
// empty.
inline BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

inline BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

inline BOOL CopyRect(LPRECT dst, LPCRECT src) {
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

// A null pointer counts as empty. For example (10,10,10,20) has zero width and is empty.
inline BOOL IsRectEmpty(LPCRECT rect) {
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

// Returns FALSE if either pointer is null, even when both are. Two empty rectangles with different
// edges are unequal.
inline BOOL EqualRect(LPCRECT a, LPCRECT b) {
    if (!a || !b)
        return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

inline BOOL PtInRect(LPCRECT rect, POINT pt) {
    // Right and bottom are exclusive: (0,0,10,10) holds (9,9) but not (10,5).
    return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

// No overflow check; all four edges move, so the width and height are unchanged.
inline BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

// A negative amount shrinks the rectangle and may empty it: (0,0,4,4) inflated by -3 becomes
// (3,3,1,1).
inline BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

// dst may be one of the sources.
inline BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    // A null argument leaves dst untouched.
    if (!dst || !a || !b)
        return FALSE;
    if (IsRectEmpty(a) || IsRectEmpty(b)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    // The result is built in a local before dst is written, so dst may alias a or b. For example
    // (0,0,10,10) and (5,5,20,20) give (5,5,10,10).
    const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    // Rectangles that only touch come out empty: (0,0,5,5) and (5,0,10,5) give left = right = 5,
    // stored as zeros with FALSE.
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

// An empty source takes no part: the union of an empty and a non-empty
// rectangle is the non-empty one.
inline BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst || !a || !b)
        return FALSE;
    const bool aEmpty = IsRectEmpty(a);
    const bool bEmpty = IsRectEmpty(b);
    if (aEmpty && bEmpty) {
        SetRectEmpty(dst);
        return FALSE;
    }
    if (aEmpty || bEmpty) {
        *dst = aEmpty ? *b : *a;
        return TRUE;
    }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

// CPoint returns CSize and CRect by value, so those members are defined out of line once the
// classes are complete.
class CSize;
class CRect;

class CPoint : public POINT {
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int x0, int y0) : POINT{x0, y0} {}
    // This constructor is implicit, so any POINT converts to a CPoint where one is needed.
    constexpr CPoint(POINT p) : POINT(p) {}
    constexpr explicit CPoint(SIZE s) : POINT{s.cx, s.cy} {}
    // Unpacks the signed coordinates of a mouse message's parameter.
    constexpr explicit CPoint(LPARAM lp) : POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} {}

    constexpr void SetPoint(int x0, int y0) {
        x = x0;
        y = y0;
    }
    constexpr void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    constexpr void Offset(POINT p) { Offset(p.x, p.y); }
    constexpr void Offset(SIZE s) { Offset(s.cx, s.cy); }

    constexpr bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
    constexpr CPoint& operator+=(POINT p) { return Offset(p), *this; }
    constexpr CPoint& operator+=(SIZE s) { return Offset(s), *this; }
    constexpr CPoint& operator-=(POINT p) { return Offset(-p.x, -p.y), *this; }
    constexpr CPoint& operator-=(SIZE s) { return Offset(-s.cx, -s.cy), *this; }
    constexpr CPoint operator-() const { return CPoint(-x, -y); }
    constexpr CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    constexpr CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    // Point minus point is the offset between them, as a size.
    constexpr CSize operator-(POINT p) const;
    constexpr CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    // Moves a copy of the rectangle by this point; see the definitions after CRect.
    CRect operator+(const RECT& r) const;
    CRect operator-(const RECT& r) const;
};

// Also derives publicly, so a CSize passes anywhere a SIZE is taken.
class CSize : public SIZE {
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    constexpr CSize(SIZE s) : SIZE(s) {}
    constexpr explicit CSize(POINT p) : SIZE{p.x, p.y} {}

    constexpr void SetSize(int cx0, int cy0) {
        cx = cx0;
        cy = cy0;
    }

    constexpr bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
    constexpr CSize& operator+=(SIZE s) {
        cx += s.cx;
        cy += s.cy;
        return *this;
    }
    constexpr CSize& operator-=(SIZE s) {
        cx -= s.cx;
        cy -= s.cy;
        return *this;
    }
    constexpr CSize operator-() const { return CSize(-cx, -cy); }
    constexpr CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    constexpr CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    constexpr CPoint operator+(POINT p) const { return CPoint(cx + p.x, cy + p.y); }
    // The result is (cx - p.x, cy - p.y), returned as a point.
    constexpr CPoint operator-(POINT p) const { return CPoint(cx - p.x, cy - p.y); }
};

// Defined here because CSize must be complete. For example (7,3) - (2,5) gives CSize(5,-2).
constexpr CSize CPoint::operator-(POINT p) const { return CSize(x - p.x, y - p.y); }

class CRect : public RECT {
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) : RECT(r) {}
    // A null pointer gives the zero rectangle rather than a dereference.
    constexpr CRect(LPCRECT r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
    // A negative size yields an inverted, and so empty, rectangle.
    constexpr CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    constexpr CRect(POINT topLeft, POINT bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // These conversions let a CRect be handed straight to the LPRECT functions; the members below
    // rely on them by passing this.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Negative for an inverted rectangle; call NormalizeRect first when a magnitude is wanted.
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
    // Halves truncate toward zero, as integer division does.
    constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Not the same as emptiness: (5,5,5,5) is empty but not null.
    constexpr BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
    BOOL EqualRect(LPCRECT r) const { return ::EqualRect(this, r); }

    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT r) { ::CopyRect(this, r); }

    // Swaps the edges so that left <= right and top <= bottom.
    void NormalizeRect() {
        // For example (10,0,2,5) becomes (2,0,10,5).
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // Swaps unconditionally, unlike NormalizeRect.
    void SwapLeftRight() { std::swap(left, right); }

    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    // Each edge moves outward by its own amount; negative amounts move it inward.
    void InflateRect(int l, int t, int r, int b) {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // The fields of r are read as four margins, not as a rectangle; r must not be null.
    void InflateRect(LPCRECT r) { InflateRect(r->left, r->top, r->right, r->bottom); }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void DeflateRect(LPCRECT r) { DeflateRect(r->left, r->top, r->right, r->bottom); }

    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // Keeps the width: (2,0,7,4) moved to x 10 becomes (10,0,15,4).
    void MoveToX(int x) {
        right += x - left;
        left = x;
    }
    void MoveToY(int y) {
        bottom += y - top;
        top = y;
    }
    void MoveToXY(int x, int y) {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }

    // The result lands in this, which may also be a or b.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }

    bool operator==(const RECT& r) const { return ::EqualRect(this, &r); }
    // Plain field copy, so the assignment takes any RECT.
    CRect& operator=(const RECT& r) {
        RECT::operator=(r);
        return *this;
    }
    CRect& operator+=(POINT p) { return OffsetRect(p), *this; }
    CRect& operator+=(SIZE s) { return OffsetRect(s), *this; }
    // Adds margins, as in InflateRect(LPCRECT), rather than forming a union.
    CRect& operator+=(LPCRECT r) { return InflateRect(r), *this; }
    CRect& operator-=(POINT p) { return OffsetRect(-p.x, -p.y), *this; }
    CRect& operator-=(SIZE s) { return OffsetRect(-s.cx, -s.cy), *this; }
    CRect& operator-=(LPCRECT r) { return DeflateRect(r), *this; }
    // Passes this as both destination and source, which IntersectRect allows; an empty result
    // leaves zeros.
    CRect& operator&=(const RECT& r) { return IntersectRect(this, &r), *this; }
    CRect& operator|=(const RECT& r) { return UnionRect(this, &r), *this; }

    // Each binary operator copies *this and applies the matching compound operator, so both forms
    // share one rule.
    CRect operator+(POINT p) const { return CRect(*this) += p; }
    CRect operator+(SIZE s) const { return CRect(*this) += s; }
    CRect operator+(LPCRECT r) const { return CRect(*this) += r; }
    CRect operator-(POINT p) const { return CRect(*this) -= p; }
    CRect operator-(SIZE s) const { return CRect(*this) -= s; }
    CRect operator-(LPCRECT r) const { return CRect(*this) -= r; }
    CRect operator&(const RECT& r) const { return CRect(*this) &= r; }
    CRect operator|(const RECT& r) const { return CRect(*this) |= r; }
};

inline CRect CPoint::operator+(const RECT& r) const { return CRect(r) + *this; }
// This moves the rectangle by minus the point; it does not subtract the rectangle from the point.
inline CRect CPoint::operator-(const RECT& r) const { return CRect(r) - *this; }
