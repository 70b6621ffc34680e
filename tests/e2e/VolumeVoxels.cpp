// Compares an exported VXM volume with the slices it was made from, for the
// end-to-end tests: the finest level of the file, read with the program's
// own VXM reader, against the 8-bit slices read with the program's own
// slice reader, voxel by voxel. The slices are the file FIRST_SLICE and the
// ones after it, numbered on in the digits that end its name; the file's
// depth says how many.
// Usage: volume_voxels EXPORT.vxm FIRST_SLICE
// Prints the size and the number of voxels that differ; exits 0 when none
// do, 1 when some do, 2 when a file cannot be read.

#include "CDib.h"
#include "ExportConvertor.h"
#include "VolChannelTypes.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The name of the slice `offset` places after `first`, the trailing digits
// of its stem counted on with their width kept.
std::wstring sliceAfter(const std::filesystem::path& first, int offset)
{
    const std::wstring stem = first.stem().wstring();
    std::size_t digits = stem.size();
    while (digits > 0 && stem[digits - 1] >= L'0' && stem[digits - 1] <= L'9')
        --digits;
    const std::size_t width = stem.size() - digits;
    std::wstring number = std::to_wstring(std::stol(stem.substr(digits)) + offset);
    if (number.size() < width)
        number.insert(0, width - number.size(), L'0');
    return (first.parent_path() / (stem.substr(0, digits) + number + first.extension().wstring())).wstring();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: volume_voxels EXPORT.vxm FIRST_SLICE\n");
        return 2;
    }
    const std::filesystem::path exported = argv[1], first = argv[2];
    if (first.stem().empty() || !std::isdigit(static_cast<unsigned char>(first.stem().string().back()))) {
        std::fprintf(stderr, "%s ends in no slice number\n", argv[2]);
        return 2;
    }
    VxmContext context;
    std::vector<TransferFunction> transFuncts;
    ExportConvertor::Dims dims{};
    CglXYZ<float> voxelSize, factors;
    std::unique_ptr<std::uint8_t[]> voxels;
    const int code = ExportConvertor::readVxmData(exported.wstring(), -1, context, transFuncts, dims, voxelSize,
                                                  factors, voxels);
    if (code != 0) {
        std::fprintf(stderr, "%s cannot be read (code %d)\n", argv[1], code);
        return 2;
    }
    const std::size_t width = std::size_t(dims[0]), height = std::size_t(dims[1]), depth = std::size_t(dims[2]);
    std::printf("%zu x %zu x %zu voxels, reduced %g x %g x %g\n", width, height, depth, factors.x, factors.y,
                factors.z);
    std::size_t differing = 0;
    for (std::size_t z = 0; z < depth; ++z) {
        const std::wstring path = sliceAfter(first, int(z));
        CDib slice;
        if (slice.read(path, imgFileTif, 0) == 0 || !slice.getBits()) {
            std::fprintf(stderr, "slice %zu cannot be read\n", z);
            return 2;
        }
        const CSize size = slice.getSize();
        if (std::size_t(size.cx) != width || std::size_t(size.cy) != height || slice.getHeader()->biBitCount != 8) {
            std::fprintf(stderr, "slice %zu is %ldx%ld at %d bits, not %zux%zu at 8\n", z, long(size.cx),
                         long(size.cy), int(slice.getHeader()->biBitCount), width, height);
            return 2;
        }
        // Slice z of the file is the z-th slice file, its rows in the
        // order the slice reader gives them; the reader's rows are padded
        // to whole words.
        const std::size_t stride = (width + 3) / 4 * 4;
        const std::uint8_t* stored = voxels.get() + z * width * height;
        for (std::size_t y = 0; y < height; ++y)
            for (std::size_t x = 0; x < width; ++x)
                if (stored[y * width + x] != slice.getBits()[y * stride + x]) {
                    if (differing == 0)
                        std::printf("first difference at %zu, %zu, %zu: %d in the file, %d in the slice\n", x, y,
                                    z, int(stored[y * width + x]), int(slice.getBits()[y * stride + x]));
                    ++differing;
                }
    }
    std::printf("%zu voxels differ\n", differing);
    return differing == 0 ? 0 : 1;
}
