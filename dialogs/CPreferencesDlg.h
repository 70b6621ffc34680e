#pragma once
// The " Preferences" dialog (template 156): edits the application's
// Preferences record. Most values go into the record on OK; the two colours,
// the scale-marker style and the stereo angle take effect at once, and stay
// after Cancel, when the view shows them: a colour while the stereo view is
// off (the stereo view draws in its own colours), the style while the scale
// markers are shown, the angle while the stereo view is on. The number
// edits keep their values within range as the user types.

#include "CColorStatic.h"
#include "CDialog.h"
#include "ControlClasses.h"

#include <string>

class CCmdUI;
class Preferences;

class CPreferencesDlg : public CDialog {
public:
    static constexpr UINT templateId = 156;
    enum Control : UINT {
        idStereoSlider = 1032,
        idStereoAngle = 1033,
        idFrameRate = 1095,
        idResizeFactor = 1097,
        idWheelFarther = 1138,
        idJpegQuality = 1141,
        idResizeByDefault = 1151,
        idStereoMin = 1152,
        idStereoMax = 1153,
        idMaxSizeList = 1161,
        idAdaptiveQuality = 1197,
        idVideoMemory = 1198,
        idMaxSize = 1199,
        idVideoMemList = 1200,
        idClippingBoxColor = 1202,
        idCuttingShapeColor = 1206,
        idTicks = 1210,
        idBeads = 1211,
    };

    explicit CPreferencesDlg(CWnd* parent = nullptr);

    // Track-bar positions 0 to 100 stand for -5 to +5 degrees.
    static float positionToAngle(int position);
    static int angleToPosition(float angle);
    // "%+.1f°"
    static std::wstring angleText(float angle);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;

    void onJpegQualityChange();
    void onFrameRateChange();
    void onResizeFactorChange();
    void onResizeByDefault();
    void onMethod();
    void onTickStyle();
    void onClippingBoxColor();
    void onCuttingShapeColor();
    void onVideoMemChange();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void onSliderReleased(NMHDR* header, LRESULT* result);
    void onUpdateResizeFactor(CCmdUI* cmdUI);
    void onUpdateVideoMemList(CCmdUI* cmdUI);
    void onUpdateMaxSizeList(CCmdUI* cmdUI);
    void onUpdateStereoAngle(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()

private:
    static Preferences& preferences();
    static void redrawView();
    void fillVideoMemList();
    void fillMaxSizeList();
    // Reads the controls, clamps one edit's number and shows it again; only
    // while the dialog is visible, so that filling the edits changes nothing.
    void clampEdit(int& value, int min, int max);
    // A picked colour for a swatch; the record takes it at once unless the
    // stereo view is on.
    bool pickColour(CColorStatic& swatch);
    void updateCommandStates();
    float sliderAngle() const;

    int m_mouseWheelMode = 0;
    int m_adjustRenderingQuality = 0;
    int m_jpegQualityFactor = 0;
    int m_videoFramerate = 0;
    int m_defaultResize = 0;
    int m_defaultResizeFactor = 0;
    CColorStatic m_clippingBoxColor;
    CColorStatic m_cuttingShapeColor;
    int m_tickStyle = 0;
    int m_maxVolSizeMethod = 0;
    CSliderCtrl m_stereoSlider;
    CComboBox m_videoMemList;
    CComboBox m_maxSizeList;
};
