/*
 * Stores a copy of the bin counts, a value range, a style and two marker bins, and draws them all
 * in OnPaint; each setter can ask for an immediate repaint. Bins are spread evenly across the
 * width. Counts are scaled so the range's low end sits on the bottom edge and its high end on the
 * top. Bins between the markers are drawn in the marker colour over a highlighted band.
 */
#include "CHistogramCtrl.h"

#include "CMemDC.h"
#include "Win32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A coordinate in double precision to a pixel, truncated toward zero; the
// steep scales of degenerate ranges stay within int.
int toPixel(double v) {
    if (std::isnan(v))
        return 0;
    // Example: with a range of 1 the log scale is infinite; a count of 1 then gives infinity times
    // 0, which is NaN and drawn at 0, and larger counts clamp to -1e9.
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// count - low as the 32-bit difference (it wraps like the stored values do).
int difference(int a, int b) {
    // Subtracting as unsigned never overflows; the result is read back as a signed 32-bit value.
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

} // namespace

BEGIN_MESSAGE_MAP(CHistogramCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHistogramCtrl::CHistogramCtrl()
    : m_backgroundColour(GetSysColor(COLOR_BTNFACE)),
      m_lineColour(GetSysColor(COLOR_BTNTEXT)),
      m_windowColour(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_markerLineColour(GetSysColor(COLOR_3DDKSHADOW)) {}

void CHistogramCtrl::redrawNow(bool redraw) {
    if (redraw && ::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CHistogramCtrl::setData(const int* counts, unsigned n, bool redraw) {
    if (!counts)
        return;
    // A new array is made only when none exists or the length changes; n = 0 gives an empty array
    // that OnPaint skips.
    if (m_counts && n != m_binCount)
        m_counts.reset();
    if (!m_counts) {
        m_counts = std::make_unique<int[]>(n);
        m_binCount = n;
    }
    std::memcpy(m_counts.get(), counts, std::size_t(n) * sizeof(int));
    redrawNow(redraw);
}

void CHistogramCtrl::setValueRange(int low, int high, bool redraw) {
    if (low > high)
        std::swap(low, high);
    m_rangeLow = low;
    m_rangeHigh = high;
    redrawNow(redraw);
}

void CHistogramCtrl::setStyle(int style, bool redraw) {
    m_style = style;
    redrawNow(redraw);
}

void CHistogramCtrl::setMarkers(std::pair<int, int> markers, bool redraw) {
    if (markers.second > markers.first)
        std::swap(markers.first, markers.second);
    m_markers = markers;
    redrawNow(redraw);
}

void CHistogramCtrl::OnPaint() {
    CPaintDC paint(this);
    Qz::CMemDC dc(&paint, false, true, false);
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    CBrush background(m_backgroundColour);
    dc.FillRect(&client, &background);
    if (!m_counts || m_binCount == 0)
        return;
    const std::uint32_t n = m_binCount;
    // A single bin stands at x = 0.
    const double xstep = n > 1 ? (W - 1) / static_cast<double>(n - 1) : 0.0;
    const int range = difference(m_rangeHigh, m_rangeLow);
    // Example: range 0..100 and height 101 give a scale of 1, so a count of 50 tops out at y = 51;
    // the log scale is 100 / 2 = 50, so a count of 10 also tops out at 101 - 50 = 51.
    const double yscale = m_rangeHigh == m_rangeLow ? 1.0 : (H - 1) / static_cast<double>(range);
    const double logScale = m_rangeHigh == m_rangeLow ? 1.0 : (H - 1) / std::log10(static_cast<double>(range));
    const int upper = m_markers.first;
    const int lower = m_markers.second;

    CBrush window(m_windowColour);
    // The band spans from the lower marker bin's x to one pixel past the upper marker bin's x.
    const CRect highlight(toPixel(xstep * lower), 0, toPixel(1.0 + xstep * upper), H);
    dc.FillRect(&highlight, &window);

    CPen normal(PS_SOLID, 0, m_lineColour);
    CPen marker(PS_SOLID, 0, m_markerLineColour);
    CPen* old = dc.SelectObject(&normal);
    if (m_style == 1)
        dc.MoveTo(0, H);
    for (std::uint32_t i = 0; i < n; ++i) {
        // The marker pen is taken at the lower marker bin and dropped after the upper one, so both
        // bins are drawn with it.
        if (static_cast<std::int64_t>(i) == lower)
            dc.SelectObject(&marker);
        const int x = toPixel(i * xstep);
        const int count = difference(m_counts[i], m_rangeLow);
        const int top = toPixel(H - yscale * count);
        switch (m_style) {
        case 0:
            dc.MoveTo(x, H);
            dc.LineTo(x, top);
            break;
        case 1:
            dc.LineTo(x, top);
            break;
        case 2:
            dc.SetPixel(x, top, m_lineColour);
            break;
        case 3:
            // A count at or below the range's low end has no logarithm.
            if (count > 0) {
                dc.MoveTo(x, H);
                dc.LineTo(x, toPixel(H - logScale * std::log10(static_cast<double>(count))));
            }
            break;
        default:
            break;
        }
        if (static_cast<std::int64_t>(i) == upper)
            dc.SelectObject(&normal);
    }
    dc.SelectObject(old);
}
