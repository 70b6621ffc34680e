#pragma once
// Start-up of the image services and the list of image encoders, looked up
// by MIME type before an image is saved.

#include "GdiplusTypes.h"

#include <optional>

namespace Gdiplus {

// The services need no set-up: start-up hands out a token and always works,
// so that code which runs before it (tests, tools) still has images.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// `size` is the byte size of the block GetImageEncoders fills: the entries
// followed by their texts.
Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

} // namespace Gdiplus

GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size);
GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, Gdiplus::ImageCodecInfo* encoders);

namespace platform::imaging {

enum class EncoderKind { Bmp, Jpeg, Tiff, Png };

std::optional<EncoderKind> encoderForClsid(const CLSID& clsid);
std::optional<EncoderKind> encoderForFormat(const GUID& format);
const CLSID& encoderClsid(EncoderKind kind);

} // namespace platform::imaging
