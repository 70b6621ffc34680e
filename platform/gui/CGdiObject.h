/*
 * Wraps GDI handles in classes that own and delete them: each Create function makes a handle and
 * passes it to Attach, Detach gives the handle up without deleting it, and the destructor deletes
 * whatever is still held. FromHandle returns a wrapper that borrows a handle; it is cached per
 * handle and per wrapper class in a shared map, marked temporary so its destructor leaves the
 * handle alone, and freed when DeleteTempMap clears the map. The typed subclasses add a conversion
 * to their own handle type and thin calls on it.
 */
#pragma once
// Owning wrappers of GDI objects. A wrapper deletes its object when it is
// destroyed; FromHandle gives a temporary wrapper that owns nothing.

#include "GdiApi.h"
#include "PaletteApi.h"
#include "RegionApi.h"
#include "WinGdiConstants.h"
#include "TextApi.h"

#include <memory>
#include <typeinfo>

class CGdiObject {
public:
    CGdiObject() = default;
    // Copying is deleted because two wrappers holding one handle would both delete it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject() {
        // Temporary wrappers borrow their handle, so only owning wrappers delete it.
        if (!m_temporary)
            DeleteObject();
    }

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    // A typed handle is cast to HGDIOBJ and goes through the untyped Attach, so the same
    // replace-and-delete rule holds.
    template <GdiHandle H>
    BOOL Attach(H object) {
        return Attach(reinterpret_cast<HGDIOBJ>(object));
    }
    HGDIOBJ Detach();
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);

    // The wrapper is a plain CGdiObject even for a pen or brush; the typed FromHandle functions
    // give wrappers of their own class, each a separate cache entry for the same handle.
    static CGdiObject* FromHandle(HGDIOBJ object) { return temporary<CGdiObject>(object); }
    // Frees the temporary wrappers made by FromHandle (at idle time).
    static void DeleteTempMap();

protected:
    // A wrapper of the given class that does not own the object, kept until
    // DeleteTempMap.
    template <class T>
    static T* temporary(HGDIOBJ object) {
        // A null handle gets neither a wrapper nor a map entry.
        if (!object)
            return nullptr;
        std::unique_ptr<CGdiObject>& slot = temporarySlot(object, typeid(T));
        // The first request for a handle and class builds the wrapper; later requests return the
        // same pointer until DeleteTempMap.
        if (!slot) {
            auto wrapper = std::make_unique<T>();
            CGdiObject* base = wrapper.get();
            base->m_hObject = object;
            // Set before the slot takes ownership, so clearing the map destroys the wrapper
            // without deleting the borrowed handle.
            base->m_temporary = true;
            slot = std::move(wrapper);
        }
        // The static_cast holds because the slot keyed by typeid(T) is filled only with the T made
        // above.
        return static_cast<T*>(slot.get());
    }

private:
    static std::unique_ptr<CGdiObject>& temporarySlot(HGDIOBJ object, const std::type_info& type);
    bool m_temporary = false;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // The result of CreatePen is dropped; on failure the pen stays empty and GetSafeHandle returns
    // null.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) {
        return Attach(::CreatePen(style, width, color));
    }
    operator HPEN() const { return reinterpret_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN pen) { return temporary<CPen>(reinterpret_cast<HGDIOBJ>(pen)); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
    BOOL CreatePatternBrush(class CBitmap* bitmap);
    // Returns the byte count ::GetObjectW reports, 0 on failure.
    int GetLogBrush(LOGBRUSH* logBrush) const { return ::GetObjectW(m_hObject, sizeof(LOGBRUSH), logBrush); }
    operator HBRUSH() const { return reinterpret_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush) { return temporary<CBrush>(reinterpret_cast<HGDIOBJ>(brush)); }
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    int GetBitmap(BITMAP* bm) const { return ::GetObjectW(m_hObject, sizeof(BITMAP), bm); }
    operator HBITMAP() const { return reinterpret_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap) { return temporary<CBitmap>(reinterpret_cast<HGDIOBJ>(bitmap)); }
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE* description) { return Attach(::CreatePalette(description)); }
    // With a count of 0 and no buffer, ::GetPaletteEntries returns the number of entries in the
    // palette.
    int GetEntryCount() const { return static_cast<int>(::GetPaletteEntries(*this, 0, 0, nullptr)); }
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const {
        return ::GetPaletteEntries(*this, start, count, out);
    }
    operator HPALETTE() const { return reinterpret_cast<HPALETTE>(m_hObject); }
    static CPalette* FromHandle(HPALETTE palette) {
        return temporary<CPalette>(reinterpret_cast<HGDIOBJ>(palette));
    }
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom) {
        return Attach(::CreateRectRgn(left, top, right, bottom));
    }
    BOOL CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
    BOOL CreateEllipticRgnIndirect(const RECT* rect) { return Attach(::CreateEllipticRgnIndirect(rect)); }
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode) {
        return Attach(::CreatePolygonRgn(points, count, fillMode));
    }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
        return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
    }
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
    void SetRectRgn(const RECT* rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
    // The result is written into this region, which must already exist; a null operand is passed
    // on as a null handle.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
        return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
    }
    // RGN_COPY reads only the first operand, so the second is null.
    int CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
    // A null other region compares unequal without calling GDI.
    BOOL EqualRgn(const CRgn* other) const { return other && ::EqualRgn(*this, *other); }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
    int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
    int GetRgnBox(RECT* box) const { return ::GetRgnBox(*this, box); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(const RECT* rect) const { return ::RectInRegion(*this, rect); }
    operator HRGN() const { return reinterpret_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN region) { return temporary<CRgn>(reinterpret_cast<HGDIOBJ>(region)); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTW* logFont) { return Attach(::CreateFontIndirectW(logFont)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, LPCWSTR faceName) {
        return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline,
                                    strikeOut, charSet, outPrecision, clipPrecision, quality,
                                    pitchAndFamily, faceName));
    }
    // Sizes in tenths of a point, converted with the DC's resolution (the
    // screen's without a DC).
    BOOL CreatePointFont(int pointSize, LPCWSTR faceName, class CDC* dc = nullptr);
    // The height in logFont is read as tenths of a point; the other fields are kept as given.
    BOOL CreatePointFontIndirect(const LOGFONTW* logFont, class CDC* dc = nullptr);
    int GetLogFont(LOGFONTW* logFont) const { return ::GetObjectW(m_hObject, sizeof(LOGFONTW), logFont); }
    operator HFONT() const { return reinterpret_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT font) { return temporary<CFont>(reinterpret_cast<HGDIOBJ>(font)); }
};
