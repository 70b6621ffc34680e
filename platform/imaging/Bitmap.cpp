/*
 * Gives Bitmap its pixel access on top of the Raster held in m_raster. Constructors fill that
 * raster by allocating zeroed pixels, by wrapping the caller's memory, or by decoding a file. A
 * failure is passed to record rather than thrown, so callers read it back as the bitmap's status.
 * LockBits checks its arguments, then lockPixels builds the single Lock kept in m_lock and puts
 * its address into BitmapData::Reserved. UnlockBits matches that address, writes buffered pixels
 * back when the lock was for writing, and clears m_lock so that a new lock can be taken.
 */
#include "Bitmap.h"

#include "ImageCodecs.h"

#include <new>

namespace Gdiplus {

using platform::imaging::Raster;

namespace {

// True when r is non-empty and lies wholly inside a width by height image. The right and bottom
// edges are summed in 64 bits, so X = 2147483647 with Width = 1 gives 2147483648 and fails instead
// of wrapping negative and passing.
bool insideImage(const Rect& r, UINT width, UINT height)
{
    return r.X >= 0 && r.Y >= 0 && r.Width > 0 && r.Height > 0
        && static_cast<std::int64_t>(r.X) + r.Width <= static_cast<std::int64_t>(width)
        && static_cast<std::int64_t>(r.Y) + r.Height <= static_cast<std::int64_t>(height);
}

} // namespace

Bitmap::Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement) : Image(filename, useEmbeddedColorManagement) {}

Bitmap::Bitmap(INT width, INT height, PixelFormat format)
{
    record(allocate(width, height, format));
}

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0)
{
    // With no caller memory the bitmap owns its pixels, exactly as the three-argument constructor
    // does.
    if (scan0 == nullptr) {
        record(allocate(width, height, format));
        return;
    }
    const std::uint64_t rowBytes = platform::imaging::paddedRowBytes(width > 0 ? static_cast<std::uint64_t>(width) : 0,
                                                                     GetPixelFormatSize(format));
    // Negated in 64 bits so that the most negative INT still gives its magnitude; a negative
    // stride is accepted, and only its size is compared with the row.
    const std::uint64_t strideBytes = stride < 0 ? -static_cast<std::int64_t>(stride) : stride;
    // Each row of caller memory must hold a full padded row of this width and format, and the
    // stride must be a multiple of four bytes.
    if (width <= 0 || height <= 0 || !platform::imaging::isKnownPixelFormat(format) || stride % 4 != 0
        || strideBytes < rowBytes) {
        record(InvalidParameter);
        return;
    }
    m_raster = Raster(static_cast<UINT>(width), static_cast<UINT>(height), format, scan0, stride);
}

// Shared by the allocating constructors: it rejects non-positive or implausible sizes and unknown
// formats before any memory is taken, and it turns an allocation failure into OutOfMemory.
Status Bitmap::allocate(INT width, INT height, PixelFormat format)
{
    if (width <= 0 || height <= 0 || !platform::imaging::isKnownPixelFormat(format)
        || !platform::imaging::isSaneImageSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)))
        return InvalidParameter;
    try {
        m_raster = Raster(static_cast<UINT>(width), static_cast<UINT>(height), format);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
    return Ok;
}

Bitmap::Bitmap(Raster raster) : Image(std::move(raster)) {}

Bitmap::~Bitmap() = default;

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement)
{
    return new Bitmap(filename, useEmbeddedColorManagement);
}

Bitmap* Bitmap::FromMemory(const void* data, UINT size)
{
    Raster raster;
    Status status = data == nullptr ? InvalidParameter : Ok;
    if (status == Ok) {
        try {
            status = platform::imaging::decodeImage({static_cast<const BYTE*>(data), size}, raster);
        } catch (const std::bad_alloc&) {
            status = OutOfMemory;
        }
    }
    // A Bitmap is made even on failure, over an empty raster, so the caller gets an object whose
    // status tells what went wrong.
    auto* bitmap = new Bitmap(std::move(raster));
    bitmap->record(status);
    return bitmap;
}

