/*
 * Runs the transfer function editor, a dialog that shows the selected volume channel's transfer
 * function as a curve and a preview, with a curve-type combo, a base colour swatch, two range
 * sliders and load, save, copy and paste buttons. The host supplies the channel manager, blend
 * mode, user settings and dataset name; a negative m_selected means no channel, and reset returns
 * to that state. Per channel, the chosen curve type is kept in m_activeCurves and the slider range
 * in m_ranges, both keyed by channel index and defaulting to Opacity and 0 .. 1. Function edits
 * are sent to the main window as UWM_TRANS_FUNCT_CHANGED, range moves are posted as
 * UWM_TRANS_FUNCT_RANGE_CHANGED and also reported to the host. Which controls are enabled or shown
 * is decided by the ON_UPDATE_COMMAND_UI handlers, which run when updateControls is called.
 */
#include "CTransFunctEditorDlg.h"

#include "CCmdUI.h"
#include "CFileDialog.h"
#include "CWinApp.h"
#include "ColorDialog.h"
#include "ColourConversion.h"
#include "DataExchange.h"
#include "Files.h"
#include "MessageBox.h"
#include "Resources.h"
#include "WindowApi.h"
#include "TransFunctEditorHost.h"
#include "TransFunctFile.h"
#include "TransFunctMessages.h"
#include "UserSettings.h"
#include "VolChannelMngr.h"
#include "VolChannelSet.h"
#include "Win32.h"
#include "WinControlTypes.h"
#include "XMessageBox.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

constexpr wchar_t kLoadError[] = L"An error was encountered during loading of %s.";
constexpr wchar_t kSaveError[] = L"An error was encountered during saving to %s.";
constexpr wchar_t kColorModeQuestion[] =
    L"By switching to the %s channel, the current transfer function will be lost.\r\n"
    L"Consider saving the current transfer function to file first.\r\n\r\nDo you want to proceed?";
constexpr UINT kAppTitleId = 57344;

// The message with its one "%s" replaced by the value.
std::wstring formatted(const wchar_t* format, const std::wstring& value)
{
    // Only the first "%s" is replaced, and a format without one comes back unchanged; e.g.
    // kLoadError with "a.tf" gives "An error was encountered during loading of a.tf.".
    std::wstring text = format;
    const std::size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, value);
    return text;
}

// The default question; confirmColorModeSwitch splits its result with xmbButton and xmbChecked.
int askWithMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style)
{
    XMessageBoxParams params;
    params.options = XMB_OPT_NARROW;
    return XMessageBox(owner, text.c_str(), caption.c_str(), style, &params);
}

// A function-local static, so one question is shared by all editors for the whole run and
// setQuestion can replace it; it starts as askWithMessageBox.
CTransFunctEditorDlg::Question& question()
{
    static CTransFunctEditorDlg::Question ask = &askWithMessageBox;
    return ask;
}

int toSliderPos(float v)
{
    return static_cast<int>(v * CTransFunctEditorDlg::sliderMax);
}

// Inverts toSliderPos for whole positions; because toSliderPos truncates, a float does not always
// survive the round trip.
float fromSliderPos(int pos)
{
    return static_cast<float>(pos) / CTransFunctEditorDlg::sliderMax;
}

// The folder of a path up to and including its last separator.
std::wstring folderOf(const std::wstring& path)
{
    // Both separators count, so "C:\tf\a.tf" gives "C:\tf\"; a bare file name gives an empty
    // folder.
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The types each blend mode offers: all but RGB in volume rendering, the
// opacity only otherwise.
const std::set<int>& allowedTypes(int blendMode)
{
    static const std::set<int> volume{TransferFunction::R, TransferFunction::G, TransferFunction::B,
                                      TransferFunction::Opacity, TransferFunction::L};
    static const std::set<int> opacity{TransferFunction::Opacity};
    // Blend mode 0 gets R, G, B, Opacity and L, and every other mode gets Opacity alone; std::set
    // keeps them in ascending value order, which is the order fillChannelCombo adds them.
    return blendMode == 0 ? volume : opacity;
}

} // namespace

