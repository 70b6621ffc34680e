// The I3M volume: a small grid of four bytes per voxel, the surface normal
// and the value, behind a 32-byte header.
#include "ExportConvertor.h"

#include "AtomicFile.h"
#include "Paths.h"
#include "Vector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <ostream>

namespace {

// The header these constants describe is magic, version, three sizes and three spacings, one
// 32-bit word each.
constexpr std::uint32_t i3mMagic = 69426942;
constexpr std::uint32_t i3mVersion = 1;
constexpr int i3mMaxDim = 128;
constexpr std::size_t i3mHeaderSize = 32;

// Writes the bytes least significant first, so the file's byte order does not depend on the host.
void put32(std::ostream& out, std::uint32_t v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}

// Maps a component in [-1, 1] to 0..254 with truncation: -1 gives 0, 0 gives 127, 1 gives 254.
std::uint8_t normalByte(float c) { return static_cast<std::uint8_t>(static_cast<int>(c * 127.0f + 127.0f)); }

} // namespace

void ExportConvertor::planI3m(const Dims& size, Dims& reduced, Dims& factors)
{
    for (int i = 0; i < 3; ++i) {
        // The smallest factor that brings an axis to at most i3mMaxDim: 300 voxels give
        // ceil(300/128) = 3 and 100 reduced, 100 voxels give factor 1, and a zero size still gives
        // factor 1.
        factors[i] = std::max(1, static_cast<int>(std::ceil(static_cast<float>(size[i]) / i3mMaxDim)));
        reduced[i] = size[i] / factors[i];
    }
}

// output must hold four bytes for every voxel of size, laid out like values with x fastest.
// Returns true when cancelled, false when every slice was done.
bool ExportConvertor::computeI3mVoxels(const float* values, std::uint8_t* output, const Dims& size,
                                       const CglXYZ<float>& spacing, IPlgProgress& progress)
{
    const std::int64_t w = size[0], h = size[1], d = size[2];
    const std::int64_t strides[3] = {1, w, w * h};
    // Cancellation is checked, and progress stepped, once per z slice.
    for (std::int64_t z = 0; z < d; ++z) {
        if (progress.IsCancelled())
            return true;
        for (std::int64_t y = 0; y < h; ++y)
            for (std::int64_t x = 0; x < w; ++x) {
                const std::int64_t at[3] = {x, y, z};
                const std::int64_t i = z * strides[2] + y * strides[1] + x;
                float g[3];
                for (int c = 0; c < 3; ++c) {
                    // At an edge the voxel itself stands in for the missing neighbour.
                    const std::int64_t previous = at[c] > 0 ? i - strides[c] : i;
                    const std::int64_t next = at[c] + 1 < size[c] ? i + strides[c] : i;
                    // Previous minus next, divided by the spacing, gives the normal against the
                    // direction of rising value.
                    g[c] = (values[previous] - values[next]) / spacing[c];
                }
                Vector normal(g[0], g[1], g[2]);
                // A gradient of zero, as in a flat region, is given the normal (0, 0, 1) so that
                // normalize has a direction to work with.
                normal.replaceIfZero(Vector(0.0f, 0.0f, 1.0f));
                normal.normalize();
                std::uint8_t* voxel = output + 4 * i;
                voxel[0] = normalByte(normal.getX());
                voxel[1] = normalByte(normal.getY());
                voxel[2] = normalByte(normal.getZ());
                // The value is scaled by 255 and truncated: 1.0 gives 255, 0.5 gives 127.
                voxel[3] = static_cast<std::uint8_t>(static_cast<int>(values[i] * 255.0f));
            }
        progress.StepIt();
    }
    return false;
}

int ExportConvertor::writeI3mData(const std::wstring& path, const std::uint8_t* voxels, const Dims& size,
                                  const CglXYZ<float>& spacing)
{
    // Returns 0 on success and 1 on failure; a failed open or write returns before commit is
    // called.
    platform::AtomicFile file(platform::toNativePath(path));
    if (!file.isOpen())
        return 1;
    std::ostream& out = file.stream();
    put32(out, i3mMagic);
    put32(out, i3mVersion);
    for (int i = 0; i < 3; ++i)
        put32(out, static_cast<std::uint32_t>(size[i]));
    for (int i = 0; i < 3; ++i)
        put32(out, std::bit_cast<std::uint32_t>(spacing[i]));
    static_assert(i3mHeaderSize == 8 * 4);
    // The byte count is formed in 64 bits so that large grids do not overflow the product.
    const std::uint64_t bytes = 4 * std::uint64_t(size[0]) * std::uint64_t(size[1]) * std::uint64_t(size[2]);
    out.write(reinterpret_cast<const char*>(voxels), static_cast<std::streamsize>(bytes));
    if (!out)
        return 1;
    return file.commit() == 0 ? 0 : 1;
}
