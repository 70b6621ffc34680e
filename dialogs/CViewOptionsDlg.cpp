#include "CViewOptionsDlg.h"

#include "AppServices.h"
#include "CCmdUI.h"
#include "ColorDialog.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "Files.h"
#include "MessageBox.h"
#include "PrivateMessages.h"
#include "StringConversion.h"
#include "ViewBackgroundSettings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT IDC_DEFAULT_APPLY = 1004;
constexpr UINT IDC_CUBE_SIZE_APPLY = 1026;
constexpr UINT IDC_COLOR_FILL = 1036;
constexpr UINT IDC_COLOR_CUBE = 1037;
constexpr UINT IDC_IMAGE_CUBE = 1038;
constexpr UINT IDC_CUBE_IMAGES = 1039;
constexpr UINT IDC_CUBE_SIZE = 1042;
constexpr UINT IDC_RELOAD_IMAGE = 1044;
constexpr UINT IDC_VIEW_ANGLE_TEXT = 1062;
constexpr UINT IDC_VIEW_ANGLE = 1071;
constexpr UINT IDC_BCKGRND_COLOR = 1127;
constexpr UINT IDC_CUBE_COLOR = 1128;

ViewBackgroundSettings& record()
{
    return appServices().getViewBackgroundSettings();
}

CString cubeSizeText(float size)
{
    std::wstring text;
    floatToStringW(text, size, std::dec);
    return CString(text.c_str());
}

} // namespace

BEGIN_MESSAGE_MAP(CViewOptionsDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_HSCROLL()
    ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_VIEW_ANGLE, onSliderReleased)
    ON_BN_CLICKED(IDC_COLOR_FILL, onBckgrndType)
    ON_BN_CLICKED(IDC_COLOR_CUBE, onBckgrndType)
    ON_BN_CLICKED(IDC_IMAGE_CUBE, onBckgrndType)
    ON_CONTROL(STN_CLICKED, IDC_BCKGRND_COLOR, onBckgrndColor)
    ON_CONTROL(STN_CLICKED, IDC_CUBE_COLOR, onCubeColor)
    ON_CONTROL(EN_KILLFOCUS, IDC_CUBE_IMAGES, applyCubeImagesName)
    ON_CONTROL(EN_KILLFOCUS, IDC_CUBE_SIZE, applyCubeSize)
    ON_MESSAGE(msgReportMissingCubeImage, onReportMissingCubeImage)
    ON_UPDATE_COMMAND_UI(IDC_VIEW_ANGLE_TEXT, onUpdateViewAngleText)
    ON_UPDATE_COMMAND_UI(IDC_BCKGRND_COLOR, onUpdateBckgrndColor)
    ON_UPDATE_COMMAND_UI(IDC_CUBE_COLOR, onUpdateCubeColor)
    ON_UPDATE_COMMAND_UI(IDC_CUBE_IMAGES, onUpdateCubeImages)
    ON_UPDATE_COMMAND_UI(IDC_RELOAD_IMAGE, onUpdateCubeImages)
    ON_UPDATE_COMMAND_UI(IDC_CUBE_SIZE, onUpdateCubeSize)
    ON_UPDATE_COMMAND_UI(IDC_CUBE_SIZE_APPLY, onUpdateCubeSize)
END_MESSAGE_MAP()

CViewOptionsDlg::CViewOptionsDlg() : CDialog(templateId, nullptr) {}

CString CViewOptionsDlg::viewAngleText(int position)
{
    CString text;
    text.Format(L"%3d\u00B0", position);
    return text;
}

BOOL CViewOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    m_initialSize = CSize(client.Width(), client.Height());

    m_viewAngleSlider.SetRange(minViewAngle, maxViewAngle);
    m_viewAngleSlider.SetPos(static_cast<int>(std::trunc(record().getViewAngle())));
    m_bckgrndType = record().getBckgrndType();
    m_bckgrndColorSwatch.setColour(record().getBckgrndColor());
    m_cubeColorSwatch.setColour(record().getCubeColor());
    m_cubeImagesText = CString(record().getCubeImagesBaseFilename().c_str());
    m_cubeSize = record().getCubeSize();
    m_cubeSizeText = cubeSizeText(m_cubeSize);
    refreshControls();
    restorePlacement(this);
    return TRUE;
}

void CViewOptionsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_VIEW_ANGLE, m_viewAngleSlider);
    DDX_Radio(dx, IDC_COLOR_FILL, m_bckgrndType);
    DDX_Control(dx, IDC_BCKGRND_COLOR, m_bckgrndColorSwatch);
    DDX_Control(dx, IDC_CUBE_COLOR, m_cubeColorSwatch);
    DDX_Text(dx, IDC_CUBE_IMAGES, m_cubeImagesText);
    DDX_Text(dx, IDC_CUBE_SIZE, m_cubeSizeText);
}

void CViewOptionsDlg::refreshControls()
{
    UpdateData(FALSE);
    UpdateDialogControls(this, FALSE);
}

void CViewOptionsDlg::notifyMainWindow(UINT message)
{
    if (HWND main = appServices().getMainWindow())
        ::SendMessageW(main, message, 0, 0);
}

void CViewOptionsDlg::updateViewAngle()
{
    if (!GetSafeHwnd())
        return;
    m_viewAngleSlider.SetPos(static_cast<int>(std::trunc(record().getViewAngle())));
    refreshControls();
}

void CViewOptionsDlg::updateBackground()
{
    if (!GetSafeHwnd())
        return;
    m_bckgrndType = record().getBckgrndType();
    m_bckgrndColorSwatch.setColour(record().getBckgrndColor());
    refreshControls();
}

void CViewOptionsDlg::OnDestroy()
{
    CDialog::OnDestroy();
    savePlacement(this);
}

// The camera follows every step of a drag; the view and the status pane
// only follow when the drag ends.
void CViewOptionsDlg::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    UpdateDialogControls(this, FALSE);
    if (!bar || bar->GetSafeHwnd() != m_viewAngleSlider.GetSafeHwnd())
        return;
    record().setViewAngle(static_cast<float>(m_viewAngleSlider.GetPos()));
    if (::GetCapture() != m_viewAngleSlider.GetSafeHwnd()) {
        notifyMainWindow(UWM_VIEW_ANGLE_EDITED);
        notifyMainWindow(UWM_REDRAW_VIEW);
    }
}

void CViewOptionsDlg::onSliderReleased(NMHDR*, LRESULT* result)
{
    notifyMainWindow(UWM_VIEW_ANGLE_EDITED);
    notifyMainWindow(UWM_REDRAW_VIEW);
    *result = 0;
}

void CViewOptionsDlg::onBckgrndType()
{
    UpdateData(TRUE);
    UpdateDialogControls(this, FALSE);
    Invalidate();
    record().setBckgrndType(m_bckgrndType);
    notifyMainWindow(UWM_BCKGRND_CHANGED);
}

void CViewOptionsDlg::onBckgrndColor()
{
    COLORREF colour = m_bckgrndColorSwatch.getColour();
    if (!chooseColour(this, colour))
        return;
    m_bckgrndColorSwatch.setColour(colour);
    record().setBckgrndColor(colour);
    notifyMainWindow(UWM_REDRAW_VIEW);
}

void CViewOptionsDlg::onCubeColor()
{
    COLORREF colour = m_cubeColorSwatch.getColour();
    if (!chooseColour(this, colour))
        return;
    m_cubeColorSwatch.setColour(colour);
    record().setCubeColor(colour);
    notifyMainWindow(UWM_REDRAW_VIEW);
}

