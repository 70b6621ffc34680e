/*
 * Declares CDC and its three window-bound subclasses. Most members forward in one line to the GDI
 * call of the same name, with m_hDC as the first argument. The members that return CPoint or CSize
 * zero their out-struct first, so a failed call reads as a zero point or size. Overloads that take
 * a POINT, SIZE, RECT* or CString unpack it and call the int or pointer form.
 */
#pragma once
// A device context object over an HDC, with the drawing operations of the
// framework. CDC owns its HDC only when it made it (CreateCompatibleDC);
// CPaintDC, CClientDC and CWindowDC acquire and release theirs.

#include "CGdiObject.h"
#include "CString.h"
#include "GdiApi.h"
#include "PrintApi.h"
#include "TextApi.h"
#include "WinGeometry.h"
#include "WinUserTypes.h"

class CWnd;

// Not copyable: two objects would then share one HDC, and both could try to free it.
class CDC {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    // The raw handle. It is null until Attach, CreateCompatibleDC or a subclass constructor sets
    // it, and null again after Detach or DeleteDC.
    HDC m_hDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // Refuses a null handle, returning FALSE and leaving m_hDC as it was.
    BOOL Attach(HDC hdc);
    // Returns the handle and clears ownership, so the destructor will not free it.
    HDC Detach();
    // Makes a memory DC that matches the given DC's device, or the screen when dc is null, and
    // takes ownership of it.
    BOOL CreateCompatibleDC(CDC* dc);
    // Returns FALSE when there is no handle.
    BOOL DeleteDC();
    // Returns the same object for every call with one HDC, or null for a null handle; the map
    // keeps the object alive.
    static CDC* FromHandle(HDC hdc);
    // Deletes every temporary CDC at once; every pointer FromHandle returned dangles afterwards.
    static void DeleteTempMap();
    // Drops the temporary object of a released DC, so that GetDC/ReleaseDC
    // pairs in a loop do not pile up temporaries.
    static void DeleteTemporary(CDC* dc);

