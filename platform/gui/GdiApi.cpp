/*
 * Implements the GDI object and device-context calls on Qt images. One handle table owns every
 * pen, brush, font, bitmap, region and palette, and each device context keeps a DcState that names
 * the handles selected into it. Every GdiObject counts its selections: SelectObject counts the new
 * handle and releases the old one, and DeleteObject on a selected object only marks it pending, so
 * the last release removes it. SaveDC and RestoreDC push and pop copies of DcState and retain or
 * release their selections to match. Drawing calls map logical coordinates to device coordinates
 * and pass the work to DeviceContext methods such as patBlt, shape and bitBlt.
 */
#include "GdiApi.h"

#include "DeviceContext.h"
#include "GdiObject.h"
#include "Win32.h"
#include "RasterOps.h"
#include "WindowApi.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <utility>

using platform::DcState;
using platform::DeviceContext;
using platform::GdiObject;
using platform::findDc;
using platform::findGdiObject;

namespace platform {

// A function-local static, so the table is built on first use. Every HGDIOBJ handed out in this
// file comes from it, including the stock objects.
HandleTable<GdiObject>& gdiObjects() {
    static HandleTable<GdiObject> table(0x47);
    return table;
}

// A null handle returns nullptr at once without a table lookup, so callers can pass an empty slot
// of a DcState straight in.
GdiObject* findGdiObject(HGDIOBJ handle) {
    return handle ? gdiObjects().find(handle) : nullptr;
}

HGDIOBJ insertGdiObject(std::unique_ptr<GdiObject> object) {
    return gdiObjects().insert<HGDIOBJ>(std::move(object));
}

// Unknown handles, including a null slot, are ignored. Each call must be paired with one
// releaseSelection.
void addSelection(HGDIOBJ handle) {
    if (GdiObject* object = findGdiObject(handle))
        ++object->selections;
}

// An object leaves the table only when its count drops to zero and DeleteObject has already marked
// it pending. A plain deselection of a live object keeps it.
void releaseSelection(HGDIOBJ handle) {
    GdiObject* object = findGdiObject(handle);
    if (!object)
        return;
    if (--object->selections <= 0 && object->deletePending)
        gdiObjects().remove(handle);
}

// Returns a pointer into the table's own object. It stays valid only until that handle is removed.
// It is nullptr for unknown handles and for objects that are not bitmaps.
const QImage* bitmapImage(HBITMAP bitmap) {
    GdiObject* object = findGdiObject(reinterpret_cast<HGDIOBJ>(bitmap));
    return object && object->kind == GdiObject::Kind::Bitmap ? &object->image : nullptr;
}

} // namespace platform