void CTransFunctEditorDlg::Clipboard::set(int idx, const TransferFunction& tf)
{
    // A negative index is refused before anything is stored, so a set clipboard always carries an
    // index of zero or more.
    if (idx < 0)
        throw std::out_of_range("Clipboard::set() : volChanIdx should be >= 0.");
    volChanIdx = idx;
    transFunct = tf;
}

void CTransFunctEditorDlg::setQuestion(Question ask)
{
    // An empty Question restores the default message box, so the call in confirmColorModeSwitch
    // always has a target.
    question() = ask ? std::move(ask) : Question(&askWithMessageBox);
}

bool& CTransFunctEditorDlg::colorModeQuestionSuppressed()
{
    // Shared by all editors: after a Yes with the don't-show box ticked, no later switch asks
    // again unless something resets it through this reference.
    static bool suppressed = false;
    return suppressed;
}

// Both sliders share one release handler. Most controls are enabled on hasActiveChannel, Paste
// also needs a filled clipboard, the base colour pair follows VA mode, and the readouts rewrite
// their text on every update pass.
BEGIN_MESSAGE_MAP(CTransFunctEditorDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_HSCROLL()
    ON_NOTIFY(NM_RELEASEDCAPTURE, CTransFunctEditorDlg::idLowSlider, onSliderReleasedCapture)
    ON_NOTIFY(NM_RELEASEDCAPTURE, CTransFunctEditorDlg::idHighSlider, onSliderReleasedCapture)
    ON_MESSAGE(UWM_TRANS_FUNCT_CHANGED, onTransFunctChanged)
    ON_MESSAGE(UWM_RESET_TRANS_FUNCT_RANGE, onResetTransFunctRange)
    ON_CONTROL(CBN_SELCHANGE, CTransFunctEditorDlg::idChannelCombo, onChannelComboChanged)
    ON_CONTROL(STN_CLICKED, CTransFunctEditorDlg::idBaseColor, onBaseColor)
    ON_BN_CLICKED(CTransFunctEditorDlg::idLoad, onLoad)
    ON_BN_CLICKED(CTransFunctEditorDlg::idSave, onSave)
    ON_BN_CLICKED(CTransFunctEditorDlg::idCopy, onCopy)
    ON_BN_CLICKED(CTransFunctEditorDlg::idPaste, onPaste)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idChannelCombo, onUpdateChannelControl)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idChannelLabel, onUpdateChannelControl)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idCurveWnd, onUpdateChannelControl)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idPreview, onUpdateChannelControl)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idLowSlider, onUpdateChannelControl)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idHighSlider, onUpdateChannelControl)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idLoad, onUpdateChannelControl)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idSave, onUpdateChannelControl)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idCopy, onUpdateChannelControl)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idPaste, onUpdatePaste)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idBaseColorLabel, onUpdateBaseColor)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idBaseColor, onUpdateBaseColor)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idLowReadout, onUpdateReadout)
    ON_UPDATE_COMMAND_UI(CTransFunctEditorDlg::idHighReadout, onUpdateReadout)
END_MESSAGE_MAP()

CTransFunctEditorDlg::CTransFunctEditorDlg() : CDialog(templateId) {}

void CTransFunctEditorDlg::setHost(TransFunctEditorHost* host)
{
    // The curve and preview windows get the same host, so all three refer to one host.
    m_host = host;
    m_curveWnd.setHost(host);
    m_previewWnd.setHost(host);
}

void CTransFunctEditorDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, idChannelCombo, m_channelCombo);
    DDX_Control(dx, idBaseColor, m_baseColor);
    DDX_Control(dx, idCurveWnd, m_curveWnd);
    DDX_Control(dx, idPreview, m_previewWnd);
    DDX_Control(dx, idLowSlider, m_lowSlider);
    DDX_Control(dx, idHighSlider, m_highSlider);
}

