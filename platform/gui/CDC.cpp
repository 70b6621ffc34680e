/*
 * Wraps an HDC for drawing and keeps one heap CDC per HDC given to FromHandle in a process-wide
 * map, until DeleteTemporary or DeleteTempMap drops it. A CDC frees its HDC only when
 * CreateCompatibleDC made it. The paint, client and window DCs take their HDC from the window in
 * the constructor and give it back in the destructor after Detach, so the base destructor has
 * nothing left to free. Each selection call returns the object that was in the DC before, wrapped
 * by its class's FromHandle, so the caller can select it back when done.
 */
#include "CDC.h"

#include "CWnd.h"
#include "PaintApi.h"
#include "Win32.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace {

// A function-local static, so the map is built on first use, whatever order static objects are
// initialised in.
std::unordered_map<HDC, std::unique_ptr<CDC>>& temporaries() {
    static std::unordered_map<HDC, std::unique_ptr<CDC>> map;
    return map;
}

// Marked temporary so that DeleteTemporary erases only objects that FromHandle made.
class TempDC : public CDC {
public:
    explicit TempDC(HDC hdc) {
        m_hDC = hdc;
        m_temporary = true;
    }
};

} // namespace

CDC::~CDC() {
    if (m_owned)
        DeleteDC();
}

BOOL CDC::Attach(HDC hdc) {
    if (!hdc)
        return FALSE;
    m_hDC = hdc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC hdc = m_hDC;
    m_hDC = nullptr;
    m_owned = false;
    return hdc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    HDC hdc = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    if (!hdc)
        return FALSE;
    // A DC that this object made earlier is freed before the new one replaces it; an attached DC
    // is only replaced.
    if (m_owned)
        DeleteDC();
    m_hDC = hdc;
    m_owned = true;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    m_owned = false;
    return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hdc) {
    if (!hdc)
        return nullptr;
    // operator[] makes an empty slot for an unseen handle, so repeated calls with one HDC return
    // the same object.
    auto& slot = temporaries()[hdc];
    if (!slot)
        slot = std::make_unique<TempDC>(hdc);
    return slot.get();
}

void CDC::DeleteTempMap() {
    temporaries().clear();
}

void CDC::DeleteTemporary(CDC* dc) {
    if (!dc || !dc->m_temporary)
        return;
    auto it = temporaries().find(dc->m_hDC);
    // Erases the entry only when it holds this very object, not some other object stored under the
    // same handle.
    if (it != temporaries().end() && it->second.get() == dc)
        temporaries().erase(it);
}

CPen* CDC::SelectObject(CPen* pen) {
    return CPen::FromHandle(reinterpret_cast<HPEN>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}

CBrush* CDC::SelectObject(CBrush* brush) {
    return CBrush::FromHandle(reinterpret_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return CBitmap::FromHandle(reinterpret_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}

CFont* CDC::SelectObject(CFont* font) {
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}

CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(index)));
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
    if (!palette)
        return nullptr;
    return CPalette::FromHandle(::SelectPalette(m_hDC, *palette, forceBackground));
}

CBrush* CDC::GetHalftoneBrush() {
    // Built on the first call and shared by every caller afterwards; the pattern bitmap can be
    // deleted once the brush exists.
    static CBrush* brush = [] {
        // A one-pixel checkerboard, as 16-bit rows of a monochrome bitmap.
        const WORD rows[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
        HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, rows);
        auto* b = new CBrush;
        b->Attach(::CreatePatternBrush(pattern));
        ::DeleteObject(pattern);
        return b;
    }();
    return brush;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    // Starts at 0,0, so a failed call returns 0,0 as the old origin; the other origin, position
    // and extent helpers follow the same rule.
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetViewportOrg() const {
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hDC, &p);
    return CPoint(p);
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    POINT old{0, 0};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return CPoint(old);
}

CPoint CDC::SetWindowOrg(int x, int y) {
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetWindowOrg() const {
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hDC, &p);
    return CPoint(p);
}

CPoint CDC::MoveTo(int x, int y) {
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetCurrentPosition() const {
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hDC, &p);
    return CPoint(p);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    if (!rect)
        return;
    // Normalised, as Draw3dRect passes negative extents.
    const RECT r{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                 std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    // A brush is made and deleted on each call rather than kept between calls.
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, &r, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    // Example: x=10 and cx=-1 give left 10 and right 9, which the normalisation above turns into
    // the column from 9 to 10.
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect)
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    // Example: x=10, y=20, cx=5, cy=4. The top row covers x 10 to 13 and the left column y 20 to
    // 22. The right call gives {15,20,14,24}, normalised to column x=14 for y 20 to 23. The bottom
    // call gives {10,24,15,23}, normalised to row y=23. The corners at (14,20) and (10,23)
    // therefore take the bottom-right colour.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->GetSafeHwnd() : nullptr) {
    // When BeginPaint yields no DC, Attach returns FALSE and m_hDC stays null; the destructor
    // checks for that.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    if (m_hDC)
        ::EndPaint(m_hWnd, &m_ps);
    // Detach empties m_hDC, so the base destructor does nothing more with the paint DC.
    Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->GetSafeHwnd() : nullptr) {
    Attach(::GetDC(m_hWnd));
}

// Detach both hands the handle to ReleaseDC and empties the object before the base destructor
// runs.
CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->GetSafeHwnd() : nullptr) {
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() {
    ::ReleaseDC(m_hWnd, Detach());
}