    // Each overload passes a null handle when given null, and returns the previously selected
    // object through its class's FromHandle.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CBitmap* SelectObject(CBitmap* bitmap);
    CFont* SelectObject(CFont* font);
    CGdiObject* SelectObject(CGdiObject* object);
    // Takes a GetStockObject index, such as BLACK_PEN or NULL_BRUSH.
    CGdiObject* SelectStockObject(int index);
    // The palette selected before (a temporary wrapper), null on failure.
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }

    // Returns a level for RestoreDC; RestoreDC also accepts -1 for the most recent save.
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int savedDc) { return ::RestoreDC(m_hDC, savedDc); }
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    int SetROP2(int rop2) { return ::SetROP2(m_hDC, rop2); }
    int GetROP2() const { return ::GetROP2(m_hDC); }

    // Both origin setters return the previous origin, so it can be put back.
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    // The extents take effect only in the MM_ISOTROPIC and MM_ANISOTROPIC mapping modes.
    CSize SetWindowExt(int cx, int cy) {
        SIZE old{0, 0};
        ::SetWindowExtEx(m_hDC, cx, cy, &old);
        return CSize(old);
    }
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CSize SetViewportExt(int cx, int cy) {
        SIZE old{0, 0};
        ::SetViewportExtEx(m_hDC, cx, cy, &old);
        return CSize(old);
    }
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
    void DPtoLP(POINT* points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
    void LPtoDP(POINT* points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
    // A RECT is laid out as two POINTs, left-top then right-bottom, so one call converts both
    // corners in place.
    void DPtoLP(RECT* rect) const { DPtoLP(reinterpret_cast<POINT*>(rect), 2); }
    void LPtoDP(RECT* rect) const { LPtoDP(reinterpret_cast<POINT*>(rect), 2); }

    // Returns the region type of the new clip area.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    // The RECT overloads dereference r without a null check, so callers must pass a rectangle.
    int IntersectClipRect(const RECT* r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(const RECT* r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    // A null region removes this DC's clip region.
    int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr); }
    int SelectClipRgn(CRgn* region, int mode) {
        return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr, mode);
    }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    // Returns FALSE without drawing when either pointer is null.
    BOOL FillRgn(CRgn* region, CBrush* brush) {
        return region && brush && ::FillRgn(m_hDC, *region, *brush);
    }
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
        return region && brush && ::FrameRgn(m_hDC, *region, *brush, width, height);
    }
    BOOL InvertRgn(CRgn* region) { return region && ::InvertRgn(m_hDC, *region); }
    int GetClipBox(RECT* rect) const { return ::GetClipBox(m_hDC, rect); }

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(const RECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    BOOL RoundRect(const RECT* r, POINT corner) {
        return RoundRect(r->left, r->top, r->right, r->bottom, corner.x, corner.y);
    }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) { return ::Arc(m_hDC, l, t, r, b, xs, ys, xe, ye); }
    BOOL Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) { return ::Chord(m_hDC, l, t, r, b, xs, ys, xe, ye); }
    BOOL Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) { return ::Pie(m_hDC, l, t, r, b, xs, ys, xe, ye); }
    // Takes the DrawEdge edge and border constants; with BF_ADJUST the rectangle comes back shrunk
    // by the edge.
    BOOL DrawEdge(RECT* rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
    void DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
    void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
    void FrameRect(const RECT* rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
    void InvertRect(const RECT* rect) { ::InvertRect(m_hDC, rect); }
    // Fills with a colour without a brush; the background colour is left
    // as it was (the framework changes it, which callers never rely on).
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
    COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    // Scales the source's sw by sh rectangle into w by h, using the stretch mode set on this DC.
    BOOL StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, sw, sh, rop);
    }
    // A brush of alternate pixels, for drag frames drawn with PATINVERT.
    static CBrush* GetHalftoneBrush();
    BOOL BitBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, rop);
    }
    // Wraps the font that is selected now; this call selects nothing.
    CFont* GetCurrentFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    // Printing: set for a DC on a printer.
    BOOL m_bPrinting = FALSE;
    // Reads m_bPrinting, which no CDC member sets; the code that makes a printer DC must set it.
    BOOL IsPrinting() const { return m_bPrinting; }
    int StartDoc(DOCINFOW* info) { return ::StartDocW(m_hDC, info); }
    int StartDoc(LPCWSTR name) {
        DOCINFOW info;
        info.lpszDocName = name;
        return StartDoc(&info);
    }
    // A print job runs StartDoc, then StartPage and EndPage around each page, then EndDoc, or
    // AbortDoc to drop the job.
    int StartPage() { return ::StartPage(m_hDC); }
    int EndPage() { return ::EndPage(m_hDC); }
    int EndDoc() { return ::EndDoc(m_hDC); }
    int AbortDoc() { return ::AbortDoc(m_hDC); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
    BOOL TextOut(int x, int y, LPCWSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
    // The CString overloads pass the string's own length, so the API never has to count the
    // characters.
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
        return ::ExtTextOutW(m_hDC, x, y, options, rect, text, count, dx);
    }
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text, const INT* dx) {
        return ExtTextOut(x, y, options, rect, text.GetString(), static_cast<UINT>(text.GetLength()), dx);
    }
    // With a count of -1, the text is read up to its terminator.
    int DrawText(LPCWSTR text, int count, RECT* rect, UINT format) { return ::DrawTextW(m_hDC, text, count, rect, format); }
    int DrawText(const CString& text, RECT* rect, UINT format) {
        return DrawText(text.GetString(), text.GetLength(), rect, format);
    }
    // Measures with the font that is selected now; the size stays 0 by 0 if the call fails.
    CSize GetTextExtent(LPCWSTR text, int count) const {
        SIZE size{0, 0};
        ::GetTextExtentPoint32W(m_hDC, text, count, &size);
        return CSize(size);
    }
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
    BOOL GetTextMetrics(TEXTMETRICW* metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }
    // widths needs last - first + 1 entries; for example, first 32 and last 126 need 95.
    BOOL GetCharABCWidths(UINT first, UINT last, ABC* widths) const {
        return ::GetCharABCWidthsW(m_hDC, first, last, widths);
    }
    BOOL GetCharWidth(UINT first, UINT last, INT* widths) const { return ::GetCharWidth32W(m_hDC, first, last, widths); }

    // update and updateRect may be null when the uncovered area is not wanted.
    BOOL ScrollDC(int dx, int dy, const RECT* scroll, const RECT* clip, CRgn* update, RECT* updateRect) {
        return ::ScrollDC(m_hDC, dx, dy, scroll, clip, update ? static_cast<HRGN>(*update) : nullptr, updateRect);
    }

protected:
    bool m_owned = false;      // made by CreateCompatibleDC: DeleteDC frees it
    bool m_temporary = false;  // made by FromHandle: owns nothing
};

// Used only while handling WM_PAINT: the constructor begins the paint and the destructor ends it,
// so the object must live exactly as long as the drawing.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Filled by BeginPaint: rcPaint holds the area to redraw, and fErase tells whether the
    // background still needs erasing.
    PAINTSTRUCT m_ps;

protected:
    // Kept for EndPaint; it is null when the object was built with a null window.
    HWND m_hWnd;
};

// Borrows the window's client-area DC and releases it in the destructor.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    // Kept for ReleaseDC, which must get the window the DC came from.
    HWND m_hWnd;
};

// Borrows the DC of the whole window, frame and caption included, so 0,0 is the window's top-left
// corner and not the client area's.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
