#pragma once
// A control that draws a histogram of integer counts: one vertical line (or
// point) per bin across its width, with a highlighted window between two
// marker bins. It only paints.

#include "CWnd.h"

#include <cstdint>
#include <memory>
#include <utility>

class CHistogramCtrl : public CWnd {
public:
    CHistogramCtrl();
    ~CHistogramCtrl() override = default;

    // A null counts array does nothing; an array of the same length is reused.
    void setData(const int* counts, unsigned n, bool redraw);
    void setValueRange(int low, int high, bool redraw);
    // 0 lines, 1 polyline, 2 points, 3 logarithmic lines; others draw no bins.
    void setStyle(int style, bool redraw);
    // (upper, lower); exchanged when lower > upper.
    void setMarkers(std::pair<int, int> markers, bool redraw);
    std::pair<int, int> getMarkers() const { return m_markers; }

    // Exposed for tests and owners that inspect the control.
    std::uint32_t binCount() const { return m_binCount; }
    const int* counts() const { return m_counts.get(); }
    std::pair<int, int> valueRange() const { return {m_rangeLow, m_rangeHigh}; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    void redrawNow(bool redraw);

    std::pair<int, int> m_markers{0, 0};  // upper, lower
    int m_style = 0;
    std::unique_ptr<int[]> m_counts;
    COLORREF m_backgroundColour;
    COLORREF m_lineColour;
    COLORREF m_windowColour;
    COLORREF m_markerLineColour;
    std::uint32_t m_binCount = 0;
    int m_rangeLow = 0;
    int m_rangeHigh = 100;
};
