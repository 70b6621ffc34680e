#pragma once
// The binary (ROP2) and ternary raster operations of GDI on 0xRRGGBB pixel
// values. They are bitwise, so they are computed here rather than with
// QPainter's composition modes, which differ from GDI's for most codes.

#include "WinTypes.h"

#include <cstdint>

namespace platform {

// 0x00BBGGRR colour reference to a 0xRRGGBB pixel value and back.
constexpr std::uint32_t colorToPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF pixelToColor(std::uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// The pixel a monochrome bitmap keeps: white for light colours, else black.
constexpr std::uint32_t toMonochrome(std::uint32_t p) {
    return (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100 >= 128 ? 0xFFFFFF : 0;
}

// rop2: R2_BLACK (1) .. R2_WHITE (16). Other values leave dst unchanged.
std::uint32_t applyRop2(int rop2, std::uint32_t pen, std::uint32_t dst);
// rop3: the raster-operation code of BitBlt/PatBlt; only its index byte
// (bits 16..23) decides the result.
std::uint32_t applyRop3(DWORD rop3, std::uint32_t pattern, std::uint32_t source, std::uint32_t dst);
// Whether a ternary operation reads the source or the pattern.
bool rop3UsesSource(DWORD rop3);
bool rop3UsesPattern(DWORD rop3);

} // namespace platform
