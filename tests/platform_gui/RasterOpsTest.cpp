/*
 * Checks platform::applyRop2 and applyRop3 against the bitwise definition of each named
 * raster-operation code. Three fixed 24-bit colours stand for pen or pattern, source and
 * destination. Each table row pairs a code with its expected result. For ternary codes the row
 * also says whether the operation reads the source and the pattern.
 */
#include "RasterOps.h"
#include "Win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using platform::applyRop2;
using platform::applyRop3;

namespace {

// A complement sets the top byte of the 32-bit value, so complemented results are masked to 24
// bits. Example: ~D is 0xFFFF00A5, and masked it is 0xFF00A5.
constexpr std::uint32_t kMask = 0xFFFFFF;
constexpr std::uint32_t P = 0x0F33A5;  // pen or pattern
constexpr std::uint32_t S = 0x3C55C3;  // source
constexpr std::uint32_t D = 0x00FF5A;  // destination

} // namespace

TEST(RasterOps, BinaryOperationsFollowTheirDefinitions) {
    const struct {
        int rop;
        std::uint32_t expected;
    } cases[] = {
        {R2_BLACK, 0},
        {R2_NOTMERGEPEN, ~(P | D) & kMask},
        {R2_MASKNOTPEN, ~P & D & kMask},
        {R2_NOTCOPYPEN, ~P & kMask},
        {R2_MASKPENNOT, P & ~D & kMask},
        {R2_NOT, ~D & kMask},
        {R2_XORPEN, P ^ D},
        {R2_NOTMASKPEN, ~(P & D) & kMask},
        {R2_MASKPEN, P & D},
        {R2_NOTXORPEN, ~(P ^ D) & kMask},
        {R2_NOP, D},
        {R2_MERGENOTPEN, (~P | D) & kMask},
        {R2_COPYPEN, P},
        {R2_MERGEPENNOT, (P | ~D) & kMask},
        {R2_MERGEPEN, P | D},
        {R2_WHITE, kMask},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applyRop2(c.rop, P, D), c.expected) << "R2 code " << c.rop;
    // Codes outside the sixteen named ones return D unchanged. Both 0 and 17 are checked.
    EXPECT_EQ(applyRop2(0, P, D), D);  // unknown codes change nothing
    EXPECT_EQ(applyRop2(17, P, D), D);
}

TEST(RasterOps, TernaryOperationsOfTheBlitCodes) {
    const struct {
        DWORD rop;
        std::uint32_t expected;
        // Whether rop3UsesSource must report the code as reading S.
        bool usesSource;
        bool usesPattern;
    } cases[] = {
        {SRCCOPY, S, true, false},
        {SRCPAINT, S | D, true, false},
        {SRCAND, S & D, true, false},
        {SRCINVERT, S ^ D, true, false},
        {SRCERASE, S & ~D & kMask, true, false},
        {NOTSRCCOPY, ~S & kMask, true, false},
        {NOTSRCERASE, ~(S | D) & kMask, true, false},
        {MERGECOPY, P & S, true, true},
        {MERGEPAINT, (~S | D) & kMask, true, false},
        {PATCOPY, P, false, true},
        {PATPAINT, (P | ~S | D) & kMask, true, true},
        {PATINVERT, P ^ D, false, true},
        {DSTINVERT, ~D & kMask, false, false},
        {BLACKNESS, 0, false, false},
        {WHITENESS, kMask, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(applyRop3(c.rop, P, S, D), c.expected) << std::hex << c.rop;
        // MERGECOPY reads both inputs, PATCOPY only the pattern, and DSTINVERT, BLACKNESS and
        // WHITENESS neither.
        EXPECT_EQ(platform::rop3UsesSource(c.rop), c.usesSource) << std::hex << c.rop;
        EXPECT_EQ(platform::rop3UsesPattern(c.rop), c.usesPattern) << std::hex << c.rop;
    }
}
