// Image geometry from untrusted numbers: sizes, regions, positions, factors
// and value windows as a reader might take them from a damaged file, fed to
// the image buffer, its conversions and the slice reductions. Nothing may
// read or write outside the images.
#include "CImg.h"
#include "FuzzTarget.h"
#include "ImageConversion.h"
#include "SliceReduction.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    template <class V>
    V next() {
        V v{};
        const std::size_t n = std::min(sizeof(V), m_size - m_pos);
        std::memcpy(&v, m_data + m_pos, n);
        m_pos += n;
        return v;
    }
    // A small signed number, mostly around the image sizes.
    LONG coordinate() { return next<std::int8_t>(); }
    const std::uint8_t* rest(std::size_t& size) const {
        size = m_size - m_pos;
        return m_data + m_pos;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

using Img8 = CImg<unsigned char, unsigned short>;
using Img16 = CImg<unsigned short, DWORD>;

RECT regionFrom(Bytes& in) {
    RECT r;
    r.left = in.coordinate();
    r.top = in.coordinate();
    r.right = in.coordinate();
    r.bottom = in.coordinate();
    return r;
}

} // namespace

DRAVO_FUZZ_TARGET(image_geometry) {
    Bytes in(data, size);
    const LONG w = in.next<std::uint8_t>() % 48 + 1;
    const LONG h = in.next<std::uint8_t>() % 48 + 1;
    const LONG alignment = in.coordinate();
    const int bottomUp = in.next<std::uint8_t>() & 1;

    // Pixels attached where a bitmap would lie, and a view of a region.
    std::vector<unsigned short> block(std::size_t(w + 8) * std::size_t(h));
    Img16 bitmap;
    const RECT region = regionFrom(in);
    bitmap.attach(reinterpret_cast<BYTE*>(block.data()), CSize(w, h), alignment, &region, bottomUp);
    Img16 owned(w, h, alignment, 0);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            owned.rows[y][x] = in.next<std::uint16_t>();
    // Re-laying rows moves the pixels, so it comes before the view of them.
    owned.alignRows(in.coordinate());
    Img16 view;
    const RECT viewRegion = regionFrom(in);
    view.attach(owned, &viewRegion, bottomUp);
    bitmap = view;
    view.alignRows(in.coordinate());

    // Conversions between pixel types with untrusted positions and sizes.
    Img8 small(in.next<std::uint8_t>() % 16, in.next<std::uint8_t>() % 16, 4, 0);
    const POINT to{in.coordinate(), in.coordinate()}, from{in.coordinate(), in.coordinate()};
    const SIZE part{in.coordinate(), in.coordinate()};
    copyImg(&small, &to, &owned, &from, &part);
    copyImg(&small, &to, nullptr, &from, &part);
    Img8 rebuilt;
    copyImg(&rebuilt, nullptr, &view, &from, nullptr);

    // Histograms over an untrusted range and bin count.
    const unsigned short lo = in.next<std::uint16_t>(), hi = in.next<std::uint16_t>();
    owned.setValueRange(lo, hi);
    const DWORD bins = in.next<std::uint8_t>() * 16u + in.next<std::uint8_t>() % 2;
    std::vector<LONG> scaled(bins);
    owned.calcHistogramScaled(scaled.data(), bins);
    std::vector<ULONGLONG> counts(bins);
    owned.calcHistogram(counts.data(), bins, 1, in.next<std::uint8_t>());
    owned.stretch(255, in.next<std::uint16_t>(), in.next<std::uint16_t>());

    // Reductions with untrusted factors, offsets and crops.
    std::vector<Img16> stack{owned, view, Img16(w, in.next<std::uint8_t>() % 48, 1, 0)};
    const LONG fx = in.coordinate(), fy = in.coordinate(), fz = in.coordinate() % 4;
    ImageBinMean(stack.data(), fx, fy, fz);
    ImageBinMedian(stack.data(), fx, fy, fz);
    ImageCrop(owned, regionFrom(in));
    ImageReduceX(view, in.coordinate(), in.coordinate());

    // A raw slice through an untrusted window.
    Img8 slice(w, h, 4, 0);
    std::size_t restSize = 0;
    const std::uint8_t* rest = in.rest(restSize);
    std::vector<std::uint8_t> raw(std::max<std::size_t>(std::size_t(w) * std::size_t(h) * sizeof(float), 8));
    std::memcpy(raw.data(), rest, std::min(raw.size(), restSize));
    float window[2] = {};
    std::memcpy(window, raw.data(), sizeof window);
    slice.convertWindow(window[0], window[1], reinterpret_cast<const float*>(raw.data()));
    slice.convertWindow<short>(short(lo), short(hi), reinterpret_cast<const short*>(raw.data()));
}
