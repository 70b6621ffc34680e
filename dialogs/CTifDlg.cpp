/*
 * Windows a 16-bit TIFF slice onto eight-bit grey. A histogram of all 65536 grey indexes carries
 * two markers, which are kept in step with two sliders and two edits. The edits show indexes or,
 * when the slice has a Hounsfield scale, Hounsfield units. Sliders update markers and edits as
 * they move, and edits are converted back to indexes when committed. OnApply redraws the preview
 * from the markers through eightbit::applyWindow, which uses m_applyPending.
 */
#include "CTifDlg.h"

#include "CWinApp.h"
#include "EightBitWindow.h"
#include "HelpApi.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace eightbit::controls;
using eightbit::truncToInt;

// Slider positions are grey indexes moved down by half the range.
constexpr int kSliderShift = 32768;

} // namespace

BEGIN_MESSAGE_MAP(CTifDlg, CDialog)
    ON_WM_HSCROLL()
    ON_WM_HELPINFO()
    ON_CONTROL(CBN_SELCHANGE, IDC_UNITS, OnUnitsChange)
    ON_CONTROL(EN_CHANGE, IDC_LOW, OnEditChange)
    ON_CONTROL(EN_CHANGE, IDC_HIGH, OnEditChange)
    ON_CONTROL(EN_KILLFOCUS, IDC_LOW, OnEditCommit)
    ON_CONTROL(EN_KILLFOCUS, IDC_HIGH, OnEditCommit)
    ON_BN_CLICKED(IDC_KILL_FOCUS, OnEditCommit)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

CTifDlg::CTifDlg(CWnd* parent) : CDialog(templateId, parent) {}

int CTifDlg::toHounsfield(int index, int c, int d) {
    // Maps index 0 to c and 65535 to d linearly. For example, with c = -1000 and d = 64535, index
    // 1000 gives 0.
    return truncToInt(c + (static_cast<double>(d) - c) / 65535.0 * index);
}

std::pair<int, int> CTifDlg::indexesOfHounsfield(int& low, int& high, int c, int d) {
    if (c <= d) {
        if (low > high)
            std::swap(low, high);
        // Low and high are written back, sorted and kept inside the scale's ends, so the edits
        // show the corrected values.
        low = std::max(low, c);
        high = std::min(high, d);
    } else {
        // A falling scale: the larger value belongs to the smaller index.
        if (low < high)
            std::swap(low, high);
        low = std::min(low, c);
        high = std::max(high, d);
    }
    // A flat scale maps every value to index 0. Example: c = -1000, d = 64535, low -2000 and high
    // 500 become low -1000, so lo = 0 and hi = 1500.
    const double k = d == c ? 0.0 : 65535.0 / (static_cast<double>(d) - c);
    const int hi = truncToInt(k * (static_cast<double>(high) - c));
    const int lo = truncToInt(k * (static_cast<double>(low) - c));
    return {lo, hi};
}

std::pair<int, int> CTifDlg::indexesOfGrey(int& low, int& high) {
    if (low > high)
        std::swap(low, high);
    // Grey values are sorted and clamped to 0..65535 and are their own indexes.
    low = std::max(low, 0);
    high = std::min(high, 65535);
    return {low, high};
}

void CTifDlg::setSlice(Tiff16Slice slice) {
    // The scale ends are copied before the slice is moved into m_image.
    m_hounsfieldAtZero = slice.hounsfieldAtZero;
    m_hounsfieldAtMax = slice.hounsfieldAtMax;
    m_image = std::move(slice);
}

// On a failed read the dialog is left unchanged and false is returned.
bool readTiff16Bit(CTifDlg& dialog, const std::wstring& path) {
    std::optional<Tiff16Slice> slice = readTiff16Bit(path);
    if (!slice)
        return false;
    dialog.setSlice(std::move(*slice));
    return true;
}

void CTifDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_UNITS, m_unitsCombo);
    DDX_Control(dx, IDC_HISTOGRAM, m_histogram);
    DDX_Control(dx, IDC_LOW_SLIDER, m_lowSlider);
    DDX_Control(dx, IDC_HIGH_SLIDER, m_highSlider);
    DDX_Control(dx, IDC_PREVIEW, m_previewWnd);
    DDX_Text(dx, IDC_LOW, m_low);
    DDX_Text(dx, IDC_HIGH, m_high);
}

BOOL CTifDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // One bin per possible 16-bit value, so every pixel indexes a bin directly.
    std::vector<int> bins(65536, 0);
    for (const std::uint16_t v : m_image.pixels)
        ++bins[v];
    m_histogram.setData(bins.data(), static_cast<unsigned>(bins.size()), false);
    m_histogram.setValueRange(0, *std::max_element(bins.begin(), bins.end()), false);
    m_histogram.setStyle(3, false);
    // Each slider covers the 65536 indexes shifted down by kSliderShift, and the markers start at
    // the full range.
    for (CPreciseSlider* slider : {&m_lowSlider, &m_highSlider})
        slider->SetRange(-kSliderShift, 65535 - kSliderShift, FALSE);
    m_lowSlider.SetPos(-kSliderShift);
    m_highSlider.SetPos(65535 - kSliderShift);
    setMarkers(65535, 0);
    m_low = 0;
    m_high = 65535;
    m_unitsCombo.ResetContent();
    m_unitsCombo.AddString(L"Grayscale Indexes");
    // With equal scale ends there is nothing to convert, so the combo box only offers grey indexes
    // and is disabled.
    if (m_hounsfieldAtZero == m_hounsfieldAtMax)
        m_unitsCombo.EnableWindow(FALSE);
    else
        m_unitsCombo.AddString(L"Hounsfield Units");
    // A remembered unit choice is clamped to the entries present.
    m_unitsCombo.SetCurSel(std::clamp(m_units, 0, m_unitsCombo.GetCount() - 1));
    UpdateData(FALSE);
    // Forces a first drawing of the preview for the full range.
    m_applyPending = true;
    OnApply();
    // The focus starts on OK: Enter accepts the window shown, while Enter
    // in an edit commits what was typed there.
    GotoDlgCtrl(GetDlgItem(IDOK));
    // FALSE because the focus was set explicitly.
    return FALSE;
}

