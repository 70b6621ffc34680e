#pragma once
// Where a channel came from.

#include "VolChannelTypes.h"

#include <string>

struct VolFileInfo {
    // The dataset's file prefix (lower-case title without slice number).
    std::wstring fileName;
    ImgFileType fileType = imgFileBmp;
    // The dataset's folder with its trailing separator.
    std::wstring folder;
};
