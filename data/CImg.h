#pragma once
// CImg<T, U>: a two-dimensional image of pixels of type T, kept as a table
// of row pointers. Pixel (x, y) is rows[y][x]. The pixels either lie in one
// block the image owns (rows top-down, rowBytes apart) or belong to outside
// memory (a bitmap, a mapped slice, another image): then the image is
// "attached", its rows may run bottom-up and their pitch may differ from
// rowBytes, and the image never frees them.
//
// U names the accumulator type of the pixel type; it is part of the type's
// name only, except that stretch() computes in it.
//
// (minValue, maxValue) is the range the image is meant to hold: the type's
// default after create, attach and clear, the source's after an assignment
// that rebuilds. The histograms count from it and the clamped operations
// and conversions clamp to it.
//
// Row alignment is 2, 4 or 8 bytes; any other value means none. The pixel
// loops read the row table into locals and run over plain pointers, so that
// the compiler can vectorise them.

#include "CImgStorage.h"
#include "CRgb.h"
#include "WinGeometry.h"
#include "WinTypes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace dravo::data::cimg {

// The default value range of each pixel type.
template <class T>
struct PixelRange {
    static constexpr T lowest = std::numeric_limits<T>::lowest();
    static constexpr T highest = std::numeric_limits<T>::max();
};
template <>
struct PixelRange<float> {
    static constexpr float lowest = -3.4e38f;
    static constexpr float highest = 3.4e38f;
};
template <>
struct PixelRange<double> {
    static constexpr double lowest = -1.7e308;
    static constexpr double highest = 1.7e308;
};
template <>
struct PixelRange<CRgb> {
    static constexpr CRgb lowest = CRgb(0);
    static constexpr CRgb highest = CRgb(255);
};

// a - b as the source type computes it: types narrower than int are
// promoted, 32- and 64-bit integers wrap, floating point is exact IEEE.
template <class S>
constexpr auto sourceDiff(S a, S b) {
    if constexpr (std::is_floating_point_v<S>)
        return a - b;
    else if constexpr (sizeof(S) < sizeof(int))
        return int(a) - int(b);
    else {
        using W = std::make_unsigned_t<S>;
        return static_cast<S>(static_cast<W>(static_cast<W>(a) - static_cast<W>(b)));
    }
}

} // namespace dravo::data::cimg

template <class T, class U>
class CImg {
public:
    using PixelType = T;

    explicit CImg(LONG width = 0, LONG height = 0, LONG alignment = 1, int zeroFill = 0) {
        setValueRange(dravo::data::cimg::PixelRange<T>::lowest, dravo::data::cimg::PixelRange<T>::highest);
        create(width, height, alignment, zeroFill);
    }
    // A copy of an attached image owns its pixels.
    CImg(const CImg& source) {
        setValueRange(dravo::data::cimg::PixelRange<T>::lowest, dravo::data::cimg::PixelRange<T>::highest);
        *this = source;
    }
    // Takes over the storage as it is: an attached source gives an attached
    // image, so that vectors of slice views stay views when they grow.
    CImg(CImg&& source) noexcept { takeOver(source); }
    ~CImg() { clear(); }

    // Copies the pixels in place when this image is attached (clipped to the
    // common size, into the outside memory) or has the source's shape; the
    // range is kept then. Otherwise rebuilds an owned, top-down copy with the
    // source's range. An empty source changes nothing.
    CImg& operator=(const CImg& source) {
        if (this == &source || source.isEmpty())
            return *this;
        if (attached || sameShape(source))
            copyPixelsInPlace(source);
        else
            rebuildFrom(source);
        return *this;
    }
    // As the copy assignment; a rebuild from an owned source takes its block.
    CImg& operator=(CImg&& source) {
        if (this == &source || source.isEmpty())
            return *this;
        if (attached || sameShape(source) || source.attached)
            return *this = static_cast<const CImg&>(source);
        clear();
        takeOver(source);
        return *this;
    }

    // An owned image of width x height pixels; empty when either is not
    // positive. Fresh pixels read as zero whatever zeroFill says. Throws
    // std::bad_alloc when the block cannot be had.
    void create(LONG newWidth, LONG newHeight, LONG alignment, int zeroFill) {
        clear();
        if (newWidth <= 0 || newHeight <= 0)
            return;
        const std::int64_t bytes = alignedRowBytes(std::int64_t{newWidth} * sizeof(T), alignment);
        if (bytes > std::numeric_limits<LONG>::max())
            throw std::bad_alloc();
        allocateOwned(newWidth, newHeight, static_cast<LONG>(bytes));
        (void)zeroFill;
    }

