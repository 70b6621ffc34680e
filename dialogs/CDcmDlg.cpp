/*
 * Lets the user pick the window of stored values that maps onto 8 bits, starting from the first
 * frame of the file. OnInitDialog aligns each pixel's stored bits in place, counts them into a
 * histogram and opens with initialWindow's window. The sliders, the two edits and the histogram
 * markers then move together through m_low and m_high. The markers hold bin positions (value minus
 * m_offset). OnApply reads the markers back, adds m_offset again and renders the preview through
 * eightbit::applyWindow.
 */
#include "CDcmDlg.h"

#include "CDcmFile.h"
#include "EightBitWindow.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace eightbit::controls;
using eightbit::truncToInt;

} // namespace

BEGIN_MESSAGE_MAP(CDcmDlg, CDialog)
    ON_WM_HSCROLL()
    ON_CONTROL(EN_CHANGE, IDC_LOW, OnEditChange)
    ON_CONTROL(EN_CHANGE, IDC_HIGH, OnEditChange)
    ON_CONTROL(EN_KILLFOCUS, IDC_LOW, OnEditCommit)
    ON_CONTROL(EN_KILLFOCUS, IDC_HIGH, OnEditCommit)
    ON_BN_CLICKED(IDC_KILL_FOCUS, OnEditCommit)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

CDcmDlg::CDcmDlg(const CDcmFile& file, CWnd* parent) : CDialog(templateId, parent), m_dcmFile(file) {}

// Worked example: 4096 unsigned bins give a scale of 4096/65535, so the value 65535 scales to 4096
// and is clamped to bin 4095. With 65536 bins the offset itself is the index.
std::vector<int> CDcmDlg::countBins(std::span<const std::int32_t> values, bool isSigned, int nrBins) {
    // Zero or negative nrBins still yields one bin, so the clamp below always has a valid range.
    std::vector<int> bins(static_cast<std::size_t>(std::max(nrBins, 1)), 0);
    const std::int64_t lowest = isSigned ? -32768 : 0;
    const std::int64_t span = 65535;
    const double scale = static_cast<double>(bins.size()) / static_cast<double>(span);
    const auto last = static_cast<std::int64_t>(bins.size()) - 1;
    for (const std::int32_t v : values) {
        // Signed values are shifted up by 32768, so -32768 gets offset 0.
        const std::int64_t offset = std::int64_t{v} - lowest;
        // The top of the domain would scale to one past the last bin.
        const std::int64_t index = std::cmp_equal(bins.size(), span + 1)
                                       ? offset
                                       : static_cast<std::int64_t>(scale * static_cast<double>(offset));
        // The clamp keeps out-of-domain values in the first or last bin.
        ++bins[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, last))];
    }
    return bins;
}

// Without a window in the file, the default is the whole bin range from offset.
std::pair<int, int> CDcmDlg::initialWindow(const CDcmFile& file, int offset, int nrBins) {
    int low = offset;
    int high = offset + nrBins - 1;
    if (file.windowWidth != 0) {
        // Worked example: centre 40 and width 400 give -160 .. 240. With slope 1 and intercept
        // -1024 that becomes 864 .. 1264 stored.
        low = file.windowCenter - file.windowWidth / 2;
        high = low + file.windowWidth;
        if (file.rescaleSlope != 0) {
            // The window is given in output units: back to stored values.
            const auto stored = [&](int end) {
                return truncToInt(truncToInt(end - file.rescaleIntercept) / file.rescaleSlope);
            };
            low = stored(low);
            high = stored(high);
        }
        // Unsigned data has no negative stored values, so both ends are held at 0 or above.
        if (file.pixelRepresentation == 0) {
            low = std::max(low, 0);
            high = std::max(high, 0);
        }
    } else if (file.pixelRepresentation != 0) {
        low = 0;
        high = 255;
    }
    return {low, high};
}

void CDcmDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_HISTOGRAM, m_histogram);
    DDX_Control(dx, IDC_PREVIEW, m_previewWnd);
    DDX_Control(dx, IDC_LOW_SLIDER, m_lowSlider);
    DDX_Control(dx, IDC_HIGH_SLIDER, m_highSlider);
    DDX_Text(dx, IDC_LOW, m_low);
    DDX_Text(dx, IDC_HIGH, m_high);
}

std::int32_t CDcmDlg::valueAt(LONG x, LONG y) const {
    const unsigned short v = m_image.rows[y][x];
    // A nonzero offset marks signed data: the 16 bits are read as two's complement, so 0xFFFF
    // gives -1.
    return m_offset != 0 ? std::int32_t{static_cast<std::int16_t>(v)} : std::int32_t{v};
}