BOOL CTransFunctEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    // Sizes come from the template's client area before any resize; layoutControls keeps later
    // sizes between m_minSize and m_maxSize.
    m_initialSize = client.Size();
    // The curve window may give up height down to a small plot, so that the
    // sliders and buttons stay in a bar that shares its column.
    CRect curve;
    m_curveWnd.GetWindowRect(&curve);
    // Only the curve's height above minCurveHeight may be given up; e.g. a client 400 high with a
    // curve 250 high and minCurveHeight 80 gives a minimum height of 400 - 170 = 230. A curve
    // already at or below minCurveHeight makes the minimum equal to the initial size.
    m_minSize = CSize(m_initialSize.cx, m_initialSize.cy - std::max(0, curve.Height() - minCurveHeight));
    m_maxSize = CSize(::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN));
    m_channelCombo.ResetContent();
    // The sliders start at the full range, matching the 0 .. 1 that getTransFunctRange gives a
    // channel with no entry.
    m_lowSlider.SetRange(0, sliderMax);
    m_highSlider.SetRange(0, sliderMax);
    m_lowSlider.SetPos(0);
    m_highSlider.SetPos(sliderMax);
    UpdateData(FALSE);
    // Runs the update handlers once, so the controls start enabled or disabled according to the
    // current channel state.
    updateControls();
    return TRUE;
}

void CTransFunctEditorDlg::OnDestroy()
{
    // The child windows are destroyed before the base handler, each only if it still has a handle.
    if (m_curveWnd.GetSafeHwnd())
        m_curveWnd.DestroyWindow();
    if (m_previewWnd.GetSafeHwnd())
        m_previewWnd.DestroyWindow();
    CDialog::OnDestroy();
}

void CTransFunctEditorDlg::updateControls()
{
    // With FALSE, controls that have no update handler are not disabled; the handle check lets
    // this run before the dialog exists or after it is destroyed.
    if (GetSafeHwnd())
        UpdateDialogControls(this, FALSE);
}

int CTransFunctEditorDlg::getActiveCurve() const
{
    const auto it = m_activeCurves.find(m_selected);
    // A channel with no entry reports Opacity, the same default that onSelectVolChannel stores.
    return it == m_activeCurves.end() ? TransferFunction::Opacity : it->second;
}

std::set<int> CTransFunctEditorDlg::getAllowedTransformTypes() const
{
    // Without a host the blend mode counts as 0, which offers the full set.
    return allowedTypes(m_host ? m_host->getBlendMode() : 0);
}

void CTransFunctEditorDlg::fillChannelCombo()
{
    m_channelCombo.ResetContent();
    // With no channel selected, the combo stays empty.
    if (m_selected < 0)
        return;
    for (int type : getAllowedTransformTypes()) {
        const int item = m_channelCombo.AddString(TransferFunction::getTransformName(type).c_str());
        // The item data holds the transform type, so selectChannelComboItem and
        // onChannelComboChanged work from types rather than positions.
        m_channelCombo.SetItemData(item, static_cast<DWORD_PTR>(type));
    }
}

void CTransFunctEditorDlg::selectChannelComboItem(int type)
{
    int found = -1;
    // Takes the first item whose data equals the type. When none matches, found stays -1 and
    // clears the selection, and m_lastComboIdx follows so that the change handler compares against
    // what is shown.
    for (int i = 0; i < m_channelCombo.GetCount() && found < 0; ++i)
        if (static_cast<int>(m_channelCombo.GetItemData(i)) == type)
            found = i;
    m_channelCombo.SetCurSel(found);
    m_lastComboIdx = found;
}

void CTransFunctEditorDlg::showBaseColor()
{
    // The swatch is set only in VA mode; in other modes it keeps its old colour, and
    // onUpdateBaseColor hides it.
    if (m_transFunct && m_transFunct->getColorMode() == TransferFunction::VA)
        m_baseColor.setColour(m_transFunct->getBaseColor());
}

void CTransFunctEditorDlg::notifyFrame()
{
    // SendMessage returns only after the frame has handled the change, while postRangeChanged
    // returns at once.
    if (CWnd* frame = AfxGetMainWnd())
        frame->SendMessage(UWM_TRANS_FUNCT_CHANGED);
}

void CTransFunctEditorDlg::postRangeChanged()
{
    if (CWnd* frame = AfxGetMainWnd())
        frame->PostMessage(UWM_TRANS_FUNCT_RANGE_CHANGED);
}