    // Releases what the image holds and leaves it empty with the default range.
    void clear() {
        if (rows) {
            if (!attached && height != 0)
                dravo::data::cimg::freePixels(rows[0]);
            delete[] rows;
        }
        rows = nullptr;
        attached = width = height = rowBytes = 0;
        initValueRange();
    }

    // Wraps size.cx x size.cy pixels at data whose rows are the aligned row
    // length apart, or the region (left, top, right, bottom) of them. The
    // region must start inside the block at non-negative coordinates and not
    // be empty; right and bottom are clipped to the size. Returns 1 when
    // attached, 0 (image empty) otherwise.
    int attach(BYTE* data, CSize size, LONG alignment, const RECT* region = nullptr, int bottomUp = 0) {
        clear();
        LONG left = 0, top = 0, w = 0, h = 0;
        if (!data || !regionOf(size, region, left, top, w, h))
            return 0;
        const std::int64_t pitch = alignedRowBytes(std::int64_t{size.cx} * sizeof(T), alignment);
        const std::int64_t bytes = alignedRowBytes(std::int64_t{w} * sizeof(T), alignment);
        if (bytes > std::numeric_limits<LONG>::max())
            return 0;
        T** table = new T*[static_cast<std::size_t>(h)];
        BYTE* first = data + pitch * top + std::int64_t{left} * static_cast<std::int64_t>(sizeof(T));
        for (LONG k = 0; k < h; ++k)
            table[bottomUp ? h - 1 - k : k] = reinterpret_cast<T*>(first + pitch * k);
        adoptView(table, w, h, static_cast<LONG>(bytes));
        return 1;
    }

    // Views rows that another table points at, for example the rows of an
    // unsigned 16-bit image as signed pixels. A region selects rows top ..
    // bottom and columns left .. right of them.
    template <class V = T>
        requires(std::is_same_v<V, short> && std::is_same_v<U, int>)
    int attach(unsigned short* const* rowTable, CSize size, LONG alignment, const RECT* region = nullptr,
               int bottomUp = 0)
    {
        clear();
        LONG left = 0, top = 0, w = 0, h = 0;
        if (!rowTable || !regionOf(size, region, left, top, w, h))
            return 0;
        const std::int64_t bytes = alignedRowBytes(std::int64_t{w} * sizeof(T), alignment);
        if (bytes > std::numeric_limits<LONG>::max())
            return 0;
        T** table = new T*[static_cast<std::size_t>(h)];
        for (LONG k = 0; k < h; ++k)
            table[bottomUp ? h - 1 - k : k] = reinterpret_cast<T*>(rowTable[top + k] + left);
        adoptView(table, w, h, static_cast<LONG>(bytes));
        return 1;
    }

    // A view of (a region of) another image; writes through it change the
    // source's pixels. Region bounds outside the source fall back to the
    // source's edges. The view's rows follow the source's own row table, so
    // any source (bottom-up, attached with another pitch) is viewed right.
    int attach(const CImg& source, const RECT* region = nullptr, int bottomUp = 0) {
        if (&source == this) {
            clear();
            return 0;
        }
        clear();
        if (source.isEmpty())
            return 0;
        LONG left = 0, top = 0, w = source.width, h = source.height;
        if (region) {
            left = region->left <= 0 || region->left >= w ? 0 : region->left;
            top = region->top < 1 || region->top >= h ? 0 : region->top;
            if (region->right < w && left < region->right)
                w = region->right;
            if (region->bottom < h && top < region->bottom)
                h = region->bottom;
        }
        const LONG viewHeight = h - top;
        T** table = new T*[static_cast<std::size_t>(viewHeight)];
        for (LONG k = 0; k < viewHeight; ++k)
            table[bottomUp ? viewHeight - 1 - k : k] = source.rows[top + k] + left;
        adoptView(table, w - left, viewHeight, source.rowBytes - left * static_cast<LONG>(sizeof(T)));
        return 1;
    }

    // Re-lays an owned image's rows to a new alignment; the padding reads as
    // zero. Attached and empty images are left alone. Throws std::bad_alloc
    // (leaving the image as it was) when the new block cannot be had.
    void alignRows(LONG alignment) {
        if (!rows || width <= 0 || height <= 0 || attached)
            return;
        const auto bytes = static_cast<LONG>(alignedRowBytes(std::int64_t{width} * sizeof(T), alignment));
        if (bytes == rowBytes)
            return;
        auto* block = static_cast<BYTE*>(dravo::data::cimg::allocPixels(std::size_t(height) * std::size_t(bytes)));
        if (!block)
            throw std::bad_alloc();
        const std::size_t used = std::size_t(width) * sizeof(T);
        void* old = rows[0];
        for (LONG y = 0; y < height; ++y) {
            T* row = reinterpret_cast<T*>(block + std::size_t(y) * std::size_t(bytes));
            std::memcpy(row, rows[y], used);
            rows[y] = row;
        }
        dravo::data::cimg::freePixels(old);
        rowBytes = bytes;
    }