namespace {

// The limits are checked before any allocation. Each side may be up to 32768, but the product is
// capped separately: 32768 x 32768 is 2^30 pixels, more than the 2^28 allowed, so it is refused.
constexpr int kMaxBitmapSide = 32768;
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 28;
// The stock table holds 22 slots, so index 21 is the last one. GetStockObject refuses this index,
// which keeps the default bitmap reachable only through defaultDcState.
constexpr int kDefaultBitmapStock = 21;  // beyond the stock indices Windows defines

std::unique_ptr<GdiObject> makeObject(GdiObject::Kind kind) {
    auto object = std::make_unique<GdiObject>();
    object->kind = kind;
    return object;
}

// Both kinds are stored as RGB32. Monochrome is only a flag on the object, with pixels kept pure
// white or pure black. A negative or oversized size gives nullptr, and so does a failed QImage
// allocation.
std::unique_ptr<GdiObject> makeBitmap(int width, int height, bool monochrome) {
    if (width < 0 || height < 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        std::int64_t{width} * height > kMaxBitmapPixels)
        return nullptr;
    // Windows gives a 1 x 1 monochrome bitmap for an empty size.
    if (width == 0 || height == 0) {
        width = height = 1;
        monochrome = true;
    }
    auto object = makeObject(GdiObject::Kind::Bitmap);
    object->image = QImage(width, height, QImage::Format_RGB32);
    if (object->image.isNull())
        return nullptr;
    // A new monochrome bitmap starts all white, and a new colour bitmap starts opaque black.
    object->image.fill(monochrome ? 0xFFFFFFFF : 0xFF000000);
    object->monochrome = monochrome;
    return object;
}

// The 20 static colours of the default palette.
std::vector<PALETTEENTRY> defaultPaletteEntries() {
    static constexpr BYTE rgb[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    // Each entry's flags byte is zero.
    std::vector<PALETTEENTRY> entries;
    for (const auto& c : rgb)
        entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    return entries;
}

// Stock objects are created lazily and cached per index, so every call for an index returns the
// same handle. An index outside 0..21 returns nullptr, and so does one the switch does not know.
// Neither fills its slot, so a later call runs the switch again.
HGDIOBJ stockObject(int index) {
    static std::array<HGDIOBJ, 22> stock{};
    if (index < 0 || index >= static_cast<int>(stock.size()))
        return nullptr;
    if (stock[std::size_t(index)])
        return stock[std::size_t(index)];
    std::unique_ptr<GdiObject> object;
    // The brush and pen helpers only set kind, colour and style. Width, hatch and pattern keep
    // GdiObject's defaults.
    auto brush = [](COLORREF color, UINT style) {
        auto b = makeObject(GdiObject::Kind::Brush);
        b->color = color;
        b->style = style;
        return b;
    };
    auto pen = [](COLORREF color, UINT style) {
        auto p = makeObject(GdiObject::Kind::Pen);
        p->color = color;
        p->style = style;
        return p;
    };
    switch (index) {
    case WHITE_BRUSH:
        object = brush(RGB(255, 255, 255), BS_SOLID);
        break;
    case LTGRAY_BRUSH:
        object = brush(RGB(192, 192, 192), BS_SOLID);
        break;
    case GRAY_BRUSH:
        object = brush(RGB(128, 128, 128), BS_SOLID);
        break;
    case DKGRAY_BRUSH:
        object = brush(RGB(64, 64, 64), BS_SOLID);
        break;
    case BLACK_BRUSH:
        object = brush(RGB(0, 0, 0), BS_SOLID);
        break;
    case NULL_BRUSH:
        object = brush(0, BS_NULL);
        break;
    // The stored colour is a placeholder of 0. The dcColor flag marks this brush apart from a
    // plain black solid brush, and its colour is set per DC with SetDCBrushColor.
    case DC_BRUSH:
        object = brush(0, BS_SOLID);
        object->dcColor = true;
        break;
    case WHITE_PEN:
        object = pen(RGB(255, 255, 255), PS_SOLID);
        break;
    case BLACK_PEN:
        object = pen(RGB(0, 0, 0), PS_SOLID);
        break;
    case NULL_PEN:
        object = pen(0, PS_NULL);
        break;
    // Like DC_BRUSH: a 0 placeholder colour plus the dcColor flag, with the DC's colour set
    // through SetDCPenColor.
    case DC_PEN:
        object = pen(0, PS_SOLID);
        object->dcColor = true;
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
    {
        object = makeObject(GdiObject::Kind::Font);
        // Three indices are treated as fixed pitch and get Courier New. The other four get MS
        // Shell Dlg. All of them share a height of -11, a character height in LOGFONT terms, and
        // only SYSTEM_FONT is bold.
        const bool fixed = index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT;
        const wchar_t* face = fixed ? L"Courier New" : L"MS Shell Dlg";
        // The copy is bounded to LF_FACESIZE - 1 characters, so it cannot run past lfFaceName.
        std::wcsncpy(object->logFont.lfFaceName, face, LF_FACESIZE - 1);
        object->logFont.lfHeight = -11;
        object->logFont.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
        object->logFont.lfPitchAndFamily = fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS;
        break;
    }
    case kDefaultBitmapStock:
        // A 1 x 1 monochrome bitmap. Every fresh memory DC holds this one, which is why
        // CreateCompatibleBitmap on such a DC makes monochrome bitmaps.
        object = makeBitmap(1, 1, true);
        break;
    case DEFAULT_PALETTE:
        object = makeObject(GdiObject::Kind::Palette);
        object->paletteEntries = defaultPaletteEntries();
        break;
    default:
        return nullptr;
    }
    // The stock flag makes DeleteObject a no-op success. It also lets the default bitmap sit in
    // any number of memory DCs at once.
    object->stock = true;
    stock[std::size_t(index)] = platform::insertGdiObject(std::move(object));
    return stock[std::size_t(index)];
}

// The initial state's selections are retained here. destroyDc releases them, which keeps the
// counts balanced over the DC's whole life.
HDC insertDc(std::unique_ptr<DeviceContext> dc) {
    DeviceContext::retainState(dc->state);
    return platform::deviceContexts().insert<HDC>(std::move(dc));
}

// Stores the new value and hands back the old one. Every Set... call that reports its previous
// value uses this.
template <typename T>
T replace(T& field, T value) {
    T old = field;
    field = value;
    return old;
}

// The two corners are mapped separately and never normalised. Under a mapping whose y axis points
// up, the result can have top greater than bottom.
RECT deviceRect(const DeviceContext& dc, const RECT& r) {
    const POINT a = dc.toDevice(POINT{r.left, r.top});
    const POINT b = dc.toDevice(POINT{r.right, r.bottom});
    return RECT{a.x, a.y, b.x, b.y};
}

} // namespace

namespace platform {

// A small integer in place of a brush handle means system colour index plus one, as in Win32. For
// example (HBRUSH)(COLOR_WINDOW + 1) fills with GetSysColor(COLOR_WINDOW). Anything else must be a
// real object that dc.brushFill accepts, so an unknown handle returns false.
bool brushArgument(const DeviceContext& dc, HBRUSH brush, BrushFill& fill) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value > 0 && value <= 31) {
        fill = BrushFill::of(colorToPixel(GetSysColor(static_cast<int>(value) - 1)));
        return true;
    }
    GdiObject* object = findGdiObject(reinterpret_cast<HGDIOBJ>(brush));
    return object && dc.brushFill(*object, fill);
}

} // namespace platform

namespace {

} // namespace

namespace platform {

namespace {

// The default state of every new device context.
DcState defaultDcState(bool memory) {
    // Every DC starts with the same stock pen, brush, font and palette. Only memory DCs also get
    // the default bitmap; window and printer DCs keep a null bitmap slot.
    DcState s;
    s.pen = stockObject(BLACK_PEN);
    s.brush = stockObject(WHITE_BRUSH);
    s.font = stockObject(SYSTEM_FONT);
    s.palette = stockObject(DEFAULT_PALETTE);
    if (memory)
        s.bitmap = stockObject(kDefaultBitmapStock);
    return s;
}

} // namespace

// The printer surface is shared with the caller. The DC takes no bitmap selection.
HDC createPrinterDeviceContext(std::shared_ptr<PrintSurface> surface) {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DeviceContext::Kind::Printer;
    dc->printer = std::move(surface);
    dc->state = defaultDcState(false);
    return insertDc(std::move(dc));
}

// wholeWindow is stored for DeviceContext to use and is not read in this file.
HDC createWindowDc(HWND hwnd, bool wholeWindow) {
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DeviceContext::Kind::Window;
    dc->window = hwnd;
    dc->wholeWindow = wholeWindow;
    dc->state = defaultDcState(false);
    return insertDc(std::move(dc));
}

// The current state and every saved state are released before removal. Without this, objects
// deleted while selected here would stay pending in the table forever.
void destroyDc(HDC hdc) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return;
    DeviceContext::releaseState(dc->state);
    for (const DcState& s : dc->saved)
        DeviceContext::releaseState(s);
    deviceContexts().remove(hdc);
}

} // namespace platform