Bitmap* Bitmap::Clone(const Rect& rect, PixelFormat format) const
{
    if (!usable() || !insideImage(rect, GetWidth(), GetHeight()))
        return nullptr;
    if (format == PixelFormatDontCare)
        format = GetPixelFormat();
    if (format != GetPixelFormat() && !platform::imaging::canWriteArgb(format))
        return nullptr;
    try {
        Raster copy(static_cast<UINT>(rect.Width), static_cast<UINT>(rect.Height), format);
        platform::imaging::copyArea(m_raster, rect, format, copy.row(0), copy.stride());
        copy.copyMetadataFrom(m_raster);
        // A converted copy no longer holds indices into the source palette, so the palette and its
        // flags are dropped.
        if (format != GetPixelFormat()) {
            copy.palette.clear();
            copy.paletteFlags = 0;
        }
        return new Bitmap(std::move(copy));
    } catch (const std::bad_alloc&) {
        record(OutOfMemory);
        return nullptr;
    }
}

Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) const
{
    return Clone(Rect(x, y, width, height), format);
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData)
{
    if (lockedBitmapData == nullptr || !usable())
        return record(InvalidParameter);
    // A second LockBits before UnlockBits fails with WrongState and leaves the first lock
    // untouched.
    if (m_lock)
        return record(WrongState);
    const Rect area = rect != nullptr ? *rect : Rect(0, 0, static_cast<INT>(GetWidth()), static_cast<INT>(GetHeight()));
    if (!insideImage(area, GetWidth(), GetHeight()) || (flags & (ImageLockModeRead | ImageLockModeWrite)) == 0)
        return record(InvalidParameter);
    if (format == PixelFormatDontCare)
        format = GetPixelFormat();
    if (format != GetPixelFormat()) {
        // Converted pixels must be writable in the asked format and, when
        // they go back, in the bitmap's own.
        if (!platform::imaging::canWriteArgb(format)
            || ((flags & ImageLockModeWrite) && !platform::imaging::canWriteArgb(GetPixelFormat())))
            return record(InvalidParameter);
    }
    try {
        return record(lockPixels(area, flags, format, *lockedBitmapData));
    } catch (const std::bad_alloc&) {
        // Leaves the bitmap unlocked, so a later LockBits is not refused with WrongState.
        m_lock.reset();
        return record(OutOfMemory);
    }
}

Status Bitmap::lockPixels(const Rect& area, UINT flags, PixelFormat format, BitmapData& data)
{
    auto lock = std::make_unique<Lock>();
    lock->rect = area;
    lock->flags = flags;
    lock->format = format;
    const UINT bits = GetPixelFormatSize(format);
    const std::uint64_t rowBytes = platform::imaging::paddedRowBytes(static_cast<std::uint64_t>(area.Width), bits);
    // The pixels come from one of three places: the caller's own buffer, a pointer straight into
    // the raster, or a zeroed buffer owned by the lock.
    if (flags & ImageLockModeUserInputBuf) {
        const std::int64_t stride = data.Stride < 0 ? -static_cast<std::int64_t>(data.Stride) : data.Stride;
        if (data.Scan0 == nullptr || static_cast<std::uint64_t>(stride) < std::uint64_t{static_cast<UINT>(area.Width)} * bits / 8)
            return InvalidParameter;
        lock->scan0 = static_cast<BYTE*>(data.Scan0);
        lock->stride = data.Stride;
    } else if (format == GetPixelFormat() && (static_cast<std::uint64_t>(area.X) * bits) % 8 == 0) {
        lock->direct = true;
        lock->scan0 = m_raster.row(static_cast<UINT>(area.Y)) + static_cast<std::size_t>(area.X) * bits / 8;
        lock->stride = m_raster.stride();
    } else {
        lock->buffer.assign(static_cast<std::size_t>(rowBytes * static_cast<UINT>(area.Height)), 0);
        lock->scan0 = lock->buffer.data();
        lock->stride = static_cast<INT>(rowBytes);
    }
    // A direct lock already shows the raster, so only the other two kinds are filled, and only
    // when reading; a write-only buffered lock starts as zeros.
    if (!lock->direct && (flags & ImageLockModeRead))
        platform::imaging::copyArea(m_raster, area, format, lock->scan0, lock->stride);

    data.Width = static_cast<UINT>(area.Width);
    data.Height = static_cast<UINT>(area.Height);
    data.Stride = lock->stride;
    data.PixelFormat = format;
    data.Scan0 = lock->scan0;
    // Reserved carries the lock's address, so that UnlockBits can tell this BitmapData from any
    // other.
    data.Reserved = reinterpret_cast<UINT_PTR>(lock.get());
    m_lock = std::move(lock);
    return Ok;
}

Status Bitmap::UnlockBits(BitmapData* lockedBitmapData)
{
    if (!m_lock)
        return record(WrongState);
    if (lockedBitmapData == nullptr || lockedBitmapData->Reserved != reinterpret_cast<UINT_PTR>(m_lock.get()))
        return record(InvalidParameter);
    // Pixels changed in a buffer reach the raster only here, converted back from the lock's
    // format; direct locks were written in place.
    if (!m_lock->direct && (m_lock->flags & ImageLockModeWrite))
        platform::imaging::storeArea(m_raster, m_lock->rect, m_lock->format, m_lock->scan0, m_lock->stride);
    m_lock.reset();
    return Ok;
}

Status Bitmap::SetResolution(REAL xdpi, REAL ydpi)
{
    if (!usable() || !(xdpi > 0.0f) || !(ydpi > 0.0f))
        return record(InvalidParameter);
    m_raster.dpiX = xdpi;
    m_raster.dpiY = ydpi;
    return Ok;
}

} // namespace Gdiplus
