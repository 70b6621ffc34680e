#pragma once
// Shrinking slice images while a volume is loaded: block mean and median
// over fx x fy pixels of fz consecutive slices, cropping, and keeping every
// n-th pixel of a row (one channel of slices that interleave channels
// along x). Each result is a new owned image with unpadded rows and the
// default value range; an empty input, or a call that needs no reduction,
// gives a copy of the input.
//
// A stack is a pointer to the first of fz consecutive slices (elements of a
// vector), all at least as large as the first; a stack with a smaller or
// empty slice gives an empty result. Factors below 1 count as 1.

#include "CImg.h"
#include "WinGeometry.h"
#include "WinTypes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace dravo::data::reduction {

template <class T, class U>
bool stackCovers(const CImg<T, U>* slices, LONG fz, LONG w, LONG h) {
    for (LONG k = 0; k < fz; ++k)
        if (!slices[k].rows || slices[k].width < w || slices[k].height < h)
            return false;
    return true;
}

// Sums each column of the fy rows of fz slices that make result row r into
// Acc counters, then adds fx neighbouring columns: every input row is read
// once, front to back.
template <class Acc, class T, class U>
void binMeanRows(const CImg<T, U>* slices, LONG fx, LONG fy, LONG fz, CImg<T, U>& result) {
    const LONG ow = result.width;
    const LONG usedWidth = ow * fx;
    const double n = double(fx) * double(fy) * double(fz);
    std::vector<Acc> columns(static_cast<std::size_t>(usedWidth));
    Acc* sums = columns.data();
    for (LONG r = 0; r < result.height; ++r) {
        std::fill(columns.begin(), columns.end(), Acc{0});
        for (LONG k = 0; k < fz; ++k)
            for (LONG y = r * fy; y < r * fy + fy; ++y) {
                const T* row = slices[k].rows[y];
                for (LONG x = 0; x < usedWidth; ++x)
                    sums[x] += row[x];
            }
        T* out = result.rows[r];
        for (LONG c = 0; c < ow; ++c) {
            std::uint64_t block = 0;
            for (LONG x = c * fx; x < c * fx + fx; ++x)
                block += sums[x];
            out[c] = static_cast<T>(double(block) / n + 0.5);
        }
    }
}

} // namespace dravo::data::reduction

template <class T, class U>
CImg<T, U> ImageBinMean(const CImg<T, U>* slices, LONG fx, LONG fy, LONG fz) {
    fx = std::max<LONG>(fx, 1);
    fy = std::max<LONG>(fy, 1);
    fz = std::max<LONG>(fz, 1);
    const LONG w = slices[0].width, h = slices[0].height;
    if (!slices[0].rows || w <= 0 || h <= 0 || (fx == 1 && fy == 1 && fz == 1))
        return slices[0];
    if (!dravo::data::reduction::stackCovers(slices, fz, w, h))
        return CImg<T, U>();
    CImg<T, U> result(w / fx, h / fy, 1, 0);
    if (!result.rows)
        return result;
    // Column sums of fy * fz samples stay in 32 bits unless the factors are
    // far beyond what the loader asks for.
    constexpr std::uint64_t top = std::numeric_limits<T>::max();
    if (std::uint64_t(fy) * std::uint64_t(fz) * top <= std::numeric_limits<std::uint32_t>::max())
        dravo::data::reduction::binMeanRows<std::uint32_t>(slices, fx, fy, fz, result);
    else
        dravo::data::reduction::binMeanRows<std::uint64_t>(slices, fx, fy, fz, result);
    return result;
}