// A null reference DC is accepted. A non-null handle that is not a DC is refused. Otherwise the
// reference DC has no effect on the new memory DC.
HDC CreateCompatibleDC(HDC hdc) {
    if (hdc && !findDc(hdc))
        return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DeviceContext::Kind::Memory;
    dc->state = platform::defaultDcState(true);
    return insertDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
    if (!findDc(hdc))
        return FALSE;
    platform::destroyDc(hdc);
    return TRUE;
}

// Only a memory DC holding a monochrome bitmap gives monochrome. A window DC, or a memory DC
// holding a colour bitmap, gives colour. The size checks are those of makeBitmap.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return nullptr;
    // A memory DC holding its default monochrome bitmap makes monochrome
    // bitmaps, as in GDI.
    GdiObject* selected = findGdiObject(dc->state.bitmap);
    const bool mono = dc->kind == DeviceContext::Kind::Memory && selected && selected->monochrome;
    auto object = makeBitmap(width, height, mono);
    return object ? reinterpret_cast<HBITMAP>(platform::insertGdiObject(std::move(object))) : nullptr;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // Only one plane with 1 or 32 bits per pixel is supported. Any other format returns nullptr
    // before anything is allocated.
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32))
        return nullptr;
    auto object = makeBitmap(width, height, bitsPerPixel == 1);
    if (!object)
        return nullptr;
    if (bits) {
        const auto* bytes = static_cast<const BYTE*>(bits);
        const int w = object->image.width();
        if (bitsPerPixel == 1) {
            // Rows of 1-bit pixels padded to 16 bits, most significant bit first.
            const int stride = ((w + 15) / 16) * 2;
            for (int y = 0; y < object->image.height(); ++y)
                for (int x = 0; x < w; ++x) {
                    // Example for width 20: the stride is ((20 + 15) / 16) * 2 = 4 bytes. Pixel x
                    // = 9 lies in byte 1 at bit 7 - 1 = 6, and a set bit becomes white.
                    const bool set = (bytes[y * stride + x / 8] >> (7 - x % 8)) & 1;
                    object->image.setPixel(x, y, set ? 0xFFFFFFFF : 0xFF000000);
                }
        } else {
            for (int y = 0; y < object->image.height(); ++y) {
                // Source rows are packed tightly at width * 4 bytes. The top byte of each pixel is
                // dropped, and alpha is forced opaque.
                const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + std::size_t(y) * std::size_t(w) * 4);
                for (int x = 0; x < w; ++x)
                    object->image.setPixel(x, y, 0xFF000000 | (row[x] & 0xFFFFFF));
            }
        }
    }
    return reinterpret_cast<HBITMAP>(platform::insertGdiObject(std::move(object)));
}

// Styles above PS_INSIDEFRAME in the masked style are refused. A negative width is stored as 0.
HPEN CreatePen(int style, int width, COLORREF color) {
    if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME)
        return nullptr;
    auto pen = makeObject(GdiObject::Kind::Pen);
    pen->style = static_cast<UINT>(style);
    // Dashed styles exist only for cosmetic pens; wider ones draw solid.
    pen->width = std::max(width, 0);
    // For example a width-2 PS_DASH pen becomes PS_SOLID, while widths 0 and 1 keep their dash.
    // The replacement also drops any bits of the style outside PS_STYLE_MASK.
    if (pen->width > 1 && (style & PS_STYLE_MASK) >= PS_DASH && (style & PS_STYLE_MASK) <= PS_DASHDOTDOT)
        pen->style = PS_SOLID;
    // The top byte of the COLORREF is cleared, so only the RGB part is kept.
    pen->color = color & 0xFFFFFF;
    return reinterpret_cast<HPEN>(platform::insertGdiObject(std::move(pen)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = makeObject(GdiObject::Kind::Brush);
    brush->style = BS_SOLID;
    brush->color = color & 0xFFFFFF;
    return reinterpret_cast<HBRUSH>(platform::insertGdiObject(std::move(brush)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    // Hatch values outside HS_HORIZONTAL..HS_DIAGCROSS return nullptr.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto brush = makeObject(GdiObject::Kind::Brush);
    brush->style = BS_HATCHED;
    brush->hatch = hatch;
    brush->color = color & 0xFFFFFF;
    return reinterpret_cast<HBRUSH>(platform::insertGdiObject(std::move(brush)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    GdiObject* source = findGdiObject(reinterpret_cast<HGDIOBJ>(bitmap));
    if (!source || source->kind != GdiObject::Kind::Bitmap)
        return nullptr;
    // The brush keeps its own copy: the bitmap may be deleted at once.
    auto brush = makeObject(GdiObject::Kind::Brush);
    brush->style = BS_PATTERN;
    brush->pattern = source->image.copy();
    // The bitmap's monochrome flag travels with the copied pattern image.
    brush->patternMonochrome = source->monochrome;
    return reinterpret_cast<HBRUSH>(platform::insertGdiObject(std::move(brush)));
}

// BS_NULL hands back the shared stock null brush rather than a new object, so DeleteObject on it
// later does nothing. For BS_PATTERN, lbHatch carries the bitmap handle. Any other style returns
// nullptr.
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
    if (!logBrush)
        return nullptr;
    switch (logBrush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(logBrush->lbColor);
    case BS_NULL:
        return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(logBrush->lbHatch), logBrush->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(logBrush->lbHatch));
    default:
        return nullptr;
    }
}

// The corners are normalised, and the exclusive right and bottom are turned into QRect's inclusive
// corner. For example (10, 20, 5, 8) becomes the rectangle from (5, 8) to (9, 19), 5 by 12 pixels.
// Equal left and right give an empty region.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto region = makeObject(GdiObject::Kind::Region);
    region->region = QRegion(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                                   QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1)));
    return reinterpret_cast<HRGN>(platform::insertGdiObject(std::move(region)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// Hides the internal default-bitmap index, so callers can never select or delete it by that route.
HGDIOBJ GetStockObject(int index) {
    return index == kDefaultBitmapStock ? nullptr : stockObject(index);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
    DeviceContext* dc = findDc(hdc);
    GdiObject* object = findGdiObject(handle);
    // An object waiting for deletion cannot gain new selections, so its count can only go down.
    if (!dc || !object || object->deletePending)
        return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (object->kind) {
    case GdiObject::Kind::Pen:
        slot = &dc->state.pen;
        break;
    case GdiObject::Kind::Brush:
        slot = &dc->state.brush;
        break;
    case GdiObject::Kind::Font:
        slot = &dc->state.font;
        break;
    case GdiObject::Kind::Bitmap:
        // A bitmap lives in one memory DC at a time.
        if (dc->kind != DeviceContext::Kind::Memory || (object->selections > 0 && !object->stock &&
                                                         dc->state.bitmap != handle))
            return nullptr;
        slot = &dc->state.bitmap;
        break;
    case GdiObject::Kind::Region:
        // Regions are not stored in a slot. The clip is copied, and the region kind code is
        // returned in the shape of a handle.
        return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(
            SelectClipRgn(hdc, reinterpret_cast<HRGN>(handle))));
    case GdiObject::Kind::Palette:
        // Palettes go in through SelectPalette only.
        return nullptr;
    }
    // The new handle is counted before the old one is released. When old equals handle, the count
    // therefore never passes through zero.
    const HGDIOBJ old = *slot;
    platform::addSelection(handle);
    *slot = handle;
    platform::releaseSelection(old);
    return old;
}

// Returns whatever the slot holds, which may be null. No selection count changes.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->state.pen;
    case OBJ_BRUSH:
        return dc->state.brush;
    case OBJ_FONT:
        return dc->state.font;
    case OBJ_BITMAP:
        return dc->state.bitmap;
    case OBJ_PAL:
        return dc->state.palette;
    default:
        return nullptr;
    }
}