void CTransFunctEditorDlg::onSelectVolChannel()
{
    VolChannelMngr& mngr = m_host->getVolChannelMngr();
    const int idx = mngr.getSelected();
    // Requires a host and a selected channel in the manager; no selection throws logic_error
    // before any state changes.
    if (idx == -1)
        throw std::logic_error("CTransFunctEditorDlg::onSelectVolChannel() : no VolChannel is selected.");
    const bool hadNone = m_selected < 0;
    VolChannel& channel = mngr.getVolChannel(idx);
    m_selected = idx;
    m_active = channel.isActive();
    m_transFunct = &channel.getTransFunct();
    // The combo is filled only on the first selection since construction or reset, because its
    // items depend on the blend mode and not on the channel. A channel seen for the first time
    // gets Opacity and the full range, while a known channel keeps its last curve and range.
    if (hadNone) {
        fillChannelCombo();
        m_activeCurves[idx] = TransferFunction::Opacity;
        m_ranges[idx] = {0.0f, 1.0f};
    } else if (!m_activeCurves.count(idx)) {
        m_activeCurves[idx] = TransferFunction::Opacity;
        m_ranges[idx] = {0.0f, 1.0f};
    }
    int& curve = m_activeCurves[idx];
    // The remembered curve falls back to Opacity when the function lacks it or the blend mode does
    // not offer it; curve is a reference, so the fallback is stored.
    if (!m_transFunct->getTransformTypes().count(curve) || !getAllowedTransformTypes().count(curve))
        curve = TransferFunction::Opacity;
    selectChannelComboItem(curve);
    showBaseColor();
    m_curveWnd.setVolChannel(channel, curve);
    m_previewWnd.setTransFunct(m_transFunct);
    // The sliders, curve and preview all get the channel's stored range, so they agree.
    const auto [lo, hi] = m_ranges[idx];
    setSliders(lo, hi);
    m_curveWnd.setRange(lo, hi);
    m_previewWnd.setRange(lo, hi);
    updateControls();
}

void CTransFunctEditorDlg::reset()
{
    // Per-channel curves and ranges are forgotten, so the next onSelectVolChannel treats its
    // channel as a first selection and refills the combo.
    m_selected = -1;
    m_active = false;
    m_transFunct = nullptr;
    m_activeCurves.clear();
    m_ranges.clear();
    m_channelCombo.ResetContent();
    m_lastComboIdx = -1;
    m_curveWnd.clear();
    m_previewWnd.clear();
    setSliders(0.0f, 1.0f);
    updateControls();
}

void CTransFunctEditorDlg::updateActiveState()
{
    if (m_selected < 0)
        return;
    // Rereads the active flag from the manager, then repaints the curve, preview and swatch
    // without erasing them.
    m_active = m_host->getVolChannelMngr().getVolChannel(m_selected).isActive();
    m_curveWnd.Invalidate(FALSE);
    m_previewWnd.Invalidate(FALSE);
    m_baseColor.Invalidate(FALSE);
    updateControls();
}

void CTransFunctEditorDlg::updateBaseColor()
{
    if (!m_transFunct)
        return;
    // Unlike showBaseColor, this sets the swatch whatever the colour mode.
    m_baseColor.setColour(m_transFunct->getBaseColor());
    m_previewWnd.refresh();
}

void CTransFunctEditorDlg::refresh()
{
    if (m_selected < 0)
        return;
    // Rebuilds the combo from the currently allowed types. A remembered curve that is no longer
    // allowed falls back to Opacity in the combo, in the map and in the curve window.
    fillChannelCombo();
    const int curve = getActiveCurve();
    if (getAllowedTransformTypes().count(curve)) {
        selectChannelComboItem(curve);
        m_curveWnd.refresh();
    } else {
        selectChannelComboItem(TransferFunction::Opacity);
        m_activeCurves[m_selected] = TransferFunction::Opacity;
        m_curveWnd.setActiveTransform(TransferFunction::Opacity);
    }
    m_previewWnd.refresh();
}

