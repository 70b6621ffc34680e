/*
 * Looks up the GDI+ class id of the encoder for one of four MIME types. It asks GDI+ how many
 * encoders there are and how many bytes their list takes, fetches that list into one buffer, and
 * scans it from the last entry.
 */
#include "ImageEncoders.h"

#include "GdiplusCodecs.h"

#include <cwchar>
#include <new>
#include <vector>

int findImageEncoder(int formatIndex, CLSID* classId) {
    static const wchar_t* const kMimeTypes[] = {L"image/bmp", L"image/jpeg", L"image/tiff", L"image/png"};
    if (formatIndex < 0 || formatIndex > 3 || !classId)
        return -1;
    UINT count = 0;
    UINT size = 0;
    if (GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 || size == 0)
        return -1;
    // The block holds the entries followed by their texts.
    std::vector<Gdiplus::ImageCodecInfo> block;
    try {
        // Rounded up to whole entries so that the vector's bytes cover size. The entries come
        // first, so block[i] indexes them directly.
        block.resize((size + sizeof(Gdiplus::ImageCodecInfo) - 1) / sizeof(Gdiplus::ImageCodecInfo));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (GdipGetImageEncoders(count, size, block.data()) != Gdiplus::Ok)
        return -1;
    for (int i = static_cast<int>(count) - 1; i >= 0; --i) {
        const Gdiplus::ImageCodecInfo& codec = block[std::size_t(i)];
        if (codec.MimeType && std::wcscmp(codec.MimeType, kMimeTypes[formatIndex]) == 0) {
            *classId = codec.Clsid;
            return i;
        }
    }
    return -1;
}
