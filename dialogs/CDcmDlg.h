#pragma once
// The " Convert to 8-bit Data" dialog of a DICOM dataset of more than 8
// stored bits (template 368): the first frame as an 8-bit preview, the
// histogram of its stored values and two sliders with two edits for the
// window of stored values that the load maps onto 0 .. 255. On OK the
// window is m_low .. m_high in stored-value units.

#include "CDialog.h"
#include "CHistogramCtrl.h"
#include "CImg.h"
#include "CImgWnd.h"
#include "CPreciseSlider.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class CDcmFile;

class CDcmDlg : public CDialog {
public:
    static constexpr UINT templateId = 368;

    // The file is opened by the caller and outlives the dialog.
    explicit CDcmDlg(const CDcmFile& file, CWnd* parent = nullptr);

    // Counts values into nrBins bins over the domain of the sample type
    // (0 .. 65535, or -32768 .. 32767 when signed): one bin per value when
    // the bins cover the domain, else spread over it by scaling. Every
    // index is held inside the bins.
    static std::vector<int> countBins(std::span<const std::int32_t> values, bool isSigned, int nrBins);
    // The window the dialog opens with, in stored values: the file's window
    // (centre and width) turned back through the rescale, else the whole
    // range for unsigned data and 0 .. 255 for signed data.
    static std::pair<int, int> initialWindow(const CDcmFile& file, int offset, int nrBins);

    CHistogramCtrl m_histogram;
    // The frame's stored values after the bit alignment; row 0 is the top row.
    CImg<unsigned short, DWORD> m_image;
    CImgWnd m_previewWnd;
    const CDcmFile& m_dcmFile;
    CPreciseSlider m_lowSlider;
    CPreciseSlider m_highSlider;
    int m_low = 0;
    int m_high = 0;
    int m_nrBins = 65536;
    bool m_applyPending = true;
    int m_offset = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void OnEditChange();
    void OnEditCommit();
    void OnApply();

    DECLARE_MESSAGE_MAP()

private:
    // The stored value of a pixel, signed for signed data.
    std::int32_t valueAt(LONG x, LONG y) const;
    void setMarkers();
    void enableApply();
};