void CTransFunctEditorDlg::reloadTransFunct()
{
    if (m_selected < 0)
        return;
    // After the function's content has been replaced by a load or a paste, a remembered curve that
    // the new function lacks drops to Opacity.
    if (!m_transFunct->getTransformTypes().count(getActiveCurve())) {
        m_activeCurves[m_selected] = TransferFunction::Opacity;
        selectChannelComboItem(TransferFunction::Opacity);
    }
    showBaseColor();
    m_curveWnd.setActiveTransform(getActiveCurve());
    m_previewWnd.refresh();
    updateControls();
}

void CTransFunctEditorDlg::getTransFunctRange(int volChanIdx, float& lo, float& hi) const
{
    const auto it = m_ranges.find(volChanIdx);
    // A channel without an entry reads as the full range 0 .. 1.
    lo = it == m_ranges.end() ? 0.0f : it->second.first;
    hi = it == m_ranges.end() ? 1.0f : it->second.second;
}

void CTransFunctEditorDlg::updateTransFunctRangeReadout(UINT id)
{
    if (id != idLowReadout && id != idHighReadout)
        throw std::logic_error("CTransFunctEditorDlg::updateTransFunctRangeReadout(): unexpected value for nID.");
    std::wstring text;
    if (m_selected >= 0) {
        const VolChannelMngr& mngr = m_host->getVolChannelMngr();
        // Converts the 0 .. 1 range end into the volume's value scale: 255 for 1 byte per voxel
        // and 65535 for 2, rounded half up. E.g. 0.5 at 2 bytes gives 32767.5 + 0.5, which
        // truncates to 32768.
        const int bytes = mngr.getSetForVolChannel(m_selected).getVolumeGeometryInfo().bytesPerVoxel;
        if (bytes != 1 && bytes != 2)
            throw std::logic_error(
                "CTransFunctEditorDlg::updateTransFunctRangeReadout(): unexpected value for bytesPerVoxel.");
        float lo = 0.0f;
        float hi = 1.0f;
        getTransFunctRange(m_selected, lo, hi);
        const float v = id == idLowReadout ? lo : hi;
        const double top = bytes == 1 ? 255.0 : 65535.0;
        text = std::to_wstring(static_cast<int>(v * top + 0.5));
    }
    // With no channel the text is empty, which blanks the readout.
    SetDlgItemText(static_cast<int>(id), text.c_str());
}

void CTransFunctEditorDlg::setSliders(float lo, float hi)
{
    // Does nothing until the slider windows exist.
    if (!m_lowSlider.GetSafeHwnd())
        return;
    m_lowSlider.SetPos(toSliderPos(lo));
    m_highSlider.SetPos(toSliderPos(hi));
}

void CTransFunctEditorDlg::applyRange(float lo, float hi)
{
    // Stores the range under m_selected, so a channel must be selected. The readouts are refreshed
    // at once rather than on the next update pass.
    m_ranges[m_selected] = {lo, hi};
    m_curveWnd.setRange(lo, hi);
    m_previewWnd.setRange(lo, hi);
    updateTransFunctRangeReadout(idLowReadout);
    updateTransFunctRangeReadout(idHighReadout);
}

void CTransFunctEditorDlg::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    const CWnd* source = bar;
    // Scrolls from other bars, and any scroll while no channel is selected, are ignored.
    if (m_selected < 0 || !source || (source->m_hWnd != m_lowSlider.m_hWnd && source->m_hWnd != m_highSlider.m_hWnd))
        return;
    int low = m_lowSlider.GetPos();
    int high = m_highSlider.GetPos();
    // Only the moved slider is pushed back, so that the two stay at least minSliderGap apart. E.g.
    // with a gap of 10, high at 500 and low dragged to 495, low is put back at 490; the other
    // slider is never moved.
    if (source->m_hWnd == m_lowSlider.m_hWnd && low > high - minSliderGap) {
        low = high - minSliderGap;
        m_lowSlider.SetPos(low);
    } else if (source->m_hWnd == m_highSlider.m_hWnd && high < low + minSliderGap) {
        high = low + minSliderGap;
        m_highSlider.SetPos(high);
    }
    // The frame gets a posted message, so this scroll does not wait for the frame's reaction;
    // rangeChanging tells the host that a change is under way.
    applyRange(fromSliderPos(low), fromSliderPos(high));
    postRangeChanged();
    if (m_host)
        m_host->rangeChanging();
    // A keyboard or click move leaves no mouse capture on the slider, so the interaction ends
    // here; a mouse drag holds capture and instead ends in onSliderReleasedCapture.
    if (::GetCapture() != source->m_hWnd)
        endRangeInteraction();
}

