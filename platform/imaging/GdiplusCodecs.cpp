/*
 * Serves start-up and the encoder list of the image services from a fixed table of four encoders,
 * and maps encoder class ids and file-format GUIDs to an EncoderKind for the save path.
 * GetImageEncodersSize reports the entry count and byte size. The caller allocates a block of that
 * size and passes both numbers back unchanged. GetImageEncoders fills the ImageCodecInfo array at
 * the start of the block and packs each entry's strings after it, so every string pointer points
 * into the caller's block. The Gdip functions only forward to their Gdiplus namespace
 * counterparts.
 */
#include "GdiplusCodecs.h"

#include <array>
#include <cstring>
#include <cwchar>

namespace {

using namespace Gdiplus;
using platform::imaging::EncoderKind;

// One row of the encoder table; kind ties the row to the EncoderKind that Image::Save switches on
// after encoderForClsid finds the row.
struct EncoderDescription {
    EncoderKind kind;
    CLSID clsid;
    GUID format;
    const WCHAR* name;
    const WCHAR* description;
    const WCHAR* extensions;
    const WCHAR* mimeType;
};

// The class ids are this program's own; callers only pass them back.
const std::array<EncoderDescription, 4> kEncoders = {{
    {EncoderKind::Bmp, {0x44726176, 0x6f01, 0x4b4d, {0x80, 0x01, 0x49, 0x6d, 0x61, 0x67, 0x65, 0x01}}, ImageFormatBMP,
     L"BMP encoder", L"BMP", L"*.BMP;*.DIB", L"image/bmp"},
    {EncoderKind::Jpeg, {0x44726176, 0x6f02, 0x4b4d, {0x80, 0x01, 0x49, 0x6d, 0x61, 0x67, 0x65, 0x02}},
     ImageFormatJPEG, L"JPEG encoder", L"JPEG", L"*.JPG;*.JPEG;*.JPE;*.JFIF", L"image/jpeg"},
    {EncoderKind::Tiff, {0x44726176, 0x6f03, 0x4b4d, {0x80, 0x01, 0x49, 0x6d, 0x61, 0x67, 0x65, 0x03}},
     ImageFormatTIFF, L"TIFF encoder", L"TIFF", L"*.TIF;*.TIFF", L"image/tiff"},
    {EncoderKind::Png, {0x44726176, 0x6f04, 0x4b4d, {0x80, 0x01, 0x49, 0x6d, 0x61, 0x67, 0x65, 0x04}}, ImageFormatPNG,
     L"PNG encoder", L"PNG", L"*.PNG", L"image/png"},
}};

constexpr const WCHAR* kDllName = L"";

// Counts the terminating null; e.g. L"*.PNG" is 5 characters, giving 6 * sizeof(WCHAR) bytes.
std::size_t textBytes(const WCHAR* text) { return (std::wcslen(text) + 1) * sizeof(WCHAR); }

// Must equal exactly what GetImageEncoders consumes: the entry array plus five texts per entry in
// the order place writes them. A text added there must be counted here too.
std::size_t encoderListBytes()
{
    std::size_t bytes = kEncoders.size() * sizeof(ImageCodecInfo);
    for (const EncoderDescription& e : kEncoders)
        bytes += textBytes(e.name) + textBytes(kDllName) + textBytes(e.description) + textBytes(e.extensions)
            + textBytes(e.mimeType);
    return bytes;
}

} // namespace

namespace Gdiplus {

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    // Only version 1 is accepted; a null input is taken as no version request.
    if (input != nullptr && input->GdiplusVersion != 1)
        return UnsupportedGdiplusVersion;
    if (token == nullptr)
        return InvalidParameter;
    *token = 1;
    if (output != nullptr)
        *output = GdiplusStartupOutput{};
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

Status GetImageEncodersSize(UINT* numEncoders, UINT* size)
{
    if (numEncoders == nullptr || size == nullptr)
        return InvalidParameter;
    *numEncoders = static_cast<UINT>(kEncoders.size());
    *size = static_cast<UINT>(encoderListBytes());
    return Ok;
}

Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders)
{
    // Only the exact count and size from GetImageEncodersSize are accepted. Any other size, even a
    // larger one, fails with GenericError before anything is written.
    if (encoders == nullptr || numEncoders != kEncoders.size() || size != encoderListBytes())
        return GenericError;
    // The text area starts right after the last ImageCodecInfo entry.
    auto* text = reinterpret_cast<BYTE*>(encoders + kEncoders.size());
    // Copies one text with its terminator to the cursor, advances the cursor by the same textBytes
    // that encoderListBytes counted, and returns the copy's address.
    auto place = [&text](const WCHAR* value) {
        auto* copy = reinterpret_cast<WCHAR*>(text);
        std::memcpy(copy, value, textBytes(value));
        text += textBytes(value);
        return copy;
    };
    for (std::size_t i = 0; i < kEncoders.size(); ++i) {
        const EncoderDescription& e = kEncoders[i];
        ImageCodecInfo& info = encoders[i];
        info.Clsid = e.clsid;
        info.FormatID = e.format;
        info.CodecName = place(e.name);
        info.DllName = place(kDllName);
        info.FormatDescription = place(e.description);
        info.FilenameExtension = place(e.extensions);
        info.MimeType = place(e.mimeType);
        info.Flags = ImageCodecFlagsEncoder | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;
        info.Version = 1;
        // The entries carry no signature patterns: the count and size are zero and both pointers
        // are null.
        info.SigCount = 0;
        info.SigSize = 0;
        info.SigPattern = nullptr;
        info.SigMask = nullptr;
    }
    return Ok;
}

} // namespace Gdiplus

GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size)
{
    return Gdiplus::GetImageEncodersSize(numEncoders, size);
}

GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, Gdiplus::ImageCodecInfo* encoders)
{
    return Gdiplus::GetImageEncoders(numEncoders, size, encoders);
}

namespace platform::imaging {

// Linear search of the table; an unknown class id gives nullopt, which Image::Save reports as
// FileNotFound.
std::optional<EncoderKind> encoderForClsid(const CLSID& clsid)
{
    for (const EncoderDescription& e : kEncoders)
        if (e.clsid == clsid)
            return e.kind;
    return std::nullopt;
}

std::optional<EncoderKind> encoderForFormat(const GUID& format)
{
    for (const EncoderDescription& e : kEncoders)
        if (e.format == format)
            return e.kind;
    return std::nullopt;
}

// A kind with no table row falls back to the first row, the BMP encoder, so a reference is always
// returned.
const CLSID& encoderClsid(EncoderKind kind)
{
    for (const EncoderDescription& e : kEncoders)
        if (e.kind == kind)
            return e.clsid;
    return kEncoders.front().clsid;
}

} // namespace platform::imaging
