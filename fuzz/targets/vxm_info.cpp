// VXM files as the image-information reader and the loader's first look see
// them: header, description, transfer functions and the level table.
#include "ExportConvertor.h"
#include "FuzzInputFile.h"
#include "FuzzTarget.h"


DRAVO_FUZZ_TARGET(vxm_info) {
    static dravo::fuzz::InputFile file(L"vxi");
    VxmContext context;
    ExportConvertor::LevelMask mask;
    std::vector<ExportConvertor::Dims> dims;
    std::vector<CglXYZ<float>> voxelSizes;
    std::vector<CglXYZ<float>> factors;
    if (ExportConvertor::readVxmInfo(file.write(data, size), context, mask, dims, voxelSizes, factors) != 0)
        return;
    // What was accepted must describe every stored level.
    dravo::fuzz::require(dims.size() == mask.count() && voxelSizes.size() == dims.size() &&
                             factors.size() == dims.size() &&
                             context.volumeNames.size() == static_cast<std::size_t>(context.nrVolumes),
                         "an accepted file describes every stored level");
}