void CTransFunctEditorDlg::onSliderReleasedCapture(NMHDR*, LRESULT* result)
{
    endRangeInteraction();
    if (result)
        *result = 0;
}

void CTransFunctEditorDlg::endRangeInteraction()
{
    if (m_host)
        m_host->rangeChangeEnded();
}

LRESULT CTransFunctEditorDlg::onResetTransFunctRange(WPARAM, LPARAM)
{
    if (m_selected < 0)
        return 0;
    // Sets the selected channel back to 0 .. 1, moves the sliders to match, then tells the frame
    // and the host.
    applyRange(0.0f, 1.0f);
    setSliders(0.0f, 1.0f);
    postRangeChanged();
    if (m_host)
        m_host->rangeReset();
    return 0;
}

LRESULT CTransFunctEditorDlg::onTransFunctChanged(WPARAM, LPARAM)
{
    // Refreshes the preview and passes the change on to the frame.
    m_previewWnd.refresh();
    notifyFrame();
    return 0;
}

bool CTransFunctEditorDlg::confirmColorModeSwitch(int type)
{
    bool& suppressed = colorModeQuestionSuppressed();
    // A suppressed question counts as Yes.
    if (suppressed)
        return true;
    const std::wstring text = formatted(kColorModeQuestion, TransferFunction::getTransformName(type));
    // The caption is the kAppTitleId string resource, with a fixed fallback when the string can't
    // be loaded.
    const std::wstring caption = platform::loadResourceString(kAppTitleId).value_or(L"Dravo");
    const int answer = question()(m_hWnd, text, caption,
                                  MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2 | XMB_CHECK_DONT_SHOW);
    // Only a Yes is remembered: were a ticked No remembered, every later
    // switch would go ahead unasked, the opposite of what the user chose.
    const bool yes = xmbButton(answer) == IDYES;
    if (yes && xmbChecked(answer, XMB_CHECK_DONT_SHOW))
        suppressed = true;
    return yes;
}

void CTransFunctEditorDlg::onChannelComboChanged()
{
    const int idx = m_channelCombo.GetCurSel();
    // A re-selection of the shown item, a cleared selection or a missing function is ignored.
    if (idx == m_lastComboIdx || idx < 0 || !m_transFunct)
        return;
    const int type = static_cast<int>(m_channelCombo.GetItemData(idx));
    const int mode = m_transFunct->getColorMode();
    const bool colourCurve = type == TransferFunction::R || type == TransferFunction::G || type == TransferFunction::B;
    int newMode = mode;
    bool ask = false;
    // Picking R, G or B while in LA or VA mode switches to RGBA, and picking L while in RGBA or LA
    // mode switches to VA. Only the switch from RGBA to VA asks first, and only when the function
    // is not greyscale; e.g. picking G in VA mode sets RGBA without asking. Any other combination
    // keeps the mode.
    if (colourCurve && (mode == TransferFunction::LA || mode == TransferFunction::VA)) {
        newMode = TransferFunction::RGBA;
    } else if (type == TransferFunction::L && mode == TransferFunction::RGBA) {
        newMode = TransferFunction::VA;
        ask = !m_transFunct->isGreyscale();
    } else if (type == TransferFunction::L && mode == TransferFunction::LA) {
        newMode = TransferFunction::VA;
    }
    // A No puts the combo back on the previously shown item and changes nothing else.
    if (ask && !confirmColorModeSwitch(type)) {
        m_channelCombo.SetCurSel(m_lastComboIdx);
        return;
    }
    if (newMode != mode)
        m_transFunct->setColorMode(newMode);
    m_activeCurves[m_selected] = type;
    m_lastComboIdx = idx;
    m_curveWnd.setActiveTransform(type);
    // The swatch, preview and frame are updated only when the mode changed; a plain curve switch
    // only changes what the curve window shows.
    if (newMode != mode) {
        showBaseColor();
        m_previewWnd.refresh();
        notifyFrame();
    }
    updateControls();
}