// Stock objects report success and stay. A selected object is only marked pending:
// releaseSelection removes it when its last selection goes, and SelectObject refuses it in the
// meantime.
BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = findGdiObject(handle);
    if (!object)
        return FALSE;
    if (object->stock)
        return TRUE;
    if (object->selections > 0) {
        object->deletePending = true;
        return TRUE;
    }
    platform::gdiObjects().remove(handle);
    return TRUE;
}

// Returns 0 for an unknown handle, and the OBJ_ type that matches the object's kind otherwise.
DWORD GetObjectType(HGDIOBJ handle) {
    GdiObject* object = findGdiObject(handle);
    if (!object)
        return 0;
    switch (object->kind) {
    case GdiObject::Kind::Pen:
        return OBJ_PEN;
    case GdiObject::Kind::Brush:
        return OBJ_BRUSH;
    case GdiObject::Kind::Bitmap:
        return OBJ_BITMAP;
    case GdiObject::Kind::Font:
        return OBJ_FONT;
    case GdiObject::Kind::Region:
        return OBJ_REGION;
    case GdiObject::Kind::Palette:
        return OBJ_PAL;
    }
    return 0;
}

namespace {

// A null out gives the size needed. A buffer too small gives 0 and copies nothing. Otherwise the
// whole value is copied and its size returned.
template <typename T>
int copyOut(const T& value, int size, void* out) {
    if (!out)
        return static_cast<int>(sizeof(T));
    if (size < static_cast<int>(sizeof(T)))
        return 0;
    std::memcpy(out, &value, sizeof(T));
    return static_cast<int>(sizeof(T));
}

} // namespace

int GetObjectW(HGDIOBJ handle, int size, void* out) {
    GdiObject* object = findGdiObject(handle);
    if (!object)
        return 0;
    switch (object->kind) {
    case GdiObject::Kind::Bitmap: {
        BITMAP bm{};
        bm.bmWidth = object->image.width();
        bm.bmHeight = object->image.height();
        bm.bmPlanes = 1;
        bm.bmBitsPixel = object->monochrome ? 1 : 32;
        // Rows of whole 16-bit words, as the description of a device bitmap.
        bm.bmWidthBytes = ((bm.bmWidth * bm.bmBitsPixel + 15) / 16) * 2;
        return copyOut(bm, size, out);
    }
    case GdiObject::Kind::Pen: {
        // The pen width goes in POINT.x, and y is always 0.
        const LOGPEN pen{object->style, POINT{object->width, 0}, object->color};
        return copyOut(pen, size, out);
    }
    case GdiObject::Kind::Brush: {
        // lbHatch reports the stored hatch number even for pattern brushes. The pattern bitmap
        // handle is not kept.
        const LOGBRUSH brush{object->style, object->color, static_cast<ULONG_PTR>(object->hatch)};
        return copyOut(brush, size, out);
    }
    case GdiObject::Kind::Font:
        return copyOut(object->logFont, size, out);
    case GdiObject::Kind::Palette:
        // The number of entries, as a WORD.
        return copyOut(static_cast<WORD>(object->paletteEntries.size()), size, out);
    default:
        // Regions fall through here and report nothing.
        return 0;
    }
}

