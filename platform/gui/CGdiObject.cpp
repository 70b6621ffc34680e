/*
 * Implements the GDI wrappers' ownership of their handles and a process-wide cache of temporary
 * wrappers, keyed by handle and wrapper class, that lives until DeleteTempMap clears it. Each
 * Create function makes a handle with the Win32 call and hands it to Attach, which deletes any
 * object held before.
 */
#include "CGdiObject.h"

#include "CDC.h"

#include <cstdlib>
#include <cwchar>
#include <memory>
#include <typeindex>
#include <utility>
#include <unordered_map>

namespace {

using TempKey = std::pair<HGDIOBJ, std::type_index>;

// Combines the handle's hash and the class's hash with XOR; keys still compare on both parts, so a
// collision only shares a bucket.
struct TempKeyHash {
    std::size_t operator()(const TempKey& key) const {
        return std::hash<HGDIOBJ>()(key.first) ^ key.second.hash_code();
    }
};

std::unordered_map<TempKey, std::unique_ptr<CGdiObject>, TempKeyHash>& temporaries() {
    static std::unordered_map<TempKey, std::unique_ptr<CGdiObject>, TempKeyHash> map;
    return map;
}

} // namespace

std::unique_ptr<CGdiObject>& CGdiObject::temporarySlot(HGDIOBJ object, const std::type_info& type) {
    return temporaries()[TempKey{object, std::type_index(type)}];
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (!object)
        return FALSE;
    // A reused wrapper deletes its old object here, so it never leaks it; a null handle fails and
    // leaves the wrapper as it was.
    DeleteObject();
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    // Detach runs first, so the wrapper is empty afterwards even when ::DeleteObject fails.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) {
    HGDIOBJ stock = GetStockObject(index);
    if (!stock)
        return FALSE;
    DeleteObject();
    m_hObject = stock;  // deleting a stock object does nothing
    return TRUE;
}

void CGdiObject::DeleteTempMap() {
    temporaries().clear();
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height));
}

BOOL CFont::CreatePointFont(int pointSize, LPCWSTR faceName, CDC* dc) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    if (faceName)
        std::wcsncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* logFont, CDC* dc) {
    if (!logFont)
        return FALSE;
    HDC hdc = dc ? dc->GetSafeHdc() : ::CreateCompatibleDC(nullptr);
    LOGFONTW lf = *logFont;
    // Tenths of a point to pixels, then to logical units of the DC.
    POINT size{0, MulDiv(logFont->lfHeight, ::GetDeviceCaps(hdc, LOGPIXELSY), 720)};
    POINT origin{0, 0};
    ::DPtoLP(hdc, &size, 1);
    ::DPtoLP(hdc, &origin, 1);
    // Example: lfHeight 120 (12 points) on a 96-dpi DC gives MulDiv(120, 96, 720) = 16 pixels,
    // which stays 16 in MM_TEXT, so lfHeight becomes -16. Subtracting the converted origin drops
    // any offset, abs covers mapping modes whose y axis points up, and the negative sign asks for
    // a character height rather than a cell height.
    lf.lfHeight = -std::abs(size.y - origin.y);
    if (!dc)
        ::DeleteDC(hdc);
    return CreateFontIndirect(&lf);
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    return bitmap ? Attach(::CreatePatternBrush(*bitmap)) : FALSE;
}