void CTransFunctEditorDlg::onBaseColor()
{
    if (!m_transFunct)
        return;
    CColorDialog dialog(m_transFunct->getBaseColor(), CC_FULLOPEN, this);
    COLORREF custom[16];
    const std::vector<COLORREF>& defaults = VolChannelSet::getBaseColors();
    // The dialog's 16 custom colour slots get the first 12 default base colours, and white for the
    // rest or when there are fewer defaults; custom outlives DoModal because both are in this
    // scope.
    for (std::size_t i = 0; i < 16; ++i)
        custom[i] = i < defaults.size() && i < 12 ? defaults[i] : 0xFFFFFF;
    dialog.m_cc.lpCustColors = custom;
    if (dialog.DoModal() != IDOK)
        return;
    const HSVtriplet hsv = RGBtoHSV(colorrefToRGB(dialog.GetColor()));
    // Keeps the hue and saturation of the chosen colour but forces the value to 1, so the base
    // colour is at full brightness; e.g. a dark red (128, 0, 0) becomes (255, 0, 0).
    const COLORREF full = RGBtoColorref(HSVtriplet(hsv.h, hsv.s, 1.0f).toRGB());
    m_baseColor.setColour(full);
    m_transFunct->setBaseColor(full);
    m_previewWnd.refresh();
    notifyFrame();
}

bool CTransFunctEditorDlg::loadTransFunct(const std::wstring& path)
{
    int result = 1;
    try {
        // An exception from the file layer counts as a failure, the same as a non-zero result.
        result = TransFunctFile::getInstance().load(path, *m_transFunct);
    } catch (const std::exception&) {
        result = 1;
    }
    // On failure the error box names the path, and neither the dialog nor the frame is updated.
    if (result != 0) {
        ::MessageBoxW(m_hWnd, formatted(kLoadError, path).c_str(), L"Load Transfer Function", MB_ICONERROR);
        return false;
    }
    // After a successful load, the combo, swatch and curve are brought in line with the loaded
    // function before the frame is told.
    reloadTransFunct();
    notifyFrame();
    return true;
}

bool CTransFunctEditorDlg::saveTransFunct(const std::wstring& path)
{
    int result = 1;
    try {
        // An exception counts as a failure, which is reported with the path.
        result = TransFunctFile::getInstance().save(path, *m_transFunct);
    } catch (const std::exception&) {
        result = 1;
    }
    if (result != 0) {
        ::MessageBoxW(m_hWnd, formatted(kSaveError, path).c_str(), L"Save Transfer Function", MB_ICONERROR);
        return false;
    }
    return true;
}

void CTransFunctEditorDlg::onLoad()
{
    if (!m_transFunct)
        return;
    UserSettings& settings = m_host->getUserSettings();
    const std::wstring folder = settings.getTransFunctDir();
    CFileDialog dialog(TRUE, fileExtension, nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, fileFilter,
                       this);
    // lpstrInitialDir points into folder, which stays alive until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK)
        return;
    const std::wstring path = dialog.GetPathName().GetStdString();
    // The folder is stored as the new start folder even if the load then fails.
    settings.setTransFunctDir(folderOf(path));
    loadTransFunct(path);
}

void CTransFunctEditorDlg::onSave()
{
    if (!m_transFunct)
        return;
    UserSettings& settings = m_host->getUserSettings();
    const std::wstring folder = settings.getTransFunctDir();
    const std::wstring dataset = m_host->getDatasetName();
    std::wstring name;
    // The dataset name is offered as the file name only if no file of that name exists yet in the
    // folder. folder + name works because folderOf keeps the trailing separator.
    if (!dataset.empty()) {
        name = dataset + L"." + fileExtension;
        if (::PathFileExistsW((folder + name).c_str()))
            name.clear();
    }
    CFileDialog dialog(FALSE, fileExtension, name.empty() ? nullptr : name.c_str(),
                       OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, fileFilter, this);
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK)
        return;
    const std::wstring path = dialog.GetPathName().GetStdString();
    settings.setTransFunctDir(folderOf(path));
    saveTransFunct(path);
}