int SaveDC(HDC hdc) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return 0;
    // The selections are retained before the copy is pushed, since the saved copy holds the same
    // handles as the live state. The result is the new depth, 1 after the first save.
    DeviceContext::retainState(dc->state);
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDc) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // A negative value counts back from the top. With depth 3, -1 gives level 3 and -3 gives level
    // 1, while -4 gives 0 and is refused.
    const int level = savedDc < 0 ? depth + savedDc + 1 : savedDc;
    if (level < 1 || level > depth)
        return FALSE;
    // Saved states above the target level are released and discarded.
    while (static_cast<int>(dc->saved.size()) > level) {
        DeviceContext::releaseState(dc->saved.back());
        dc->saved.pop_back();
    }
    // The target state becomes current without a release, since its retained selections carry
    // over. The replaced current state is released instead.
    DcState restored = std::move(dc->saved.back());
    dc->saved.pop_back();
    const DcState current = std::exchange(dc->state, std::move(restored));
    DeviceContext::releaseState(current);
    return TRUE;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = findDc(hdc);
    // Colours are masked to 24 bits. An unknown DC gives CLR_INVALID, and the state is left as it
    // was.
    return dc ? replace(dc->state.textColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetTextColor(HDC hdc) {
    DeviceContext* dc = findDc(hdc);
    return dc ? dc->state.textColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = findDc(hdc);
    return dc ? replace(dc->state.bkColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetBkColor(HDC hdc) {
    DeviceContext* dc = findDc(hdc);
    return dc ? dc->state.bkColor : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = findDc(hdc);
    // Modes other than TRANSPARENT and OPAQUE return 0 and leave the mode unchanged.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return replace(dc->state.bkMode, mode);
}
int GetBkMode(HDC hdc) {
    DeviceContext* dc = findDc(hdc);
    return dc ? dc->state.bkMode : 0;
}
int SetROP2(HDC hdc, int rop2) {
    DeviceContext* dc = findDc(hdc);
    // The value must lie within R2_BLACK..R2_WHITE, otherwise 0 is returned and nothing changes.
    if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    return replace(dc->state.rop2, rop2);
}
int GetROP2(HDC hdc) {
    DeviceContext* dc = findDc(hdc);
    return dc ? dc->state.rop2 : 0;
}
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = findDc(hdc);
    return dc ? replace(dc->state.dcBrushColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = findDc(hdc);
    return dc ? replace(dc->state.dcPenColor, color & 0xFFFFFF) : CLR_INVALID;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    // The origin is stored exactly as given. It takes part in every later toDevice and toLogical
    // mapping.
    const POINT previous = replace(dc->state.viewportOrg, POINT{x, y});
    if (old)
        *old = previous;
    return TRUE;
}
BOOL GetViewportOrgEx(HDC hdc, POINT* origin) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || !origin)
        return FALSE;
    *origin = dc->state.viewportOrg;
    return TRUE;
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    // Delegates, so old receives the origin from before the offset.
    return SetViewportOrgEx(hdc, dc->state.viewportOrg.x + dx, dc->state.viewportOrg.y + dy, old);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    const POINT previous = replace(dc->state.windowOrg, POINT{x, y});
    if (old)
        *old = previous;
    return TRUE;
}
BOOL GetWindowOrgEx(HDC hdc, POINT* origin) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || !origin)
        return FALSE;
    *origin = dc->state.windowOrg;
    return TRUE;
}
namespace {

// The fixed scales of the metric and English modes at 96 pixels per inch;
// y grows upwards in all of them.
bool fixedScale(int mode, SIZE& window, SIZE& viewport) {
    // For example MM_LOMETRIC maps 254 units to 96 pixels, so one unit is about 0.38 pixels, and
    // the negative viewport extent turns y upward.
    int unitsPerInch = 0;
    switch (mode) {
    case MM_LOMETRIC: unitsPerInch = 254; break;
    case MM_HIMETRIC: unitsPerInch = 2540; break;
    case MM_LOENGLISH: unitsPerInch = 100; break;
    case MM_HIENGLISH: unitsPerInch = 1000; break;
    case MM_TWIPS: unitsPerInch = 1440; break;
    default: return false;
    }
    window = SIZE{unitsPerInch, unitsPerInch};
    viewport = SIZE{96, -96};
    return true;
}

// MM_ISOTROPIC: the viewport extent shrinks on one axis so that a logical
// unit is as long on both.
void makeIsotropic(DcState& s) {
    // A zero window extent would mean division by zero, so the function returns and changes
    // nothing.
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.cx == 0 || s.windowExt.cy == 0)
        return;
    const double sx = std::abs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
    const double sy = std::abs(static_cast<double>(s.viewportExt.cy) / s.windowExt.cy);
    auto sign = [](LONG v) { return v < 0 ? -1 : 1; };
    // Example: window 100 x 100, viewport 400 x 200. sx = 4 and sy = 2, so cx becomes lround(100 *
    // 2) = 200 and the viewport ends up 200 x 200. The signs are kept.
    if (sx > sy)
        s.viewportExt.cx = static_cast<LONG>(sign(s.viewportExt.cx) * std::lround(std::abs(s.windowExt.cx) * sy));
    else if (sy > sx)
        s.viewportExt.cy = static_cast<LONG>(sign(s.viewportExt.cy) * std::lround(std::abs(s.windowExt.cy) * sx));
}

// old receives the previous extent even when the current mode ignores extents. In those modes the
// call still succeeds and changes nothing. Setting either extent runs makeIsotropic, so in
// MM_ISOTROPIC a new window extent can change the viewport extent too.
BOOL setExtent(HDC hdc, int x, int y, SIZE* old, bool viewport) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    SIZE& field = viewport ? dc->state.viewportExt : dc->state.windowExt;
    if (old)
        *old = field;
    // Only the two free modes take extents; a zero extent is refused.
    if (dc->state.mapMode != MM_ISOTROPIC && dc->state.mapMode != MM_ANISOTROPIC)
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    field = SIZE{x, y};
    makeIsotropic(dc->state);
    return TRUE;
}

} // namespace

int SetMapMode(HDC hdc, int mode) {
    DeviceContext* dc = findDc(hdc);
    // Modes outside MM_TEXT..MM_ANISOTROPIC return 0 and leave the DC unchanged.
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    const int old = dc->state.mapMode;
    DcState& s = dc->state;
    s.mapMode = mode;
    // The free modes start from the scale the DC had.
    if (mode == MM_TEXT)
        s.windowExt = s.viewportExt = SIZE{1, 1};
    else
        fixedScale(mode, s.windowExt, s.viewportExt);
    makeIsotropic(s);
    return old;
}

int GetMapMode(HDC hdc) {
    DeviceContext* dc = findDc(hdc);
    return dc ? dc->state.mapMode : 0;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old) { return setExtent(hdc, x, y, old, false); }
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old) { return setExtent(hdc, x, y, old, true); }

BOOL GetWindowExtEx(HDC hdc, SIZE* extent) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || !extent)
        return FALSE;
    *extent = dc->state.windowExt;
    return TRUE;
}