    CSize getSize() const { return CSize(width, height); }
    bool isEmpty() const { return !rows || width <= 0 || height <= 0; }
    void getValueRange(T& min, T& max) const {
        min = minValue;
        max = maxValue;
    }
    virtual void initValueRange() {
        setValueRange(dravo::data::cimg::PixelRange<T>::lowest, dravo::data::cimg::PixelRange<T>::highest);
    }
    void setValueRange(T min, T max) {
        minValue = min;
        maxValue = max;
    }

    // Counts pixel values into bins[value - minValue], for the pixels of
    // every step-th row and column; values outside the bins are not counted.
    // A step of 0 is taken as 1.
    template <class V = T>
        requires std::is_integral_v<V>
    void calcHistogram(ULONGLONG* bins, DWORD binCount, int zeroFirst, BYTE step) const
    {
        if (isEmpty() || !bins)
            return;
        if (zeroFirst)
            std::fill(bins, bins + binCount, ULONGLONG{0});
        const LONG s = step ? step : 1;
        const LONG w = width;
        const std::int64_t offset = minValue;
        for (LONG y = 0; y < height; y += s) {
            const T* row = rows[y];
            for (LONG x = 0; x < w; x += s) {
                const auto i = static_cast<std::uint32_t>(static_cast<std::int64_t>(row[x]) - offset);
                if (i < binCount)
                    ++bins[i];
            }
        }
    }

    // Counts pixel values into binCount bins over the value range: one bin
    // per value when the counts match, else value v goes to bin
    // binCount / (maxValue - minValue) * (v - minValue). maxValue itself is
    // counted in the last bin, and values outside the range are not counted.
    template <class V = T>
        requires std::is_integral_v<V>
    void calcHistogramScaled(LONG* bins, DWORD binCount) const
    {
        if (isEmpty() || !bins || binCount == 0)
            return;
        std::fill(bins, bins + binCount, LONG{0});
        const std::int64_t lo = minValue;
        const std::int64_t span = std::int64_t(maxValue) - lo;
        const LONG w = width;
        if (span + 1 == std::int64_t{binCount}) {
            for (LONG y = 0; y < height; ++y) {
                const T* row = rows[y];
                for (LONG x = 0; x < w; ++x) {
                    const auto i = static_cast<std::uint32_t>(std::int64_t(row[x]) - lo);
                    if (i < binCount)
                        ++bins[i];
                }
            }
            return;
        }
        const double scale = span > 0 ? double(binCount) / double(span) : 0.0;
        for (LONG y = 0; y < height; ++y) {
            const T* row = rows[y];
            for (LONG x = 0; x < w; ++x) {
                const std::int64_t v = std::int64_t(row[x]) - lo;
                if (v < 0 || v > std::max<std::int64_t>(span, 0))
                    continue;
                const auto i = static_cast<std::uint32_t>(scale * double(v));
                ++bins[std::min<std::uint32_t>(i, binCount - 1)];
            }
        }
    }

    // Pixel operations. Each visits every pixel of a non-empty image and
    // returns the image.

    // Shifts right by n bits, n taken modulo 32.
    template <class V = T>
        requires std::is_integral_v<V>
    CImg& shiftRight(int n)
    {
        const unsigned s = static_cast<unsigned>(n) % 32u;
        forEachPixel([s](T v) { return static_cast<T>(v >> s); });
        return *this;
    }
    template <class V = T>
        requires(std::is_integral_v<V> || std::is_same_v<V, CRgb>)
    CImg& invert()
    {
        forEachPixel([](T v) { return static_cast<T>(~v); });
        return *this;
    }
    template <class V = T>
        requires std::is_integral_v<V>
    CImg& andMask(T mask)
    {
        forEachPixel([mask](T v) { return static_cast<T>(v & mask); });
        return *this;
    }

