#pragma once
// The view options: the camera's viewing angle and the view background
// (colour fill, colour cube or image cube, the two colours, the cube's face
// images and its size). A child dialog of its docking bar. It changes the
// background record and the camera directly, then tells the main window,
// which redraws and refreshes the status panes.

#include "CColorStatic.h"
#include "CDialog.h"
#include "CPersistWnd.h"
#include "ControlClasses.h"

#include <string>

class CCmdUI;

class CViewOptionsDlg : public CDialog, public CPersistWnd<&viewOptionsPersistKey, 0, 0, 0> {
public:
    static constexpr UINT templateId = 136;
    // The slider's range in degrees.
    static constexpr int minViewAngle = 10;
    static constexpr int maxViewAngle = 170;
    // The cube size the size field accepts.
    static constexpr int minCubeSize = 6;
    static constexpr int maxCubeSize = 32;
    // Posted to itself after a cube-images name that did not load.
    static constexpr UINT msgReportMissingCubeImage = WM_APP + 1;

    CViewOptionsDlg();

    // The slider follows the camera's angle (cut towards zero).
    void updateViewAngle();
    // The radio group and the background swatch follow the record, which a
    // load may have changed.
    void updateBackground();

    CSize getInitialSize() const { return m_initialSize; }

    // The readout's text of a slider position: right-aligned in three
    // places, then the degree sign.
    static CString viewAngleText(int position);

    // After a start whose stored cube-images name loaded nothing and which
    // fell back to the colour fill: the choice follows the record and the
    // field is emptied, as after a typed name that failed.
    void cubeImagesNotLoaded();

    // The steps of leaving the two edit fields (also run by Enter).
    void applyCubeImagesName();
    // What the user is told about a face image that did not load (path
    // empty: a compiled-in face).
    static std::wstring missingCubeImageText(const std::wstring& path);
    void reportMissingCubeImage(const std::wstring& path);
    void applyCubeSize();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override {}

    void OnDestroy();
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void onSliderReleased(NMHDR* header, LRESULT* result);
    void onBckgrndType();
    void onBckgrndColor();
    void onCubeColor();
    LRESULT onReportMissingCubeImage(WPARAM, LPARAM);

    void onUpdateViewAngleText(CCmdUI* cmdUI);
    void onUpdateBckgrndColor(CCmdUI* cmdUI);
    void onUpdateCubeColor(CCmdUI* cmdUI);
    void onUpdateCubeImages(CCmdUI* cmdUI);
    void onUpdateCubeSize(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()

private:
    void refreshControls();
    void notifyMainWindow(UINT message);

    CSliderCtrl m_viewAngleSlider;
    int m_bckgrndType = 0;
    CColorStatic m_bckgrndColorSwatch;
    CColorStatic m_cubeColorSwatch;
    CString m_cubeImagesText;
    float m_cubeSize = 16.0f;
    CString m_cubeSizeText;
    CSize m_initialSize;
    bool m_applyingCubeImages = false;
    // The face image that the last name failed on, for the report.
    std::wstring m_missingCubeImage;
};
