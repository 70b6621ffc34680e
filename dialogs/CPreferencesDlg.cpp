/*
 * Runs the preferences dialog over the application's Preferences record, reached through
 * appServices. OnInitDialog copies the record into members and controls. OnOK copies them all
 * back, and Cancel leaves the record as it is. The colour swatches, the tick-style radios and the
 * stereo track bar write to the record at once and ask the main window to redraw. The combo boxes
 * carry each size as item data, so selections are read and set by value rather than by index.
 * Enabled states and the angle label come from the ON_UPDATE_COMMAND_UI handlers, which run
 * through updateCommandStates.
 */
#include "CPreferencesDlg.h"

#include "AppServices.h"
#include "CCmdUI.h"
#include "ColorDialog.h"
#include "DataExchange.h"
#include "GlClipPlanes.h"
#include "GlView.h"
#include "Preferences.h"
#include "PrivateMessages.h"
#include "RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

// The item data of a list's selection, -1 without one.
int selectedData(const CComboBox& list)
{
    const int sel = list.GetCurSel();
    return sel < 0 ? -1 : static_cast<int>(list.GetItemData(sel));
}

// Selects the first item whose data equals data; when no item matches, the current selection is
// left unchanged.
void selectData(CComboBox& list, int data)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        if (static_cast<int>(list.GetItemData(i)) == data) {
            list.SetCurSel(i);
            return;
        }
    }
}

// The 32-character buffer holds any sign, digits and degree sign that the formats used here
// produce.
std::wstring signedDegrees(const wchar_t* format, float value)
{
    wchar_t text[32];
    std::swprintf(text, std::size(text), format, static_cast<double>(value));
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CPreferencesDlg, CDialog)
    ON_CONTROL(EN_CHANGE, CPreferencesDlg::idJpegQuality, onJpegQualityChange)
    ON_CONTROL(EN_CHANGE, CPreferencesDlg::idFrameRate, onFrameRateChange)
    ON_CONTROL(EN_CHANGE, CPreferencesDlg::idResizeFactor, onResizeFactorChange)
    ON_CONTROL(BN_CLICKED, CPreferencesDlg::idResizeByDefault, onResizeByDefault)
    ON_CONTROL(BN_CLICKED, CPreferencesDlg::idVideoMemory, onMethod)
    ON_CONTROL(BN_CLICKED, CPreferencesDlg::idMaxSize, onMethod)
    ON_CONTROL(BN_CLICKED, CPreferencesDlg::idTicks, onTickStyle)
    ON_CONTROL(BN_CLICKED, CPreferencesDlg::idBeads, onTickStyle)
    ON_CONTROL(STN_CLICKED, CPreferencesDlg::idClippingBoxColor, onClippingBoxColor)
    ON_CONTROL(STN_CLICKED, CPreferencesDlg::idCuttingShapeColor, onCuttingShapeColor)
    ON_CONTROL(CBN_SELCHANGE, CPreferencesDlg::idVideoMemList, onVideoMemChange)
    ON_WM_HSCROLL()
    ON_NOTIFY(NM_RELEASEDCAPTURE, CPreferencesDlg::idStereoSlider, onSliderReleased)
    ON_UPDATE_COMMAND_UI(CPreferencesDlg::idResizeFactor, onUpdateResizeFactor)
    ON_UPDATE_COMMAND_UI(CPreferencesDlg::idVideoMemList, onUpdateVideoMemList)
    ON_UPDATE_COMMAND_UI(CPreferencesDlg::idMaxSizeList, onUpdateMaxSizeList)
    ON_UPDATE_COMMAND_UI(CPreferencesDlg::idStereoAngle, onUpdateStereoAngle)
END_MESSAGE_MAP()

CPreferencesDlg::CPreferencesDlg(CWnd* parent) : CDialog(templateId, parent) {}

float CPreferencesDlg::positionToAngle(int position)
{
    // A linear map, for example position 75 gives 75 / 100 * 10 - 5 = 2.5 degrees.
    return static_cast<float>(position) / 100.0f * 10.0f - 5.0f;
}

int CPreferencesDlg::angleToPosition(float angle)
{
    // Rounds to the nearest position, for example 2.5 degrees gives 7.5 / 10 * 100 + 0.5 = 75.5,
    // which is floored to 75. -5 degrees gives 0.
    return static_cast<int>(std::floor((angle + 5.0f) / 10.0f * 100.0f + 0.5f));
}

std::wstring CPreferencesDlg::angleText(float angle)
{
    return signedDegrees(L"%+.1f\u00B0", angle);
}

Preferences& CPreferencesDlg::preferences()
{
    return appServices().getPreferences();
}

void CPreferencesDlg::redrawView()
{
    // Without a main window nothing is redrawn. SendMessage returns only after the window has
    // handled the redraw.
    if (HWND main = appServices().getMainWindow())
        ::SendMessageW(main, UWM_REDRAW_VIEW, 0, 0);
}

void CPreferencesDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, idWheelFarther, m_mouseWheelMode);
    DDX_Check(dx, idAdaptiveQuality, m_adjustRenderingQuality);
    DDX_Text(dx, idJpegQuality, m_jpegQualityFactor);
    DDX_Text(dx, idFrameRate, m_videoFramerate);
    DDX_Check(dx, idResizeByDefault, m_defaultResize);
    DDX_Text(dx, idResizeFactor, m_defaultResizeFactor);
    DDX_Control(dx, idClippingBoxColor, m_clippingBoxColor);
    DDX_Control(dx, idCuttingShapeColor, m_cuttingShapeColor);
    DDX_Radio(dx, idTicks, m_tickStyle);
    DDX_Radio(dx, idVideoMemory, m_maxVolSizeMethod);
    DDX_Control(dx, idStereoSlider, m_stereoSlider);
    DDX_Control(dx, idVideoMemList, m_videoMemList);
    DDX_Control(dx, idMaxSizeList, m_maxSizeList);
}

BOOL CPreferencesDlg::OnInitDialog()
{
    // The members must be filled before the base OnInitDialog, whose data exchange writes them
    // into the radios, checks and edits.
    const Preferences& prefs = preferences();
    m_mouseWheelMode = prefs.getMouseWheelMode();
    m_adjustRenderingQuality = prefs.getAdjustRenderingQuality() ? 1 : 0;
    m_jpegQualityFactor = prefs.getJpegQualityFactor();
    m_videoFramerate = prefs.getVideoFramerate();
    m_defaultResize = prefs.getDefaultResize() ? 1 : 0;
    m_defaultResizeFactor = prefs.getDefaultResizeFactor();
    m_tickStyle = prefs.getTickStyle();
    m_maxVolSizeMethod = prefs.getMaxVolSizeMethod();
    // The data exchange of the base attaches the controls.
    CDialog::OnInitDialog();

    // The slider can only be set up after the data exchange has attached it: range 0..100 with a
    // tick every 50, which puts one tick at 0 degrees.
    m_stereoSlider.SetRange(0, 100);
    m_stereoSlider.SetTicFreq(50);
    m_stereoSlider.SetPos(angleToPosition(prefs.getStereoAngle()));
    SetDlgItemText(idStereoMin, signedDegrees(L"%+.0f\u00B0", -5.0f).c_str());
    SetDlgItemText(idStereoMax, signedDegrees(L"%+.0f\u00B0", 5.0f).c_str());
    m_clippingBoxColor.setColour(prefs.getClippingBoxColor());
    m_cuttingShapeColor.setColour(prefs.getCuttingShapeColor());
    // The lists are filled after attachment. The second UpdateData then shows the members again,
    // now that every control is ready.
    fillVideoMemList();
    fillMaxSizeList();
    UpdateData(FALSE);
    updateCommandStates();
    return TRUE;
}

void CPreferencesDlg::fillVideoMemList()
{
    m_videoMemList.ResetContent();
    // Each size's text is the visible item, and the size itself is the item data that selectData
    // and selectedData look up.
    for (int size : Preferences::getVideoMemSizes()) {
        const int item = m_videoMemList.AddString(Preferences::videoMemSizeToString(size).c_str());
        m_videoMemList.SetItemData(item, static_cast<DWORD_PTR>(size));
    }
    selectData(m_videoMemList, preferences().getVideoMemSize());
}

void CPreferencesDlg::fillMaxSizeList()
{
    m_maxSizeList.ResetContent();
    const int largest = RenderContext::getInstance()->getMax3DTextureSize();
    for (int size : Preferences::getVolTexSizes()) {
        // Stops at the first size above the largest 3D texture the rendering context supports. Any
        // sizes listed after it are left out.
        if (size > largest)
            break;
        const int item = m_maxSizeList.AddString(Preferences::volTexSizeToString(size).c_str());
        m_maxSizeList.SetItemData(item, static_cast<DWORD_PTR>(size));
    }
    selectData(m_maxSizeList, preferences().getMaxTexSize());
}

void CPreferencesDlg::updateCommandStates()
{
    // Runs each ON_UPDATE_COMMAND_UI handler for the dialog's controls. FALSE keeps controls
    // without a handler enabled.
    UpdateDialogControls(this, FALSE);
}

float CPreferencesDlg::sliderAngle() const
{
    return positionToAngle(m_stereoSlider.GetPos());
}

void CPreferencesDlg::clampEdit(int& value, int min, int max)
{
    if (!IsWindowVisible())
        return;
    // Reads every control, not only the changed edit, then writes all members back, for example a
    // frame rate typed as 30 shows as 25.
    UpdateData(TRUE);
    value = std::clamp(value, min, max);
    UpdateData(FALSE);
}

void CPreferencesDlg::onJpegQualityChange()
{
    clampEdit(m_jpegQualityFactor, 0, 100);
}

void CPreferencesDlg::onFrameRateChange()
{
    clampEdit(m_videoFramerate, 1, 25);
}

void CPreferencesDlg::onResizeFactorChange()
{
    clampEdit(m_defaultResizeFactor, 2, 16);
}

void CPreferencesDlg::onResizeByDefault()
{
    // No data exchange is needed here: onUpdateResizeFactor reads the check box itself.
    updateCommandStates();
}