    // Maps the window [lo, hi] onto [0, maxOut] in U's arithmetic (64 bits
    // for a signed U, so that no product overflows); lo == hi stands for the
    // value range.
    template <class V = T>
        requires std::is_integral_v<V>
    CImg& stretch(U maxOut, T lo, T hi)
    {
        if (lo == hi) {
            lo = minValue;
            hi = maxValue;
        }
        using A = std::conditional_t<std::is_signed_v<U>, std::int64_t, U>;
        const A a = static_cast<A>(lo), range = static_cast<A>(static_cast<A>(hi) - a), top = static_cast<A>(maxOut);
        forEachPixel([=](T v) {
            if (v <= lo)
                return T(0);
            if (v >= hi)
                return static_cast<T>(maxOut);
            return static_cast<T>(static_cast<A>(static_cast<A>(v) - a) * top / range);
        });
        return *this;
    }

    // v - value, clamped to the value range.
    template <class V = T>
        requires std::is_integral_v<V>
    CImg& subtractClamped(LONG value)
    {
        const std::int64_t lo = minValue, hi = maxValue;
        forEachPixel([=](T v) { return static_cast<T>(std::clamp(std::int64_t(v) - value, lo, hi)); });
        return *this;
    }

    // v * factor clamped to the value range: in integers when the factor is
    // whole, else in double, truncated.
    template <class V = T>
        requires std::is_integral_v<V>
    CImg& multiplyClamped(double factor)
    {
        const std::int64_t lo = minValue, hi = maxValue;
        if (std::isfinite(factor) && factor == std::trunc(factor)) {
            const std::int64_t f = static_cast<std::int64_t>(std::clamp(factor, -2147483648.0, 2147483647.0));
            forEachPixel([=](T v) { return static_cast<T>(std::clamp(std::int64_t(v) * f, lo, hi)); });
        } else {
            const double dlo = double(lo), dhi = double(hi);
            forEachPixel([=](T v) {
                const double r = double(v) * factor;
                return static_cast<T>(r >= dlo ? (r <= dhi ? std::int64_t(r) : hi) : lo);
            });
        }
        return *this;
    }

    // Fills this 8-bit image from width x height values of type S at data
    // (rows top-down, no padding; data need not be aligned for S) through
    // the window [lo, hi]: values up to lo give 0; a window of exactly 255 or
    // of no positive width maps v - lo directly; any other scales it by
    // 255 / (hi - lo) and rounds. Results above 255, and differences that
    // wrap or are not numbers, give 255.
    template <class S>
        requires(std::is_same_v<T, unsigned char> && std::is_arithmetic_v<S>)
    CImg& convertWindow(S lo, S hi, const S* data)
    {
        if (isEmpty() || !data)
            return *this;
        const double d = double(dravo::data::cimg::sourceDiff(hi, lo));
        if (d <= 0 || d == 255)
            convertRows(data, [lo](S v) -> BYTE {
                if (v <= lo)
                    return 0;
                auto r = dravo::data::cimg::sourceDiff(v, lo);
                if (r > 255)
                    r = 255;
                if (!(r > 0))
                    r = 255;
                return static_cast<BYTE>(r);
            });
        else {
            const double scale = 255.0 / d;
            convertRows(data, [lo, scale](S v) -> BYTE {
                if (v <= lo)
                    return 0;
                double r = 0.5 + scale * double(dravo::data::cimg::sourceDiff(v, lo));
                if (r > 255)
                    r = 255;
                if (!(r > 0))
                    r = 255;
                return static_cast<BYTE>(static_cast<int>(r));
            });
        }
        return *this;
    }

    T** rows = nullptr;
    LONG width = 0;
    LONG height = 0;
    LONG rowBytes = 0;
    LONG attached = 0;
    T maxValue{};
    T minValue{};

private:
    bool sameShape(const CImg& other) const {
        return rows && rowBytes == other.rowBytes && width == other.width && height == other.height;
    }

    static std::int64_t alignedRowBytes(std::int64_t bytes, LONG alignment) {
        if ((alignment == 2 || alignment == 4 || alignment == 8) && bytes % alignment != 0)
            bytes += alignment - bytes % alignment;
        return bytes;
    }

    // The region of a size that attach() views, or false when it is empty
    // or starts outside.
    static bool regionOf(CSize size, const RECT* region, LONG& left, LONG& top, LONG& w, LONG& h) {
        if (size.cx <= 0 || size.cy <= 0)
            return false;
        if (!region) {
            left = top = 0;
            w = size.cx;
            h = size.cy;
            return true;
        }
        if (!(region->left < region->right && region->left < size.cx && region->top < region->bottom &&
              region->top < size.cy) ||
            region->left < 0 || region->top < 0)
            return false;
        left = region->left;
        top = region->top;
        w = std::min(size.cx, region->right) - left;
        h = std::min(size.cy, region->bottom) - top;
        return true;
    }

