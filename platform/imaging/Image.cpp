/*
 * Implements Image over a Raster. Loading reads the file bytes and decodes them into m_raster.
 * Accessors read the raster, and the palette, property and rotate/flip calls edit it in place.
 * Saving maps the encoder class id to an EncoderKind, encodes the whole raster into memory and
 * only then writes the file. Failures pass through record, which keeps the latest non-Ok status
 * until GetLastStatus returns and clears it. The constructor, RotateFlip, Save and Clone turn
 * std::bad_alloc into OutOfMemory.
 */
#include "Image.h"

#include "Bitmap.h"
#include "GdiplusCodecs.h"
#include "ImageCodecs.h"
#include "ImageFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Gdiplus {

using platform::imaging::EncoderKind;
using platform::imaging::Property;
using platform::imaging::Raster;

namespace {

constexpr int kDefaultJpegQuality = 75;

// A read failure's status is returned unchanged; otherwise the decoder's status is returned.
Status loadRaster(const WCHAR* filename, Raster& raster)
{
    if (filename == nullptr)
        return InvalidParameter;
    std::vector<BYTE> bytes;
    const Status status = platform::imaging::readImageFile(filename, bytes);
    return status == Ok ? platform::imaging::decodeImage(bytes, raster) : status;
}

// The JPEG quality from the encoder parameters, or -1 when one is invalid.
int jpegQuality(const EncoderParameters* parameters)
{
    int quality = kDefaultJpegQuality;
    // A null parameter list gives the default 75, and parameters other than quality are skipped.
    // When several quality parameters appear, the last valid one wins, but any invalid one ends
    // the scan with -1. E.g. one Long value of 90 gives 90, while 101 gives -1 and Save reports
    // InvalidParameter.
    for (UINT i = 0; parameters != nullptr && i < parameters->Count; ++i) {
        const EncoderParameter& p = parameters->Parameter[i];
        if (!(p.Guid == EncoderQuality))
            continue;
        if (p.Type != EncoderParameterValueTypeLong || p.NumberOfValues != 1 || p.Value == nullptr)
            return -1;
        ULONG value = 0;
        // memcpy reads the value without depending on the alignment of p.Value.
        std::memcpy(&value, p.Value, sizeof value);
        if (value > 100)
            return -1;
        quality = static_cast<int>(value);
    }
    return quality;
}

} // namespace

Image::Image(const WCHAR* filename, BOOL)
{
    try {
        // A successful load records nothing, so GetLastStatus then gives Ok.
        record(loadRaster(filename, m_raster));
    } catch (const std::bad_alloc&) {
        record(OutOfMemory);
    }
}

Image::Image(Raster raster) : m_raster(std::move(raster)) {}

Image::~Image() = default;

Image* Image::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement)
{
    return Bitmap::FromFile(filename, useEmbeddedColorManagement);
}

// Returns its argument so callers can write return record(...). Ok never clears an earlier
// failure, so a failure stays until GetLastStatus reads it. It is const because m_lastStatus is
// mutable.
Status Image::record(Status status) const
{
    if (status != Ok)
        m_lastStatus = status;
    return status;
}

Status Image::GetLastStatus() const
{
    // Read and clear: a second call without a new failure returns Ok.
    const Status status = m_lastStatus;
    m_lastStatus = Ok;
    return status;
}

UINT Image::GetWidth() const { return m_raster.width(); }
UINT Image::GetHeight() const { return m_raster.height(); }
PixelFormat Image::GetPixelFormat() const { return m_raster.format(); }
// An empty image reports 0 instead of whatever the raster holds.
REAL Image::GetHorizontalResolution() const { return usable() ? m_raster.dpiX : 0.0f; }
REAL Image::GetVerticalResolution() const { return usable() ? m_raster.dpiY : 0.0f; }

Status Image::GetRawFormat(GUID* format) const
{
    if (format == nullptr || !usable())
        return record(InvalidParameter);
    *format = m_raster.rawFormat;
    return Ok;
}

INT Image::GetPaletteSize() const
{
    // The struct already holds one entry, so an empty palette still needs room for one. E.g. 256
    // colours need sizeof(ColorPalette) + 255 * sizeof(ARGB).
    const std::size_t count = std::max<std::size_t>(m_raster.palette.size(), 1);
    return static_cast<INT>(sizeof(ColorPalette) + (count - 1) * sizeof(ARGB));
}

Status Image::GetPalette(ColorPalette* palette, INT size) const
{
    // An empty palette is written with Count 0.
    if (palette == nullptr || size < GetPaletteSize())
        return record(InvalidParameter);
    palette->Flags = m_raster.paletteFlags;
    palette->Count = static_cast<UINT>(m_raster.palette.size());
    std::copy(m_raster.palette.begin(), m_raster.palette.end(), palette->Entries);
    return Ok;
}

