/*
 * Holds one device-independent bitmap as its header, colour table and rows. create makes a
 * zero-filled picture of a given size and depth, or leaves it cleared when the size or depth is
 * refused. draw packs the header and table into one BITMAPINFO block, selects the table as a
 * palette and stretches the rows onto a DC.
 */
#include "SlicePicture.h"

#include "DibApi.h"
#include "Win32.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::int64_t kMaxBytes = std::int64_t{1} << 30;

} // namespace

void SlicePicture::clear() {
    header = BITMAPINFOHEADER{};
    colors.clear();
    bits.clear();
}

void SlicePicture::create(CSize size, int bitsPerPixel) {
    // Cleared first, so every refusal below leaves an empty picture.
    clear();
    if (size.cx < 0 || size.cy < 0)
        return;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
        bitsPerPixel != 24 && bitsPerPixel != 32)
        return;
    // Rows are padded to 32 bits. 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 words, a
    // stride of 32 bytes; at height 5 the rows take 160 bytes. Pictures over 1 GiB are refused.
    const std::int64_t stride = (std::int64_t{size.cx} * bitsPerPixel + 31) / 32 * 4;
    if (stride * size.cy > kMaxBytes)
        return;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = size.cx;
    // A positive height makes the rows bottom-up.
    header.biHeight = size.cy;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitsPerPixel);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(stride * size.cy);
    bits.assign(static_cast<std::size_t>(stride * size.cy), 0);
    if (bitsPerPixel <= 8) {
        const int count = 1 << bitsPerPixel;
        colors.resize(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            // Grey over 0..255 whatever the depth.
            const BYTE v = static_cast<BYTE>(count == 1 ? 0 : i * 255 / (count - 1));
            colors[std::size_t(i)] = RGBQUAD{v, v, v, 0};
        }
        header.biClrUsed = static_cast<DWORD>(count);
    }
}

CSize SlicePicture::getSize() const {
    return header.biSize ? CSize(header.biWidth, header.biHeight < 0 ? -header.biHeight : header.biHeight) : CSize(0, 0);
}

bool SlicePicture::draw(CDC* dc, CPoint destination, CSize destinationSize, CPoint source, CSize sourceSize) const {
    if (!dc || !header.biSize || bits.empty())
        return false;
    // BITMAPINFO expects the colour table right after the header, so both are copied into one
    // block.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + colors.size() * sizeof(RGBQUAD));
    std::memcpy(info.data(), &header, sizeof header);
    if (!colors.empty())
        std::memcpy(info.data() + sizeof header, colors.data(), colors.size() * sizeof(RGBQUAD));
    const CSize size = getSize();
    // The colour table as a logical palette, selected in the foreground and
    // realised for the time of the drawing.
    CPalette palette;
    CPalette* oldPalette = nullptr;
    if (!colors.empty()) {
        std::vector<BYTE> description(sizeof(LOGPALETTE) + colors.size() * sizeof(PALETTEENTRY));
        auto* logPalette = reinterpret_cast<LOGPALETTE*>(description.data());
        logPalette->palVersion = 0x300;
        logPalette->palNumEntries = static_cast<WORD>(std::min<std::size_t>(colors.size(), 0xFFFF));
        for (std::size_t i = 0; i < logPalette->palNumEntries; ++i)
            logPalette->palPalEntry[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
        if (palette.CreatePalette(logPalette)) {
            oldPalette = dc->SelectPalette(&palette, FALSE);
            dc->RealizePalette();
        }
    }
    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    StretchDIBits(dc->GetSafeHdc(), destination.x, destination.y, destinationSize.cx, destinationSize.cy, source.x,
                  source.y, sourceSize.cx ? sourceSize.cx : size.cx, sourceSize.cy ? sourceSize.cy : size.cy,
                  bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
    // A zero old mode means the call failed, and then nothing is restored.
    if (oldMode)
        dc->SetStretchBltMode(oldMode);
    if (oldPalette)
        dc->SelectPalette(oldPalette, FALSE);
    return true;
}