BOOL CDcmDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The set-up refuses deeper data; hold the bins to 16 bits regardless.
    const int bits = std::clamp<int>(m_dcmFile.bitsStored, 1, 16);
    // For example, 12 bits stored gives 4096 bins.
    m_nrBins = 1 << bits;
    m_image.clear();
    m_dcmFile.readFrame(m_image, 0);
    // For example, high bit 15 with 12 bits stored gives a shift of 4, which moves the stored bits
    // down to bit 0.
    const int shift = std::max(0, int{m_dcmFile.highBit} - int{m_dcmFile.bitsStored} + 1);
    const bool monochrome1 = m_dcmFile.photometric == CDcmFile::monochrome1;
    const bool mask = m_dcmFile.bitsStored != m_dcmFile.bitsAllocated;
    const auto lowBits = static_cast<unsigned short>(m_nrBins - 1);
    // Must be set before the loop, because valueAt reads it.
    m_offset = m_dcmFile.pixelRepresentation != 0 ? -32768 : 0;
    std::vector<std::int32_t> values;
    values.reserve(static_cast<std::size_t>(std::max<LONG>(m_image.width, 0)) *
                   static_cast<std::size_t>(std::max<LONG>(m_image.height, 0)));
    for (LONG y = 0; y < m_image.height; ++y)
        for (LONG x = 0; x < m_image.width; ++x) {
            unsigned short& v = m_image.rows[y][x];
            if (shift > 0)
                v = static_cast<unsigned short>(shift >= 16 ? 0 : v >> shift);
            // Inversion comes before the mask, so the mask keeps only the inverted stored bits.
            if (monochrome1)
                v = static_cast<unsigned short>(~v);
            if (mask)
                v &= lowBits;
            values.push_back(valueAt(x, y));
        }
    const std::vector<int> bins = countBins(values, m_offset != 0, m_nrBins);
    m_histogram.setData(bins.data(), static_cast<unsigned>(bins.size()), false);
    // bins always has at least one entry, so max_element never dereferences end.
    m_histogram.setValueRange(0, *std::max_element(bins.begin(), bins.end()), false);
    m_histogram.setStyle(3, false);

    const auto [low, high] = initialWindow(m_dcmFile, m_offset, m_nrBins);
    for (CPreciseSlider* slider : {&m_lowSlider, &m_highSlider})
        slider->SetRange(m_offset, m_offset + m_nrBins - 1, TRUE);
    m_lowSlider.SetPos(low);
    m_highSlider.SetPos(high);
    m_low = low;
    m_high = high;
    // Copies m_low and m_high into the two edits.
    UpdateData(FALSE);
    setMarkers();
    if (CWnd* units = GetDlgItem(IDC_UNITS))
        units->ShowWindow(SW_HIDE);
    // The flag is raised before OnApply, so the preview is drawn once at start-up.
    m_applyPending = true;
    OnApply();
    // The focus starts on OK: Enter accepts the window shown, while Enter
    // in an edit commits what was typed there.
    GotoDlgCtrl(GetDlgItem(IDOK));
    // FALSE because the focus was set explicitly above.
    return FALSE;
}

void CDcmDlg::setMarkers() {
    // For signed data the value -100 becomes marker 32668.
    m_histogram.setMarkers({m_low - m_offset, m_high - m_offset}, true);
}

void CDcmDlg::enableApply() {
    eightbit::enableApply(*this, m_applyPending);
}

void CDcmDlg::OnHScroll(UINT code, UINT, CScrollBar* bar) {
    // While a thumb is being dragged, only the numbers and markers change; the preview is redrawn
    // on release.
    if (code == TB_ENDTRACK) {
        // The thumb was let go: the preview catches up.
        OnApply();
        return;
    }
    int low = m_lowSlider.GetPos();
    int high = m_highSlider.GetPos();
    // Tells the two sliders apart, to decide which one gets pushed back.
    const bool highMoved = bar && bar->m_hWnd == m_highSlider.m_hWnd;
    if (high < low) {
        // The sliders never cross: the one moved stops at the other.
        if (highMoved) {
            m_highSlider.SetPos(low);
            high = low;
        } else {
            m_lowSlider.SetPos(high);
            low = high;
        }
    }
    // For example, dragging low to 500 past high 300 leaves both at 300.
    m_low = std::min(low, high);
    m_high = std::max(low, high);
    setMarkers();
    UpdateData(FALSE);
    enableApply();
}

void CDcmDlg::OnEditChange() {
    // Skips EN_CHANGE notifications that arrive before the controls are attached.
    if (m_previewWnd.m_hWnd)
        enableApply();
}

void CDcmDlg::OnEditCommit() {
    // Text that does not parse leaves the window as it was.
    if (!UpdateData(TRUE))
        return;
    m_high = std::clamp(m_high, m_highSlider.GetRangeMin(), m_highSlider.GetRangeMax());
    m_low = std::clamp(m_low, m_lowSlider.GetRangeMin(), m_lowSlider.GetRangeMax());
    // For example, an entered low of 900 with high 100 is swapped to 100 .. 900.
    if (m_high < m_low)
        std::swap(m_low, m_high);
    UpdateData(FALSE);
    m_highSlider.SetPos(m_high);
    m_lowSlider.SetPos(m_low);
    setMarkers();
    enableApply();
    OnApply();
}

void CDcmDlg::OnApply() {
    // The markers are bin positions; adding m_offset turns them back into stored values.
    const auto [larger, smaller] = m_histogram.getMarkers();
    // The frame's top row becomes the preview's top row.
    const LONG rows = m_image.height;
    eightbit::applyWindow(*this, m_applyPending, m_previewWnd, m_image.width, rows, std::int64_t{smaller} + m_offset,
                          std::int64_t{larger} + m_offset,
                          [&](int x, int row) { return valueAt(x, rows - 1 - row); });
}

void CDcmDlg::OnOK() {
    // As in OnInitDialog, the flag is raised before the last apply, whatever happened since; the
    // caller then reads m_low and m_high.
    m_applyPending = true;
    OnApply();
    CDialog::OnOK();
}
