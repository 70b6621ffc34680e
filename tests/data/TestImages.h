#pragma once
// Image buffers made from and compared as plain lists of pixel values, top
// row first.

#include "CImg.h"

#include <cstddef>
#include <vector>

namespace dravo::test {

template <class Img>
Img imageOf(LONG width, LONG height, const std::vector<int>& values) {
    Img img(width, height, 4, 0);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            img.rows[y][x] = static_cast<typename Img::PixelType>(values[std::size_t(y * width + x)]);
    return img;
}

template <class Img>
std::vector<int> pixels(const Img& img) {
    std::vector<int> out;
    for (LONG y = 0; y < img.height; ++y)
        for (LONG x = 0; x < img.width; ++x)
            out.push_back(img.rows[y][x]);
    return out;
}

} // namespace dravo::test
