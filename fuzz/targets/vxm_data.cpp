// VXM files as the loader reads them: every stored level with its voxels,
// chunked and compressed or raw.
#include "ExportConvertor.h"
#include "FuzzInputFile.h"
#include "FuzzTarget.h"


namespace {

// Touches every byte that the reader claims to have filled, so that a buffer
// shorter than its level shows up under the address sanitizer.
void readLevel(const std::wstring& path, int level)
{
    VxmContext context;
    std::vector<TransferFunction> transFuncts;
    ExportConvertor::Dims dims{};
    CglXYZ<float> voxelSize;
    CglXYZ<float> factors;
    std::unique_ptr<std::uint8_t[]> voxels;
    if (ExportConvertor::readVxmData(path, level, context, transFuncts, dims, voxelSize, factors, voxels) != 0)
        return;
    dravo::fuzz::require(transFuncts.size() == static_cast<std::size_t>(context.nrVolumes),
                         "an accepted level comes with a transfer function per volume");
    const std::size_t total = std::size_t(dims[0]) * dims[1] * dims[2] * context.nrVolumes;
    unsigned sum = 0;
    for (std::size_t i = 0; i < total; ++i)
        sum += voxels[i];
    volatile unsigned sink = sum;
    (void)sink;
}

} // namespace

// The finest level, then the others that the level table names; each read
// maps the file afresh, which costs more than the reading itself.
DRAVO_FUZZ_TARGET(vxm_data) {
    static dravo::fuzz::InputFile file(L"vxd");
    const std::wstring& path = file.write(data, size);
    readLevel(path, -1);
    VxmContext context;
    ExportConvertor::LevelMask mask;
    std::vector<ExportConvertor::Dims> dims;
    std::vector<CglXYZ<float>> voxelSizes;
    std::vector<CglXYZ<float>> factors;
    if (ExportConvertor::readVxmInfo(path, context, mask, dims, voxelSizes, factors) != 0)
        return;
    const int finest = ExportConvertor::highestLevel(mask);
    for (int level = 0; level < finest; ++level) {
        if (mask[level])
            readLevel(path, level);
    }
}