Status Image::SetPalette(const ColorPalette* palette)
{
    // More than 256 entries is rejected, which is the most an 8-bit index can address. The entries
    // are copied, so the caller keeps its buffer.
    if (palette == nullptr || !usable() || palette->Count > 256)
        return record(InvalidParameter);
    m_raster.palette.assign(palette->Entries, palette->Entries + palette->Count);
    m_raster.paletteFlags = palette->Flags;
    return Ok;
}

UINT Image::GetPropertyCount() const { return static_cast<UINT>(m_raster.properties.size()); }

Status Image::GetPropertyIdList(UINT count, PROPID* list) const
{
    // count must equal GetPropertyCount exactly, not merely be large enough.
    if (list == nullptr || count != m_raster.properties.size())
        return record(InvalidParameter);
    for (const Property& property : m_raster.properties)
        *list++ = property.id;
    return Ok;
}

UINT Image::GetPropertyItemSize(PROPID id) const
{
    for (const Property& property : m_raster.properties)
        if (property.id == id)
            return static_cast<UINT>(sizeof(PropertyItem) + property.value.size());
    return 0;
}

Status Image::GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer) const
{
    const auto found = std::find_if(m_raster.properties.begin(), m_raster.properties.end(),
                                    [id](const Property& p) { return p.id == id; });
    if (found == m_raster.properties.end())
        return record(PropertyNotFound);
    // size must equal GetPropertyItemSize exactly. The value bytes go right after the item, and
    // buffer->value is set to point there.
    if (buffer == nullptr || size != sizeof(PropertyItem) + found->value.size())
        return record(InvalidParameter);
    BYTE* value = reinterpret_cast<BYTE*>(buffer + 1);
    std::copy(found->value.begin(), found->value.end(), value);
    buffer->id = found->id;
    buffer->length = static_cast<ULONG>(found->value.size());
    buffer->type = found->type;
    buffer->value = value;
    return Ok;
}

Status Image::SetPropertyItem(const PropertyItem* item)
{
    // A zero length with a null value is allowed and gives an empty property.
    if (item == nullptr || !usable() || (item->length > 0 && item->value == nullptr))
        return record(InvalidParameter);
    const auto* bytes = static_cast<const BYTE*>(item->value);
    Property property{item->id, item->type, std::vector<BYTE>(bytes, bytes + item->length)};
    // Only the first item with this id is replaced, keeping its position; a new id is appended.
    // RemovePropertyItem erases every item with the id.
    for (Property& existing : m_raster.properties) {
        if (existing.id == item->id) {
            existing = std::move(property);
            return Ok;
        }
    }
    m_raster.properties.push_back(std::move(property));
    return Ok;
}

Status Image::RemovePropertyItem(PROPID id)
{
    const auto removed = std::erase_if(m_raster.properties, [id](const Property& p) { return p.id == id; });
    return removed > 0 ? Ok : record(PropertyNotFound);
}

Status Image::RotateFlip(RotateFlipType type)
{
    // Values above 7 are rejected because every named mode aliases one of 0-7.
    if (!usable() || static_cast<UINT>(type) > 7)
        return record(InvalidParameter);
    try {
        // m_raster is reassigned only after rotatedFlipped returns, so an allocation failure
        // leaves the image unchanged.
        m_raster = platform::imaging::rotatedFlipped(m_raster, type);
    } catch (const std::bad_alloc&) {
        return record(OutOfMemory);
    }
    return Ok;
}

Status Image::Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams)
{
    if (filename == nullptr || clsidEncoder == nullptr || !usable())
        return record(InvalidParameter);
    const std::optional<EncoderKind> kind = platform::imaging::encoderForClsid(*clsidEncoder);
    // An unknown class id is reported as FileNotFound.
    if (!kind)
        return record(FileNotFound);
    std::vector<BYTE> bytes;
    Status status = Ok;
    try {
        switch (*kind) {
        case EncoderKind::Bmp: status = platform::imaging::encodeBmp(m_raster, bytes); break;
        case EncoderKind::Png: status = platform::imaging::encodePng(m_raster, bytes); break;
        case EncoderKind::Tiff: status = platform::imaging::encodeTiff(m_raster, bytes); break;
        case EncoderKind::Jpeg: {
            const int quality = jpegQuality(encoderParams);
            status = quality < 0 ? InvalidParameter : platform::imaging::encodeJpeg(m_raster, quality, bytes);
            break;
        }
        }
        // The file is written only after encoding succeeded, so a failed encode does not touch an
        // existing file.
        if (status == Ok)
            status = platform::imaging::replaceFile(filename, bytes);
    } catch (const std::bad_alloc&) {
        status = OutOfMemory;
    }
    // Recording Ok has no effect, so a successful save keeps any earlier failure for
    // GetLastStatus.
    return record(status);
}

Image* Image::Clone() const
{
    // An empty image gives null without recording a status.
    if (!usable())
        return nullptr;
    try {
        return new Bitmap(platform::imaging::copyOf(m_raster));
    } catch (const std::bad_alloc&) {
        // The failure is recorded on this image, since no clone exists to hold it.
        record(OutOfMemory);
        return nullptr;
    }
}

} // namespace Gdiplus
