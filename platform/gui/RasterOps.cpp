#include "RasterOps.h"

namespace platform {

std::uint32_t applyRop2(int rop2, std::uint32_t pen, std::uint32_t dst) {
    if (rop2 < 1 || rop2 > 16)
        return dst;
    // Bit (p << 1 | d) of (rop2 - 1) is the result for pen bit p and
    // destination bit d.
    const unsigned table = static_cast<unsigned>(rop2 - 1);
    std::uint32_t result = 0;
    if (table & 1)
        result |= ~pen & ~dst;
    if (table & 2)
        result |= ~pen & dst;
    if (table & 4)
        result |= pen & ~dst;
    if (table & 8)
        result |= pen & dst;
    return result & 0xFFFFFF;
}

std::uint32_t applyRop3(DWORD rop3, std::uint32_t pattern, std::uint32_t source, std::uint32_t dst) {
    // Bit (p << 2 | s << 1 | d) of the index byte is the result for pattern
    // bit p, source bit s and destination bit d.
    const unsigned table = (rop3 >> 16) & 0xFF;
    std::uint32_t result = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(table & (1u << i)))
            continue;
        const std::uint32_t p = (i & 4) ? pattern : ~pattern;
        const std::uint32_t s = (i & 2) ? source : ~source;
        const std::uint32_t d = (i & 1) ? dst : ~dst;
        result |= p & s & d;
    }
    return result & 0xFFFFFF;
}

bool rop3UsesSource(DWORD rop3) {
    const unsigned table = (rop3 >> 16) & 0xFF;
    return ((table >> 2) & 0x33) != (table & 0x33);
}

bool rop3UsesPattern(DWORD rop3) {
    const unsigned table = (rop3 >> 16) & 0xFF;
    return ((table >> 4) & 0x0F) != (table & 0x0F);
}

} // namespace platform