// A name whose images load switches to the image cube; one whose images do
// not switches to the colour fill and empties the field, while the record
// keeps the name, and the user learns which image was missing.
void CViewOptionsDlg::applyCubeImagesName()
{
    // Emptying and disabling the field after a failed load takes the focus
    // from it while it is losing the focus already: the notice that brings
    // must not apply the emptied field as a new name.
    if (m_applyingCubeImages || !IsWindowVisible())
        return;
    UpdateData(TRUE);
    const std::wstring name = m_cubeImagesText.GetStdString();
    if (name == record().getCubeImagesBaseFilename())
        return;
    m_applyingCubeImages = true;
    record().setCubeImagesBaseFilename(name);
    const bool loaded = record().loadCubeImages();
    if (loaded) {
        m_bckgrndType = ViewBackgroundSettings::imageCube;
    } else {
        m_bckgrndType = ViewBackgroundSettings::colorFill;
        m_cubeImagesText.Empty();
    }
    refreshControls();
    record().setBckgrndType(m_bckgrndType);
    m_applyingCubeImages = false;
    notifyMainWindow(UWM_BCKGRND_CHANGED);
    // Said once the focus has settled: a box shown while the focus moves
    // would take it in the middle of the move.
    if (!loaded) {
        m_missingCubeImage = record().getFailedCubeImage();
        PostMessage(msgReportMissingCubeImage, 0, 0);
    }
}

LRESULT CViewOptionsDlg::onReportMissingCubeImage(WPARAM, LPARAM)
{
    // The field and "Reload image" are disabled now: a focus left on
    // either goes to the background choice that took their place.
    const HWND focus = ::GetFocus();
    if (!focus || (::IsChild(m_hWnd, focus) && !::IsWindowEnabled(focus))) {
        if (CWnd* colorFill = GetDlgItem(IDC_COLOR_FILL))
            GotoDlgCtrl(colorFill);
    }
    reportMissingCubeImage(m_missingCubeImage);
    return 0;
}

std::wstring CViewOptionsDlg::missingCubeImageText(const std::wstring& path)
{
    return path.empty() ? L"The images of the image cube could not be loaded."
           : PathFileExistsW(path.c_str())
               ? L"The image file " + path + L" of the image cube could not be read."
               : L"The image file " + path + L" of the image cube was not found.";
}

void CViewOptionsDlg::reportMissingCubeImage(const std::wstring& path)
{
    AfxMessageBox(missingCubeImageText(path).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// The record fell back at the start: the dialog shows it as a name that
// failed leaves it.
void CViewOptionsDlg::cubeImagesNotLoaded()
{
    if (!GetSafeHwnd())
        return;
    m_bckgrndType = record().getBckgrndType();
    m_cubeImagesText.Empty();
    refreshControls();
}

// A text that is no whole number shows the current size again.
void CViewOptionsDlg::applyCubeSize()
{
    if (!IsWindowVisible())
        return;
    UpdateData(TRUE);
    int size = 0;
    if (stringToIntW(size, m_cubeSizeText.GetStdString(), std::dec))
        m_cubeSize = static_cast<float>(std::clamp(size, minCubeSize, maxCubeSize));
    m_cubeSizeText = cubeSizeText(m_cubeSize);
    UpdateData(FALSE);
    if (record().getCubeSize() != m_cubeSize) {
        record().setCubeSize(m_cubeSize);
        notifyMainWindow(UWM_CUBE_SIZE_CHANGED);
    }
}

// Enter presses the hidden default button: it applies the field that has
// the focus.
void CViewOptionsDlg::OnOK()
{
    const HWND focus = ::GetFocus();
    if (focus && focus == ::GetDlgItem(m_hWnd, IDC_CUBE_IMAGES))
        applyCubeImagesName();
    else if (focus && focus == ::GetDlgItem(m_hWnd, IDC_CUBE_SIZE))
        applyCubeSize();
}

void CViewOptionsDlg::onUpdateViewAngleText(CCmdUI* cmdUI)
{
    cmdUI->SetText(viewAngleText(m_viewAngleSlider.GetPos()));
}

void CViewOptionsDlg::onUpdateBckgrndColor(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_bckgrndType == ViewBackgroundSettings::colorFill);
}

void CViewOptionsDlg::onUpdateCubeColor(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_bckgrndType == ViewBackgroundSettings::colorCube);
}

void CViewOptionsDlg::onUpdateCubeImages(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_bckgrndType == ViewBackgroundSettings::imageCube);
}

void CViewOptionsDlg::onUpdateCubeSize(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_bckgrndType == ViewBackgroundSettings::colorCube ||
                  m_bckgrndType == ViewBackgroundSettings::imageCube);
}
