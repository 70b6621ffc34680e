/*
 * Scatters a contiguous run of 8- or 16-bit values into every step-th slot of an interleaved
 * buffer, starting at slot pos. The two public functions check pos and share one template.
 */
#include "SteppedCopy.h"

#include <cstring>
#include <stdexcept>

namespace {

template <typename T>
void steppedCopy(std::uint8_t* dst, const std::uint8_t* src, std::uint64_t len, std::uint64_t step,
                 std::uint64_t pos)
{
    // Since pos must be below step, step 1 means pos 0 and a contiguous destination, so one block
    // copy is enough.
    if (step == 1) {
        std::memcpy(dst, src, len * sizeof(T));
        return;
    }
    // Element by element through memcpy: the buffers come from mapped files
    // and need not be aligned for T.
    for (std::uint64_t i = 0; i < len; ++i)
        std::memcpy(dst + (pos + i * step) * sizeof(T), src + i * sizeof(T), sizeof(T));
}

} // namespace

void steppedByteCopy(std::uint8_t* dst, const std::uint8_t* src, std::uint64_t len, std::uint64_t step,
                     std::uint64_t pos)
{
    if (pos >= step)
        throw std::runtime_error("steppedByteCopy() : pos should be smaller than step.");
    steppedCopy<std::uint8_t>(dst, src, len, step, pos);
}

void steppedWordCopy(std::uint8_t* dst, const std::uint8_t* src, std::uint64_t len, std::uint64_t step,
                     std::uint64_t pos)
{
    if (pos >= step)
        throw std::runtime_error("steppedWordCopy() : pos should be smaller than step.");
    // For words with step 3, pos 1 and len 2, source words 0 and 1 land at byte offsets 2 and 8 of
    // dst.
    steppedCopy<std::uint16_t>(dst, src, len, step, pos);
}