BOOL GetViewportExtEx(HDC hdc, SIZE* extent) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || !extent)
        return FALSE;
    *extent = dc->state.viewportExt;
    return TRUE;
}

int SetStretchBltMode(HDC hdc, int mode) {
    DeviceContext* dc = findDc(hdc);
    // Modes outside BLACKONWHITE..HALFTONE return 0. stretchImage tests only for HALFTONE, which
    // smooths; every other mode scales by nearest pixel.
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return replace(dc->state.stretchMode, mode);
}

int GetStretchBltMode(HDC hdc) {
    DeviceContext* dc = findDc(hdc);
    return dc ? dc->state.stretchMode : 0;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
    DeviceContext* dc = findDc(hdc);
    // A null array is allowed when count is 0. A negative count converts nothing and still returns
    // TRUE.
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->toLogical(points[i]);
    return TRUE;
}
BOOL LPtoDP(HDC hdc, POINT* points, int count) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->toDevice(points[i]);
    return TRUE;
}

namespace {

// Maps a Qt region to the GDI region codes: empty, one rectangle, or more than one rectangle.
int regionKind(const QRegion& r) {
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The DC's whole drawable area in device coordinates, for clip operations
// that start from "no clip region".
QRegion drawableArea(const DeviceContext& dc) {
    // The surface's image rectangle is shifted by -origin to give device coordinates. A DC without
    // a surface gives an empty region.
    QPoint origin;
    const QImage* image = dc.surface(origin);
    if (!image)
        return QRegion();
    return QRegion(image->rect()).translated(-origin);
}

} // namespace

int SelectClipRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return ERROR;
    // A null region removes the clip. The result is the kind of the whole drawable area, which is
    // NULLREGION for a DC with no surface.
    if (!region) {
        dc->state.hasClip = false;
        dc->state.clip = QRegion();
        return regionKind(drawableArea(*dc));
    }
    // The region object's selection count is not touched, so the region may be deleted at once
    // after this call.
    GdiObject* object = findGdiObject(reinterpret_cast<HGDIOBJ>(region));
    if (!object || object->kind != GdiObject::Kind::Region)
        return ERROR;
    // Region coordinates are device coordinates; the DC keeps a copy.
    dc->state.hasClip = true;
    dc->state.clip = object->region;
    return regionKind(dc->state.clip);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return ERROR;
    // The rectangle is given in logical units and mapped before clipping. With no clip yet, it
    // starts from the whole drawable area, so afterwards hasClip is always true.
    const RECT d = deviceRect(*dc, RECT{left, top, right, bottom});
    const QRegion r(QRect(QPoint(d.left, d.top), QPoint(d.right - 1, d.bottom - 1)));
    dc->state.clip = (dc->state.hasClip ? dc->state.clip : drawableArea(*dc)) & r;
    dc->state.hasClip = true;
    return regionKind(dc->state.clip);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return ERROR;
    const RECT d = deviceRect(*dc, RECT{left, top, right, bottom});
    const QRegion r(QRect(QPoint(d.left, d.top), QPoint(d.right - 1, d.bottom - 1)));
    // Like IntersectClipRect, but the rectangle is subtracted from the clip instead.
    dc->state.clip = (dc->state.hasClip ? dc->state.clip : drawableArea(*dc)) - r;
    dc->state.hasClip = true;
    return regionKind(dc->state.clip);
}

int GetClipBox(HDC hdc, RECT* rect) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || !rect)
        return ERROR;
    QPoint origin;
    const QImage* image = dc->surface(origin);
    // clipInImage's result is shifted back by -origin into device space. Without a surface the
    // clip is empty.
    const QRegion clip = image ? dc->clipInImage(*image, origin).translated(-origin) : QRegion();
    const QRect box = clip.boundingRect();
    const POINT a = dc->toLogical(POINT{box.left(), box.top()});
    // One is added to the inclusive corner of the bounding box, which gives GDI's exclusive right
    // and bottom before the mapping back to logical units.
    const POINT b = dc->toLogical(POINT{box.right() + 1, box.bottom() + 1});
    *rect = clip.isEmpty() ? RECT{0, 0, 0, 0} : RECT{a.x, a.y, b.x, b.y};
    return regionKind(clip);
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    // Stores the point in logical units. LineTo and Polyline start their lines from it.
    const POINT previous = replace(dc->state.position, POINT{x, y});
    if (old)
        *old = previous;
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* position) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || !position)
        return FALSE;
    *position = dc->state.position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    // DeviceContext::lineTo starts from state.position, which Polyline relies on.
    dc->lineTo(POINT{x, y});
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc = findDc(hdc);
    // At least two points are required, otherwise FALSE is returned and nothing is drawn.
    if (!dc || !points || count < 2)
        return FALSE;
    // Polyline leaves the current position alone.
    const POINT saved = dc->state.position;
    // Seeding the position with the first point makes each lineTo draw one segment of the chain.
    dc->state.position = points[0];
    for (int i = 1; i < count; ++i)
        dc->lineTo(points[i]);
    dc->state.position = saved;
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    dc->rectangle(RECT{left, top, right, bottom});
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    dc->shape(DeviceContext::Shape::Ellipse, {POINT{left, top}, POINT{right, bottom}});
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    dc->shape(DeviceContext::Shape::RoundRect, {POINT{left, top}, POINT{right, bottom}}, SIZE{width, height});
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    // The points are copied into a vector. At least two are required.
    dc->shape(DeviceContext::Shape::Polygon, std::vector<POINT>(points, points + count));
    return TRUE;
}