    void adoptView(T** table, LONG w, LONG h, LONG bytes) {
        rows = table;
        width = w;
        height = h;
        rowBytes = bytes;
        attached = 1;
    }

    // Makes this (empty) image an owned one; throws std::bad_alloc.
    void allocateOwned(LONG w, LONG h, LONG bytes) {
        T** table = new T*[static_cast<std::size_t>(h)];
        auto* block = static_cast<BYTE*>(dravo::data::cimg::allocPixels(std::size_t(h) * std::size_t(bytes)));
        if (!block) {
            delete[] table;
            throw std::bad_alloc();
        }
        for (LONG y = 0; y < h; ++y)
            table[y] = reinterpret_cast<T*>(block + std::size_t(y) * std::size_t(bytes));
        rows = table;
        width = w;
        height = h;
        rowBytes = bytes;
    }

    void copyPixelsInPlace(const CImg& source) {
        const LONG h = std::min(height, source.height);
        const std::size_t bytes = std::size_t(std::min(width, source.width)) * sizeof(T);
        for (LONG y = 0; y < h; ++y)
            std::memmove(rows[y], source.rows[y], bytes);
    }

    void rebuildFrom(const CImg& source) {
        CImg copy;
        copy.allocateOwned(source.width, source.height, source.rowBytes);
        copy.setValueRange(source.minValue, source.maxValue);
        const std::size_t bytes = std::size_t(source.width) * sizeof(T);
        for (LONG y = 0; y < source.height; ++y)
            std::memcpy(copy.rows[y], source.rows[y], bytes);
        clear();
        takeOver(copy);
    }

    void takeOver(CImg& source) noexcept {
        rows = std::exchange(source.rows, nullptr);
        width = std::exchange(source.width, 0);
        height = std::exchange(source.height, 0);
        rowBytes = std::exchange(source.rowBytes, 0);
        attached = std::exchange(source.attached, 0);
        minValue = source.minValue;
        maxValue = source.maxValue;
        source.setValueRange(dravo::data::cimg::PixelRange<T>::lowest, dravo::data::cimg::PixelRange<T>::highest);
    }

    template <class F>
    void forEachPixel(F f) {
        if (isEmpty())
            return;
        const LONG w = width;
        for (LONG y = 0; y < height; ++y) {
            T* row = rows[y];
            for (LONG x = 0; x < w; ++x)
                row[x] = f(row[x]);
        }
    }

    // 16-bit and narrower sources of a whole slice go through a table of
    // every possible value: the same results at a load per pixel.
    template <class S, class F>
    void convertRows(const S* data, F convert) {
        if constexpr (std::is_integral_v<S> && sizeof(S) <= 2) {
            if (std::int64_t{width} * height >= 16384) {
                using Bits = std::make_unsigned_t<S>;
                std::vector<BYTE> table(std::size_t{1} << (8 * sizeof(S)));
                for (std::size_t i = 0; i < table.size(); ++i)
                    table[i] = convert(static_cast<S>(static_cast<Bits>(i)));
                convertRowsWith(data, [lookup = table.data()](S v) { return lookup[static_cast<Bits>(v)]; });
                return;
            }
        }
        convertRowsWith(data, convert);
    }

    template <class S, class F>
    void convertRowsWith(const S* data, F convert) {
        const auto* source = reinterpret_cast<const unsigned char*>(data);
        const LONG w = width;
        const std::size_t pitch = std::size_t(w) * sizeof(S);
        for (LONG y = 0; y < height; ++y) {
            const unsigned char* in = source + std::size_t(y) * pitch;
            BYTE* out = rows[y];
            for (LONG x = 0; x < w; ++x) {
                S v;
                std::memcpy(&v, in + std::size_t(x) * sizeof(S), sizeof(S));
                out[x] = convert(v);
            }
        }
    }
};

// The instantiations the program uses are compiled once, in CImg.cpp. The
// 32-bit "long" pixels of the stored formats are LONG and DWORD here:
// CImg<LONG, LONG> is CImg<int, int>.
extern template class CImg<unsigned char, unsigned short>;
extern template class CImg<unsigned short, DWORD>;
extern template class CImg<unsigned short, int>;
extern template class CImg<unsigned char, unsigned char>;
extern template class CImg<short, int>;
extern template class CImg<int, int>;
extern template class CImg<CRgb, CRgb>;
extern template class CImg<short, short>;
extern template class CImg<unsigned short, unsigned short>;
extern template class CImg<DWORD, DWORD>;
extern template class CImg<std::int64_t, std::int64_t>;
extern template class CImg<std::uint64_t, std::uint64_t>;
extern template class CImg<float, float>;
extern template class CImg<double, double>;
