/*
 * Finds a BITMAP resource by integer id, decodes it with QImage, and copies its pixels into a new
 * 32-bit GDI bitmap.
 */
#include "BitmapResourceApi.h"

#include "GdiApi.h"
#include "Resources.h"
#include "Win32.h"

#include <QImage>

#include <cstdint>
#include <cstring>
#include <vector>

HBITMAP LoadBitmapW(HINSTANCE, LPCWSTR name) {
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const auto blob = platform::findResourceBlob(RT_BITMAP, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
    if (!blob)
        return nullptr;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(blob->data()), static_cast<int>(blob->size())))
        return nullptr;
    // In RGB32 every pixel takes four bytes, so each row copies as width * 4 bytes into a buffer
    // packed row after row, top row first.
    image = image.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<std::size_t>(image.width());
    std::vector<std::uint32_t> bits(width * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(bits.data() + static_cast<std::size_t>(y) * width, image.constScanLine(y), width * 4);
    return ::CreateBitmap(image.width(), image.height(), 1, 32, bits.data());
}