namespace {

// Packs the bounding corners and the start and end points into one list of four points for
// DeviceContext::shape.
BOOL radialShape(HDC hdc, DeviceContext::Shape kind, int left, int top, int right, int bottom, int xs,
                 int ys, int xe, int ye) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    dc->shape(kind, {POINT{left, top}, POINT{right, bottom}, POINT{xs, ys}, POINT{xe, ye}});
    return TRUE;
}

} // namespace

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    return radialShape(hdc, DeviceContext::Shape::Arc, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    return radialShape(hdc, DeviceContext::Shape::Chord, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    return radialShape(hdc, DeviceContext::Shape::Pie, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || !rect)
        return FALSE;
    RECT r = *rect;
    // One frame line per border: outer first, then inner, each with its
    // top-left and bottom-right colours.
    struct Line {
        UINT raised, sunken;
        int raisedTopLeft, raisedBottomRight, sunkenTopLeft, sunkenBottomRight;
    };
    const Line lines[] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHIGHLIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT}};
    for (int i = 0; i < 2; ++i) {
        const Line& line = lines[i];
        // If an edge sets both the raised and the sunken bit of one line, the raised colours win.
        const bool raised = (edge & line.raised) != 0;
        const bool sunken = (edge & line.sunken) != 0;
        if (!raised && !sunken)
            continue;
        int topLeft = raised ? line.raisedTopLeft : line.sunkenTopLeft;
        int bottomRight = raised ? line.raisedBottomRight : line.sunkenBottomRight;
        if (flags & BF_MONO) {
            // Mono and flat override the colour pair with one colour for each line: the first for
            // the outer line, the second for the inner line.
            topLeft = bottomRight = i == 0 ? COLOR_WINDOWFRAME : COLOR_WINDOW;
        } else if (flags & BF_FLAT) {
            topLeft = bottomRight = i == 0 ? COLOR_3DSHADOW : COLOR_3DFACE;
        } else if (flags & BF_SOFT) {
            // Soft edges use the outer pair's colours on the inner line too.
            if (i == 1)
                topLeft = raised ? COLOR_3DLIGHT : COLOR_3DSHADOW;
        }
        const std::uint32_t tl = platform::colorToPixel(GetSysColor(topLeft));
        const std::uint32_t br = platform::colorToPixel(GetSysColor(bottomRight));
        // The edges are drawn one device pixel wide, and each line is mapped from the current r.
        // For example, a raised outer and inner edge on (0, 0, 10, 10) with all four sides shrinks
        // r to (2, 2, 8, 8).
        const RECT d = deviceRect(*dc, r);
        if (flags & BF_TOP)
            dc->patBlt(RECT{d.left, d.top, d.right, d.top + 1}, tl, PATCOPY);
        if (flags & BF_LEFT)
            dc->patBlt(RECT{d.left, d.top, d.left + 1, d.bottom}, tl, PATCOPY);
        if (flags & BF_BOTTOM)
            dc->patBlt(RECT{d.left, d.bottom - 1, d.right, d.bottom}, br, PATCOPY);
        if (flags & BF_RIGHT)
            dc->patBlt(RECT{d.right - 1, d.top, d.right, d.bottom}, br, PATCOPY);
        // Only the sides that were drawn move inward, so the inner line and the middle fill sit
        // inside the outer line.
        r.left += (flags & BF_LEFT) ? 1 : 0;
        r.top += (flags & BF_TOP) ? 1 : 0;
        r.right -= (flags & BF_RIGHT) ? 1 : 0;
        r.bottom -= (flags & BF_BOTTOM) ? 1 : 0;
    }
    // The middle is filled only if something is left after the border lines. It uses COLOR_WINDOW
    // with BF_MONO and COLOR_3DFACE otherwise.
    if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
        dc->patBlt(deviceRect(*dc, r), platform::colorToPixel(GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE)), PATCOPY);
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || !rect)
        return FALSE;
    // The logical rectangle is mapped to device space, and DeviceContext::focusRect draws it.
    dc->focusRect(deviceRect(*dc, *rect));
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = findDc(hdc);
    platform::BrushFill pixel;
    // Returns 0 for a bad DC, a null rectangle or a brush that cannot fill, and 1 otherwise.
    // System-colour brush values are accepted through brushArgument.
    if (!dc || !rect || !platform::brushArgument(*dc, brush, pixel))
        return 0;
    // FillRect does not include the right and bottom edges and does not
    // normalise: an inverted rectangle fills nothing.
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    dc->patBlt(deviceRect(*dc, *rect), pixel, PATCOPY);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = findDc(hdc);
    platform::BrushFill pixel;
    if (!dc || !rect || !platform::brushArgument(*dc, brush, pixel))
        return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    // The top and bottom rows run full width, and the side columns skip the corners. A 10 by 10
    // rectangle gives 10 + 10 + 8 + 8 pixels, none of them painted twice.
    const RECT d = deviceRect(*dc, *rect);
    dc->patBlt(RECT{d.left, d.top, d.right, d.top + 1}, pixel, PATCOPY);
    dc->patBlt(RECT{d.left, d.bottom - 1, d.right, d.bottom}, pixel, PATCOPY);
    dc->patBlt(RECT{d.left, d.top + 1, d.left + 1, d.bottom - 1}, pixel, PATCOPY);
    dc->patBlt(RECT{d.right - 1, d.top + 1, d.right, d.bottom - 1}, pixel, PATCOPY);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || !rect)
        return FALSE;
    // DSTINVERT reads neither pattern nor source, so 0 is passed as the fill.
    dc->patBlt(deviceRect(*dc, *rect), 0, DSTINVERT);
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DeviceContext* dc = findDc(hdc);
    // Raster operations that need a source are refused. When the operation needs a pattern and the
    // brush gives no fill, the call reports success and draws nothing.
    if (!dc || platform::rop3UsesSource(rop))
        return FALSE;
    platform::BrushFill pattern;
    if (platform::rop3UsesPattern(rop) && !dc->brushFill(pattern))
        return TRUE;
    dc->patBlt(deviceRect(*dc, RECT{x, y, x + width, y + height}), pattern, rop);
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DeviceContext* dc = findDc(hdc);
    if (!dc || !dc->setPixel(POINT{x, y}, color & 0xFFFFFF))
        return CLR_INVALID;
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = findDc(hdc);
    return dc ? dc->getPixel(POINT{x, y}) : CLR_INVALID;
}

