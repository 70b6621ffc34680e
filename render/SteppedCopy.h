#pragma once
// Copies one channel into a buffer of interleaved channels.

#include <cstdint>

// dst[pos + i * step] = src[i] for i < len. std::runtime_error when
// pos >= step.
void steppedByteCopy(std::uint8_t* dst, const std::uint8_t* src, std::uint64_t len, std::uint64_t step,
                     std::uint64_t pos);
// The same for 16-bit values: word i of src goes to word pos + i * step.
void steppedWordCopy(std::uint8_t* dst, const std::uint8_t* src, std::uint64_t len, std::uint64_t step,
                     std::uint64_t pos);