void CTransFunctEditorDlg::onCopy()
{
    if (m_selected < 0 || !m_transFunct)
        return;
    // The clipboard records which channel the function was copied from; updateControls lets Paste
    // become enabled.
    m_clipboard.set(m_selected, *m_transFunct);
    updateControls();
}

void CTransFunctEditorDlg::onPaste()
{
    // Paste replaces the current channel's whole function whichever channel it was copied from;
    // the stored index plays no part here.
    if (m_clipboard.isEmpty() || !m_transFunct)
        return;
    *m_transFunct = m_clipboard.transFunct;
    reloadTransFunct();
    notifyFrame();
}

void CTransFunctEditorDlg::onUpdateChannelControl(CCmdUI* cmdUI)
{
    cmdUI->Enable(hasActiveChannel());
}

void CTransFunctEditorDlg::onUpdatePaste(CCmdUI* cmdUI)
{
    cmdUI->Enable(hasActiveChannel() && !m_clipboard.isEmpty());
}

void CTransFunctEditorDlg::onUpdateBaseColor(CCmdUI* cmdUI)
{
    const bool shown = m_transFunct && m_transFunct->getColorMode() == TransferFunction::VA;
    // For a dialog control, m_pOther is the control itself; it is shown only in VA mode, and it is
    // enabled on the channel's active flag rather than on hasActiveChannel.
    if (cmdUI->m_pOther)
        cmdUI->m_pOther->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    cmdUI->Enable(m_active);
}

void CTransFunctEditorDlg::onUpdateReadout(CCmdUI* cmdUI)
{
    updateTransFunctRangeReadout(cmdUI->m_nID);
    cmdUI->Enable(hasActiveChannel());
}

void CTransFunctEditorDlg::layoutControls(int cx, int cy)
{
    // A size with bit 0x8000 set, or a call before the dialog exists, changes nothing.
    if ((cx & 0x8000) || (cy & 0x8000) || !GetSafeHwnd())
        return;
    // Each size is held at least at the minimum and at most at the larger of minimum and maximum,
    // so a minimum above the screen size still applies.
    cx = std::clamp(cx, static_cast<int>(m_minSize.cx), std::max(m_minSize.cx, m_maxSize.cx));
    cy = std::clamp(cy, static_cast<int>(m_minSize.cy), std::max(m_minSize.cy, m_maxSize.cy));
    CRect client;
    GetClientRect(&client);
    // dx and dy are how far the new size differs from the current client area, and each anchored
    // control edge moves by that amount.
    const int dx = cx - client.Width();
    const int dy = cy - client.Height();
    struct Anchor {
        UINT id;
        int left, top, right, bottom;
    };
    // The curve stretches both ways, the preview and the sliders move down and stretch across, the
    // low readout only moves down, and the high readout and the four buttons follow the
    // bottom-right corner. Controls not listed here keep their place.
    const Anchor anchors[] = {
        {idCurveWnd, 0, 0, dx, dy},      {idPreview, 0, dy, dx, dy},      {idLowSlider, 0, dy, dx, dy},
        {idHighSlider, 0, dy, dx, dy},   {idLowReadout, 0, dy, 0, dy},    {idHighReadout, dx, dy, dx, dy},
        {idLoad, dx, dy, dx, dy},        {idSave, dx, dy, dx, dy},        {idCopy, dx, dy, dx, dy},
        {idPaste, dx, dy, dx, dy},
    };
    const CRect area(0, 0, cx, cy);
    for (const Anchor& a : anchors) {
        CWnd* control = GetDlgItem(static_cast<int>(a.id));
        if (!control)
            continue;
        CRect r;
        control->GetWindowRect(&r);
        ScreenToClient(&r);
        r = CRect(r.left + a.left, r.top + a.top, r.right + a.right, r.bottom + a.bottom);
        // Each moved rectangle is cut to the new client area, so no control extends past it.
        r.IntersectRect(&r, &area);
        control->MoveWindow(&r, FALSE);
    }
    m_curveWnd.updateLayout();
    m_previewWnd.refresh();
    // The dialog is resized last without repainting, then invalidated once so that everything
    // redraws together.
    MoveWindow(0, 0, cx, cy, FALSE);
    Invalidate(TRUE);
}
