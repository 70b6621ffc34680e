#pragma once
// The " Convert to 8-bit Data" dialog of a 16-bit TIFF series (template
// 368): the first slice as an 8-bit preview, the histogram of its 65536
// grey indexes and the window of indexes that the load maps onto 0 .. 255.
// The window's ends are shown and typed as grey indexes or, when the file
// gives the Hounsfield values of index 0 and 65535, in Hounsfield units.

#include "CDialog.h"
#include "CHistogramCtrl.h"
#include "CImgWnd.h"
#include "CPreciseSlider.h"
#include "ControlClasses.h"
#include "Tiff16Reader.h"

#include <cstdint>
#include <string>
#include <utility>

class CTifDlg : public CDialog {
public:
    static constexpr UINT templateId = 368;

    explicit CTifDlg(CWnd* parent = nullptr);

    // The Hounsfield value of a grey index, truncated: c + (d - c) / 65535 * index.
    static int toHounsfield(int index, int c, int d);
    // The window (low, high) typed in Hounsfield units as grey indexes
    // (lo, hi), after ordering and holding the ends within c .. d (on a
    // falling scale, c > d, the low end is the larger value). The typed
    // values are updated to the held ones.
    static std::pair<int, int> indexesOfHounsfield(int& low, int& high, int c, int d);
    // The same for grey indexes: ordered and held within 0 .. 65535.
    static std::pair<int, int> indexesOfGrey(int& low, int& high);

    // The slice and its Hounsfield values, from readTiff16Bit.
    void setSlice(Tiff16Slice slice);
    // The histogram's markers (larger, smaller) as grey indexes.
    std::pair<std::int32_t, std::int32_t> getSelectedRange() const { return m_selectedRange; }

    CComboBox m_unitsCombo;
    CHistogramCtrl m_histogram;
    CPreciseSlider m_lowSlider;
    CPreciseSlider m_highSlider;
    CImgWnd m_previewWnd;
    int m_low = 0;
    int m_high = 0;
    Tiff16Slice m_image;
    bool m_applyPending = true;
    int m_hounsfieldAtZero = 0;
    int m_hounsfieldAtMax = 0;
    int m_units = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void OnUnitsChange();
    void OnEditChange();
    void OnEditCommit();
    void OnApply();
    BOOL OnHelpInfo(HELPINFO* info);

    DECLARE_MESSAGE_MAP()

private:
    bool hounsfield() const;
    // m_low and m_high from the slider positions in the selected units.
    void valuesFromSliders();
    void setMarkers(int hi, int lo);
    void enableApply();

    std::pair<std::int32_t, std::int32_t> m_selectedRange{65535, 0};
};

// Reads the slice into the dialog; false when the file was refused (after
// the reader's message).
bool readTiff16Bit(CTifDlg& dialog, const std::wstring& path);