// Before the combo box is attached, this is false, and values are treated as grey indexes.
bool CTifDlg::hounsfield() const { return m_unitsCombo.m_hWnd && m_unitsCombo.GetCurSel() == 1; }

void CTifDlg::setMarkers(int hi, int lo) {
    m_histogram.setMarkers({hi, lo}, true);
    // Keeps the range as the histogram holds it after the markers are set.
    m_selectedRange = m_histogram.getMarkers();
}

void CTifDlg::enableApply() {
    eightbit::enableApply(*this, m_applyPending);
}

void CTifDlg::valuesFromSliders() {
    const int a = m_lowSlider.GetPos() + kSliderShift;
    const int b = m_highSlider.GetPos() + kSliderShift;
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    if (hounsfield()) {
        m_low = toHounsfield(lo, m_hounsfieldAtZero, m_hounsfieldAtMax);
        m_high = toHounsfield(hi, m_hounsfieldAtZero, m_hounsfieldAtMax);
    } else {
        m_low = lo;
        m_high = hi;
    }
}

void CTifDlg::OnHScroll(UINT code, UINT, CScrollBar* bar) {
    // The end of a drag redraws the preview; intermediate moves update only markers and edits.
    if (code == TB_ENDTRACK) {
        OnApply();
        return;
    }
    const int low = m_lowSlider.GetPos();
    const int high = m_highSlider.GetPos();
    // The slider being moved cannot pass the other: a high slider dragged below the low one is
    // held at it, and otherwise the low slider is held at the high one.
    if (high < low) {
        if (bar && bar->m_hWnd == m_highSlider.m_hWnd)
            m_highSlider.SetPos(low);
        else
            m_lowSlider.SetPos(high);
    }
    const int lo = std::min(m_lowSlider.GetPos(), m_highSlider.GetPos()) + kSliderShift;
    const int hi = std::max(m_lowSlider.GetPos(), m_highSlider.GetPos()) + kSliderShift;
    setMarkers(hi, lo);
    valuesFromSliders();
    UpdateData(FALSE);
    enableApply();
}

void CTifDlg::OnUnitsChange() {
    // Rewrites the edits in the new unit from the slider positions, which are always in indexes.
    valuesFromSliders();
    UpdateData(FALSE);
}

void CTifDlg::OnEditChange() {
    // Edit changes that arrive before the preview control is attached are ignored.
    if (m_previewWnd.m_hWnd)
        enableApply();
}

void CTifDlg::OnEditCommit() {
    // A non-numeric edit stops the commit, and the data exchange reports it.
    if (!UpdateData(TRUE))
        return;
    const auto [lo, hi] = hounsfield() ? indexesOfHounsfield(m_low, m_high, m_hounsfieldAtZero, m_hounsfieldAtMax)
                                       : indexesOfGrey(m_low, m_high);
    UpdateData(FALSE);
    // Markers and sliders follow the converted indexes, and the preview is redrawn at once.
    setMarkers(hi, lo);
    m_highSlider.SetPos(hi - kSliderShift);
    m_lowSlider.SetPos(lo - kSliderShift);
    enableApply();
    OnApply();
}

void CTifDlg::OnApply() {
    // The markers come back high first.
    const auto [hi, lo] = m_histogram.getMarkers();
    // The slice is stored bottom-up, like the picture.
    const auto width = static_cast<std::size_t>(m_image.width);
    eightbit::applyWindow(*this, m_applyPending, m_previewWnd, m_image.width, m_image.height, lo, hi,
                          [&](int x, int row) {
                              return std::int64_t{
                                  m_image.pixels[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(x)]};
                          });
}

void CTifDlg::OnOK() {
    m_applyPending = true;
    OnApply();
    // Remembered for the next OnInitDialog of this object.
    m_units = m_unitsCombo.GetCurSel();
    CDialog::OnOK();
}

BOOL CTifDlg::OnHelpInfo(HELPINFO* info) {
    if (!info || info->iContextType != HELPINFO_WINDOW)
        return TRUE;
    const auto id = static_cast<DWORD>(info->iCtrlId);
    // The help id list pairs the control id with that id plus 0x10000 and ends with a zero pair.
    // Help for anything other than a window is swallowed by returning TRUE.
    const DWORD ids[] = {id, 0x10000 + id, 0, 0};
    const CWinApp* app = AfxGetApp();
    return WinHelpW(static_cast<HWND>(info->hItemHandle), app ? app->m_pszHelpFilePath : nullptr, HELP_WM_HELP,
                    reinterpret_cast<ULONG_PTR>(ids));
}
