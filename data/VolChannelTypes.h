#pragma once
// Small codes shared by the channel records and their users.

#include <cstdint>

// The kind of file a channel was read from.
enum ImgFileType : std::int32_t {
    imgFileBmp = 1,
    imgFileJpg = 2,
    imgFilePng = 3,
    imgFileTif = 4,
    imgFileRaw = 5, // also ISQ after its set-up
    imgFileDcm = 6,
    imgFileVxm = 7,
};

// What the cutting shape does to a channel.
enum CuttingMode : std::int32_t {
    cuttingNone = 0,
    cuttingCut = 1,  // samples inside the shape are removed
    cuttingClip = 2, // samples outside the shape are removed
};