namespace platform {

// Mirrors first, then scales to the absolute size. Example: a 100 x 60 source with width -50 and
// height 30 is flipped horizontally, then scaled to 50 x 30.
QImage stretchImage(const QImage& source, int width, int height, int stretchMode) {
    // A negative size on one side mirrors that axis.
    QImage out = source.mirrored(width < 0, height < 0);
    const QSize size(std::abs(width), std::abs(height));
    if (out.size() != size)
        out = out.scaled(size, Qt::IgnoreAspectRatio,
                         stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation);
    return out;
}

} // namespace platform

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, DWORD rop) {
    DeviceContext* dc = findDc(dest);
    DeviceContext* src = findDc(source);
    if (!dc || (platform::rop3UsesSource(rop) && !src))
        return FALSE;
    // Without a source term the call is a pattern blit over the same logical rectangle.
    if (!platform::rop3UsesSource(rop))
        return PatBlt(dest, x, y, width, height, rop);
    // Both rectangles to device space; the signs of the extents decide mirroring.
    const POINT d0 = dc->toDevice(POINT{x, y});
    const POINT d1 = dc->toDevice(POINT{x + width, y + height});
    const POINT s0 = src->toDevice(POINT{sx, sy});
    const POINT s1 = src->toDevice(POINT{sx + sw, sy + sh});
    // All four extents are signed device lengths. An axis is flipped when the destination and
    // source signs differ. For example, dest width 100 with source width -50 mirrors x.
    const int dw = d1.x - d0.x, dh = d1.y - d0.y, srcW = s1.x - s0.x, srcH = s1.y - s0.y;
    // The size cap matches that of created bitmaps. Zero-sized rectangles draw nothing and return
    // FALSE.
    if (dw == 0 || dh == 0 || srcW == 0 || srcH == 0 ||
        std::int64_t{std::abs(dw)} * std::abs(dh) > kMaxBitmapPixels)
        return FALSE;
    bool mono = false;
    const QImage grabbed = src->grab(QRect(std::min(s0.x, s1.x), std::min(s0.y, s1.y), std::abs(srcW), std::abs(srcH)), mono);
    const bool flipX = (dw < 0) != (srcW < 0);
    const bool flipY = (dh < 0) != (srcH < 0);
    const QImage stretched = platform::stretchImage(grabbed, flipX ? -std::abs(dw) : std::abs(dw),
                                                    flipY ? -std::abs(dh) : std::abs(dh), dc->state.stretchMode);
    // The stretched image is placed at the minimum device corner. The mono flag from grab and the
    // source DC's background colour are passed to blitImage.
    return dc->blitImage(POINT{std::min(d0.x, d1.x), std::min(d0.y, d1.y)}, stretched, mono,
                         src->state.bkColor, rop) ? TRUE : FALSE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    DeviceContext* dc = findDc(dest);
    if (!dc)
        return FALSE;
    DeviceContext* src = findDc(source);
    // A null source DC is allowed, for operations without a source. A non-null handle that is not
    // a DC is refused.
    if (source && !src)
        return FALSE;
    return dc->bitBlt(x, y, width, height, src, sx, sy, rop) ? TRUE : FALSE;
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
              RECT* updateRect) {
    DeviceContext* dc = findDc(hdc);
    if (!dc)
        return FALSE;
    // Without a scroll rectangle, the bounding box of the whole drawable area scrolls. Both
    // rectangles are mapped to device space.
    const QRegion area = drawableArea(*dc);
    QRect scrollArea = area.boundingRect();
    if (scroll) {
        const RECT d = deviceRect(*dc, *scroll);
        scrollArea = QRect(QPoint(d.left, d.top), QPoint(d.right - 1, d.bottom - 1));
    }
    QRect clipArea = scrollArea;
    if (clip) {
        const RECT d = deviceRect(*dc, *clip);
        clipArea &= QRect(QPoint(d.left, d.top), QPoint(d.right - 1, d.bottom - 1));
    }
    // Pixels move within the clip rectangle; what they leave uncovered (and
    // what came from outside the scroll rectangle) must be repainted.
    const QRect moved = scrollArea.translated(dx, dy) & clipArea;
    // The DC's state is saved so that the origins and clip set for the copy can be put back. The
    // copy is clipped to the old clip and to the part of the moved area that lies inside the clip
    // rectangle.
    const int saved = SaveDC(hdc);
    dc->state.viewportOrg = POINT{0, 0};
    dc->state.windowOrg = POINT{0, 0};
    const QRegion oldClip = dc->state.hasClip ? dc->state.clip : area;
    dc->state.clip = oldClip & moved;
    dc->state.hasClip = true;
    // Copies the DC onto itself, shifted by (dx, dy).
    dc->bitBlt(scrollArea.left() + dx, scrollArea.top() + dy, scrollArea.width(), scrollArea.height(),
               dc, scrollArea.left(), scrollArea.top(), SRCCOPY);
    RestoreDC(hdc, saved);
    // Example: a scroll area of 100 x 100 from (0, 0), dy = 10, no clip rectangle. moved covers
    // rows 10..99, so rows 0..9 are invalid and the box is (0, 0, 100, 10) in device units.
    const QRegion invalid = QRegion(clipArea) - QRegion(moved);
    // The update region is overwritten only when the handle names a region, and it holds device
    // coordinates.
    if (GdiObject* region = findGdiObject(reinterpret_cast<HGDIOBJ>(update)); region && region->kind == GdiObject::Kind::Region)
        region->region = invalid;
    if (updateRect) {
        const QRect box = invalid.boundingRect();
        *updateRect = invalid.isEmpty() ? RECT{0, 0, 0, 0}
                                        : RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
        // After RestoreDC, the box is mapped back through the DC's own mapping into logical units.
        // An empty result stays all zeros.
        const POINT a = dc->toLogical(POINT{updateRect->left, updateRect->top});
        const POINT b = dc->toLogical(POINT{updateRect->right, updateRect->bottom});
        if (!invalid.isEmpty())
            *updateRect = RECT{a.x, a.y, b.x, b.y};
    }
    return TRUE;
}