void CPreferencesDlg::onMethod()
{
    // m_maxVolSizeMethod must be read before the update, because the list handlers enable the
    // lists from it.
    UpdateData(TRUE);
    updateCommandStates();
}

void CPreferencesDlg::onTickStyle()
{
    // While scale markers are hidden the choice waits for OK; while they are shown, the record and
    // view take it now.
    if (!GlClipPlanes::getShowScaleMarkers())
        return;
    UpdateData(TRUE);
    preferences().setTickStyle(m_tickStyle);
    redrawView();
}

bool CPreferencesDlg::pickColour(CColorStatic& swatch)
{
    CColorDialog dialog(swatch.getColour(), CC_FULLOPEN | CC_RGBINIT, this);
    if (dialog.DoModal() != IDOK)
        return false;
    swatch.setColour(dialog.GetColor());
    // The swatch keeps the new colour even in stereo mode, so OnOK still stores it there.
    return !GlView::isStereoMode();
}

void CPreferencesDlg::onClippingBoxColor()
{
    if (!pickColour(m_clippingBoxColor))
        return;
    preferences().setClippingBoxColor(m_clippingBoxColor.getColour());
    redrawView();
}

void CPreferencesDlg::onCuttingShapeColor()
{
    if (!pickColour(m_cuttingShapeColor))
        return;
    preferences().setCuttingShapeColor(m_cuttingShapeColor.getColour());
    redrawView();
}

void CPreferencesDlg::onVideoMemChange()
{
    const int videoMem = selectedData(m_videoMemList);
    if (videoMem < 0)
        return;
    // Moves the max-size list to the texture size matching the chosen memory. If that size was
    // left out of the list, the selection stays.
    selectData(m_maxSizeList, Preferences::videoMemSizeToMaxVolTexSize(videoMem));
}

void CPreferencesDlg::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    // Other horizontal scroll bars are ignored. Every move of the stereo slider refreshes the
    // angle label through onUpdateStereoAngle.
    if (!bar || bar->m_hWnd != m_stereoSlider.m_hWnd)
        return;
    updateCommandStates();
    // While the mouse drags, the slider holds capture and the angle waits for NM_RELEASEDCAPTURE.
    // Keyboard and other moves without capture apply at once.
    if (::GetCapture() != m_stereoSlider.m_hWnd) {
        LRESULT ignored = 0;
        onSliderReleased(nullptr, &ignored);
    }
}

void CPreferencesDlg::onSliderReleased(NMHDR*, LRESULT* result)
{
    *result = 0;
    // The header is not used, and OnHScroll passes nullptr. The angle goes into the record only
    // while the stereo view is on.
    if (!GlView::isStereoMode())
        return;
    preferences().setStereoAngle(sliderAngle());
    redrawView();
}

void CPreferencesDlg::onUpdateResizeFactor(CCmdUI* cmdUI)
{
    // Kept in step with the box so that the edit is enabled exactly while resizing by default is
    // checked.
    m_defaultResize = IsDlgButtonChecked(idResizeByDefault) ? 1 : 0;
    cmdUI->Enable(m_defaultResize != 0);
}

void CPreferencesDlg::onUpdateVideoMemList(CCmdUI* cmdUI)
{
    // Radio 0 (video memory) enables the memory list; radio 1 (maximum size) enables the size list
    // in onUpdateMaxSizeList.
    cmdUI->Enable(m_maxVolSizeMethod == 0);
}

void CPreferencesDlg::onUpdateMaxSizeList(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_maxVolSizeMethod == 1);
}

void CPreferencesDlg::onUpdateStereoAngle(CCmdUI* cmdUI)
{
    cmdUI->SetText(angleText(sliderAngle()).c_str());
}

void CPreferencesDlg::OnOK()
{
    // A failed exchange, such as a non-numeric edit, keeps the dialog open with the record
    // untouched.
    if (!UpdateData(TRUE))
        return;
    Preferences& prefs = preferences();
    prefs.setMouseWheelMode(m_mouseWheelMode);
    prefs.setAdjustRenderingQuality(m_adjustRenderingQuality != 0);
    prefs.setJpegQualityFactor(m_jpegQualityFactor);
    prefs.setVideoFramerate(m_videoFramerate);
    prefs.setStereoAngle(sliderAngle());
    prefs.setDefaultResize(m_defaultResize != 0);
    prefs.setDefaultResizeFactor(m_defaultResizeFactor);
    prefs.setClippingBoxColor(m_clippingBoxColor.getColour());
    prefs.setCuttingShapeColor(m_cuttingShapeColor.getColour());
    prefs.setTickStyle(m_tickStyle);
    prefs.setMaxVolSizeMethod(m_maxVolSizeMethod);
    // With no selection, selectedData gives -1, and that is what is stored.
    prefs.setVideoMemSize(selectedData(m_videoMemList));
    prefs.setMaxTexSize(selectedData(m_maxSizeList));
    EndDialog(IDOK);
}

void CPreferencesDlg::OnCancel()
{
    // Changes already written by the colour, tick-style and slider handlers stay in the record.
    CDialog::OnCancel();
}
