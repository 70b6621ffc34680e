#pragma once
// The illumination options of the volume: a set of three bits.

#include <bitset>
#include <cstddef>

using IllumMode = std::bitset<3>;

// Bit positions in IllumMode.
inline constexpr std::size_t illumSurface = 0; // local (gradient) lighting
inline constexpr std::size_t illumShadows = 1; // direct illumination, shadows