// scratch, when given, holds at least fx * fy * fz pixels. The median of an
// even count is the lower of the two middle values.
template <class T, class U>
CImg<T, U> ImageBinMedian(const CImg<T, U>* slices, LONG fx, LONG fy, LONG fz, T* scratch = nullptr) {
    fx = std::max<LONG>(fx, 1);
    fy = std::max<LONG>(fy, 1);
    fz = std::max<LONG>(fz, 1);
    const LONG w = slices[0].width, h = slices[0].height;
    if (!slices[0].rows || w <= 0 || h <= 0 || (fx == 1 && fy == 1 && fz == 1))
        return slices[0];
    if (!dravo::data::reduction::stackCovers(slices, fz, w, h))
        return CImg<T, U>();
    CImg<T, U> result(w / fx, h / fy, 1, 0);
    if (!result.rows)
        return result;
    const std::size_t n = std::size_t(fx) * std::size_t(fy) * std::size_t(fz);
    std::vector<T> own;
    if (!scratch) {
        own.resize(n);
        scratch = own.data();
    }
    T* const middle = scratch + (n - 1) / 2;
    for (LONG r = 0; r < result.height; ++r) {
        T* out = result.rows[r];
        for (LONG c = 0; c < result.width; ++c) {
            T* sample = scratch;
            for (LONG k = 0; k < fz; ++k)
                for (LONG y = r * fy; y < r * fy + fy; ++y)
                    sample = std::copy_n(slices[k].rows[y] + c * fx, fx, sample);
            std::nth_element(scratch, middle, scratch + n);
            out[c] = *middle;
        }
    }
    return result;
}

// The pixels of region (right and bottom exclusive). A region that does
// not lie inside the slice gives an empty image.
template <class T, class U>
CImg<T, U> ImageCrop(const CImg<T, U>& slice, const RECT& region) {
    if (!slice.rows || slice.width <= 0 || slice.height <= 0)
        return slice;
    if (region.left < 0 || region.top < 0 || region.left >= region.right || region.top >= region.bottom ||
        region.right > slice.width || region.bottom > slice.height)
        return CImg<T, U>();
    CImg<T, U> result(region.right - region.left, region.bottom - region.top, 1, 0);
    for (LONG y = 0; y < result.height; ++y)
        std::copy_n(slice.rows[y + region.top] + region.left, result.width, result.rows[y]);
    return result;
}

// Every factor-th pixel of each row from offset on, width / factor pixels.
// A negative offset gives an empty image.
template <class T, class U>
CImg<T, U> ImageReduceX(const CImg<T, U>& slice, LONG offset, LONG factor) {
    if (!slice.rows || slice.width <= 0 || slice.height <= 0 || factor <= 1)
        return slice;
    if (offset < 0)
        return CImg<T, U>();
    const LONG w = slice.width;
    CImg<T, U> result(w / factor, slice.height, 1, 0);
    if (!result.rows)
        return result;
    const LONG count = std::min<LONG>(result.width, offset < w ? (w - 1 - offset) / factor + 1 : 0);
    for (LONG y = 0; y < result.height; ++y) {
        const T* in = slice.rows[y] + offset;
        T* out = result.rows[y];
        for (LONG i = 0; i < count; ++i)
            out[i] = in[std::size_t(i) * std::size_t(factor)];
    }
    return result;
}

// Compiled once, in SliceReduction.cpp, for the 8-bit and 16-bit slices.
extern template CImg<unsigned char, unsigned short> ImageBinMean(const CImg<unsigned char, unsigned short>*, LONG, LONG, LONG);
extern template CImg<unsigned char, unsigned short> ImageBinMedian(const CImg<unsigned char, unsigned short>*, LONG, LONG, LONG, unsigned char*);
extern template CImg<unsigned char, unsigned short> ImageCrop(const CImg<unsigned char, unsigned short>&, const RECT&);
extern template CImg<unsigned char, unsigned short> ImageReduceX(const CImg<unsigned char, unsigned short>&, LONG, LONG);
extern template CImg<unsigned short, DWORD> ImageBinMean(const CImg<unsigned short, DWORD>*, LONG, LONG, LONG);
extern template CImg<unsigned short, DWORD> ImageBinMedian(const CImg<unsigned short, DWORD>*, LONG, LONG, LONG, unsigned short*);
extern template CImg<unsigned short, DWORD> ImageCrop(const CImg<unsigned short, DWORD>&, const RECT&);
extern template CImg<unsigned short, DWORD> ImageReduceX(const CImg<unsigned short, DWORD>&, LONG, LONG);
