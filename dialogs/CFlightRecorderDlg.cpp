/*
 * Mirrors a FlightRecorderData record in a modeless window and sends every user action to the host
 * as a command carrying that record. The host answers through onFlightRecorderEvent, which
 * replaces the record or only its progress and refreshes the controls. m_busyState (idle, playing,
 * making a movie) decides, together with the key-frame count and the fade flags, which controls
 * isControlEnabled enables through the CCmdUI ranges of the message map. m_showingData keeps the
 * frame-count edit handlers quiet while the dialog writes its own fields. Storyboards and movies
 * are chosen with file dialogs; the folder goes to the user settings, and a copy of the record
 * carries the file name.
 */
#include "CFlightRecorderDlg.h"

#include "CCmdUI.h"
#include "CFileDialog.h"
#include "CSaveMovieFileDlg.h"
#include "CWinApp.h"
#include "ColorDialog.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogApi.h"
#include "FlightRecorderDlgHost.h"
#include "IconApi.h"
#include "Resources.h"
#include "UserSettings.h"
#include "XMessageBox.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <stdexcept>
#include <utility>

namespace {

// The update ranges in the message map rely on these numbers: a control renumbered outside its
// range loses its enabling.
constexpr UINT IDC_ICON = 1133;
constexpr UINT IDC_CURRENT_KEY_FRAME = 1074;
constexpr UINT IDC_NR_KEY_FRAMES = 1087;
constexpr UINT IDC_ADD = 1084;
constexpr UINT IDC_REPLACE = 1196;
constexpr UINT IDC_DELETE = 1085;
constexpr UINT IDC_CLEAR_ALL = 1086;
constexpr UINT IDC_LOAD_FRAMES = 1100;
constexpr UINT IDC_SAVE_FRAMES = 1099;
constexpr UINT IDC_INTERPOL_FRAMES = 1089;
constexpr UINT IDC_TOTAL_FRAMES = 1095;
constexpr UINT IDC_FADE_IN = 1091;
constexpr UINT IDC_FADE_IN_LABEL = 1093;
constexpr UINT IDC_FADE_IN_FRAMES = 1092;
constexpr UINT IDC_FADE_IN_FROM_COLOR = 1104;
constexpr UINT IDC_FADE_IN_COLOR = 1120;
constexpr UINT IDC_FADE_OUT = 1096;
constexpr UINT IDC_FADE_OUT_LABEL = 1097;
constexpr UINT IDC_FADE_OUT_FRAMES = 1098;
constexpr UINT IDC_FADE_OUT_TO_COLOR = 1105;
constexpr UINT IDC_FADE_OUT_COLOR = 1121;
constexpr UINT IDC_PREVIOUS = 1078;
constexpr UINT IDC_CYCLE_BACKWARD = 1079;
constexpr UINT IDC_STOP = 1122;
constexpr UINT IDC_PLAY = 1080;
constexpr UINT IDC_CYCLE_FORWARD = 1081;
constexpr UINT IDC_NEXT = 1082;
constexpr UINT IDC_SLIDER = 1083;
constexpr UINT IDC_LOOP = 1090;
constexpr UINT IDC_SMOOTH = 1205;
constexpr UINT IDC_HIDE_CLIPPING_BOX = 1155;
constexpr UINT IDC_HIDE_CUTTING_SHAPE = 1156;
constexpr UINT IDC_SAVE_MOVIE = 1109;

constexpr UINT IDS_LOAD_FRAMES_CONFIRM = 142;
constexpr UINT IDS_APP_TITLE = 57344;

// The recorder's emblem and the transport buttons' icons (16 x 16).
constexpr UINT IDI_RECORDER = 145;
struct TransportIcon {
    UINT button;
    UINT icon;
};
// Each transport button is paired with the icon that replaces its text.
constexpr TransportIcon kTransportIcons[] = {{IDC_PLAY, 217},          {IDC_STOP, 218},
                                             {IDC_NEXT, 221},          {IDC_PREVIOUS, 222},
                                             {IDC_CYCLE_FORWARD, 219}, {IDC_CYCLE_BACKWARD, 220}};
// Tip text is cut to this many characters before it is copied into the fixed tip buffer.
constexpr std::size_t kMaxToolTip = 80;

int totalFramesOf(const FlightRecorderData& data)
{
    // With no key frames the total is 0, and flightRecorderNrFrames is not called.
    return data.nrKeyFrames != 0 ? flightRecorderNrFrames(data.nrKeyFrames, data.nrInterpolFrames) : 0;
}

CString numberText(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

} // namespace

// Tooltip requests for any id reach onToolTipText, which decides which ones get a tip.
BEGIN_MESSAGE_MAP(CFlightRecorderDlg, CDialog)
    ON_WM_SHOWWINDOW()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_HSCROLL()
    ON_NOTIFY_EX_RANGE(TTN_GETDISPINFOW, 0, 0xFFFF, onToolTipText)
    ON_BN_CLICKED(IDC_ADD, onAdd)
    ON_BN_CLICKED(IDC_REPLACE, onReplace)
    ON_BN_CLICKED(IDC_DELETE, onDelete)
    ON_BN_CLICKED(IDC_CLEAR_ALL, onClearAll)
    ON_BN_CLICKED(IDC_PREVIOUS, onPrevious)
    ON_BN_CLICKED(IDC_NEXT, onNext)
    ON_BN_CLICKED(IDC_CYCLE_BACKWARD, onCycleBackward)
    ON_BN_CLICKED(IDC_CYCLE_FORWARD, onCycleForward)
    ON_BN_CLICKED(IDC_PLAY, onPlay)
    ON_BN_CLICKED(IDC_STOP, onStop)
    ON_BN_CLICKED(IDC_LOOP, onLoop)
    ON_BN_CLICKED(IDC_SMOOTH, onOption)
    ON_BN_CLICKED(IDC_HIDE_CLIPPING_BOX, onOption)
    ON_BN_CLICKED(IDC_HIDE_CUTTING_SHAPE, onOption)
    ON_BN_CLICKED(IDC_FADE_IN, onOption)
    ON_BN_CLICKED(IDC_FADE_IN_FROM_COLOR, onOption)
    ON_BN_CLICKED(IDC_FADE_OUT, onOption)
    ON_BN_CLICKED(IDC_FADE_OUT_TO_COLOR, onOption)
    ON_CONTROL(EN_CHANGE, IDC_INTERPOL_FRAMES, onInterpolFramesChange)
    ON_CONTROL(EN_CHANGE, IDC_FADE_IN_FRAMES, onFadeInFramesChange)
    ON_CONTROL(EN_CHANGE, IDC_FADE_OUT_FRAMES, onFadeOutFramesChange)
    ON_CONTROL(STN_CLICKED, IDC_FADE_IN_COLOR, onFadeInColor)
    ON_CONTROL(STN_CLICKED, IDC_FADE_OUT_COLOR, onFadeOutColor)
    ON_BN_CLICKED(IDC_SAVE_FRAMES, onSaveFrames)
    ON_BN_CLICKED(IDC_LOAD_FRAMES, onLoadFrames)
    ON_BN_CLICKED(IDC_SAVE_MOVIE, OnBnClickedBtnCreateMovie)
    ON_UPDATE_COMMAND_UI_RANGE(IDC_CURRENT_KEY_FRAME, IDC_FADE_OUT_TO_COLOR, onUpdateControl)
    ON_UPDATE_COMMAND_UI_RANGE(IDC_FADE_IN_COLOR, IDC_STOP, onUpdateControl)
    ON_UPDATE_COMMAND_UI_RANGE(IDC_HIDE_CLIPPING_BOX, IDC_HIDE_CUTTING_SHAPE, onUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_REPLACE, onUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_SMOOTH, onUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_SAVE_MOVIE, onUpdateControl)
END_MESSAGE_MAP()

CFlightRecorderDlg::CFlightRecorderDlg(CWnd* parent) : CDialog(templateId, parent) {}

BOOL CFlightRecorderDlg::create(CWnd* parent)
{
    return Create(templateId, parent);
}

bool& CFlightRecorderDlg::dontAskAgain()
{
    // One flag, shared by every instance for the life of the process. Its reference goes to
    // confirmLoad, so a "don't ask again" answer holds for later loads.
    static bool flag = false;
    return flag;
}

BOOL CFlightRecorderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    setTransportIcons();
    EnableToolTips(TRUE);
    showNumbers();
    // The host learns the current record before the controls show it.
    sendCommand(Notify, m_data);
    showData();
    updateEnabling();
    // A default place beside the owner is set first, and restorePlacement runs after it.
    placeBesideOwnerCentre(*this, FirstPlace::LeftOfOwnerCentre);
    restorePlacement(this);
    return TRUE;
}

// Each transport button shows its icon in place of its text.
void CFlightRecorderDlg::setTransportIcons()
{
    for (const TransportIcon& t : kTransportIcons) {
        const HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(t.button));
        const HICON icon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(t.icon));
        // A button or icon that cannot be found keeps its text.
        if (!button || !icon)
            continue;
        ::SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        ::SetWindowTextW(button, L"");
    }
    if (const HWND emblem = ::GetDlgItem(m_hWnd, IDC_ICON))
        ::SendMessageW(emblem, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, MAKEINTRESOURCEW(IDI_RECORDER))),
                       0);
}

void CFlightRecorderDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SLIDER, m_slider);
    DDX_Control(dx, IDC_FADE_IN_COLOR, m_fadeInSwatch);
    DDX_Control(dx, IDC_FADE_OUT_COLOR, m_fadeOutSwatch);
    // The frame counts go through strings, not ints, so that typed text is read by parseFrames and
    // not by the DDX number check.
    DDX_Text(dx, IDC_CURRENT_KEY_FRAME, m_data.currentKeyFrame);
    DDX_Text(dx, IDC_NR_KEY_FRAMES, m_data.nrKeyFrames);
    DDX_Text(dx, IDC_INTERPOL_FRAMES, m_interpolFramesText);
    DDX_Text(dx, IDC_TOTAL_FRAMES, m_totalFrames);
    DDX_Check(dx, IDC_FADE_IN, m_data.fadeIn);
    DDX_Text(dx, IDC_FADE_IN_FRAMES, m_fadeInFramesText);
    DDX_Check(dx, IDC_FADE_IN_FROM_COLOR, m_data.fadeInFromColor);
    DDX_Check(dx, IDC_FADE_OUT, m_data.fadeOut);
    DDX_Text(dx, IDC_FADE_OUT_FRAMES, m_fadeOutFramesText);
    DDX_Check(dx, IDC_FADE_OUT_TO_COLOR, m_data.fadeOutToColor);
    DDX_Check(dx, IDC_LOOP, m_data.loop);
    DDX_Check(dx, IDC_SMOOTH, m_data.smoothAnimation);
    DDX_Check(dx, IDC_HIDE_CLIPPING_BOX, m_data.suppressClippingBox);
    DDX_Check(dx, IDC_HIDE_CUTTING_SHAPE, m_data.suppressCuttingShape);
}

void CFlightRecorderDlg::sendCommand(int command, const FlightRecorderData& record)
{
    // Without a host, commands are dropped.
    if (m_host)
        m_host->sendFlightRecorderCommand(command, record);
}

void CFlightRecorderDlg::onFlightRecorderEvent(int event, const FlightRecorderData& recorder)
{
    switch (event) {
    case StateChanged:
        // StateChanged replaces the whole record; the other events keep the dialog's own fields.
        m_data = recorder;
        showNumbers();
        break;
    case ProgressChanged:
        m_data.progress = recorder.progress;
        if (GetSafeHwnd()) {
            // During a run the slider counts frames (1 .. total) instead of key frames. For
            // example, progress 0.5 of 121 frames gives floor(60.5 + 0.5) = position 61.
            m_slider.SetRange(1, m_totalFrames, TRUE);
            m_slider.SetPos(static_cast<int>(std::floor(m_data.progress * static_cast<float>(m_totalFrames) + 0.5f)));
        }
        break;
    case PumpMessages:
        pumpMessages();
        break;
    case PlaybackEnded:
    case MovieEnded:
        // Only these two events end a busy state; Stop itself just sends a command.
        m_busyState = idle;
        break;
    default:
        break;
    }
    if (GetSafeHwnd()) {
        showData();
        updateEnabling();
        // Runs after updateEnabling, because the control must already be enabled again to receive
        // the focus.
        if (event == MovieEnded)
            giveKeysBackAfterMovie();
    }
}

// While the movie was made every button of the recorder was disabled, the
// one with the keys too, and the keys went nowhere; the recorder, active
// again, gives them back to that button (Save movie), so that the user's
// next key goes where it went before the movie.
void CFlightRecorderDlg::giveKeysBackAfterMovie()
{
    // The stored handle is cleared at once, so the focus is given back at most once per movie.
    const HWND control = std::exchange(m_focusBeforeMovie, nullptr);
    if (!control || !::IsChild(m_hWnd, control) || !::IsWindowEnabled(control) || !::IsWindowVisible(control) ||
        ::GetActiveWindow() != m_hWnd)
        return;
    const HWND focus = ::GetFocus();
    // The focus moves only if nothing useful holds it, so the user's own later focus choice wins.
    if (!focus || focus == m_hWnd || !::IsWindowEnabled(focus))
        GotoDlgCtrl(CWnd::FromHandle(control));
}

void CFlightRecorderDlg::showNumbers()
{
    m_totalFrames = totalFramesOf(m_data);
    m_interpolFramesText = numberText(m_data.nrInterpolFrames);
    m_fadeInFramesText = numberText(m_data.nrFramesFadeIn);
    m_fadeOutFramesText = numberText(m_data.nrFramesFadeOut);
    // Called before the window exists too; the controls are touched only once it does.
    if (GetSafeHwnd()) {
        showKeyFrameSlider();
        m_fadeInSwatch.setColour(m_data.colorFadeIn);
        m_fadeOutSwatch.setColour(m_data.colorFadeOut);
    }
}

void CFlightRecorderDlg::showKeyFrameSlider()
{
    // Between runs the slider counts key frames, from 1.
    m_slider.SetRange(1, m_data.nrKeyFrames, TRUE);
    m_slider.SetPos(m_data.currentKeyFrame);
}

// Lets the user reach Stop between the frames of a run; timers would only
// redraw what the run draws anyway.
void CFlightRecorderDlg::pumpMessages()
{
    MSG msg;
    while (GetSafeHwnd() && ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        // The first peek leaves WM_QUIT in the queue, so the outer message loop still sees it.
        if (msg.message == WM_QUIT)
            break;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
        if (msg.message == WM_TIMER)
            continue;
        // Keeps keyboard navigation in the dialog. If a dispatched message destroyed the window,
        // later messages are dispatched plainly and the loop ends.
        if (!GetSafeHwnd() || !::IsDialogMessageW(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

void CFlightRecorderDlg::showData()
{
    // Writing the edits fires EN_CHANGE; the flag makes onFramesChange ignore those echoes.
    m_showingData = true;
    UpdateData(FALSE);
    m_showingData = false;
}

void CFlightRecorderDlg::updateEnabling()
{
    if (GetSafeHwnd())
        UpdateDialogControls(this, FALSE);
}

// The recorder may have changed while the window was hidden (a reset tells
// a hidden window nothing): its state comes first, before anything can be
// sent from the window.
void CFlightRecorderDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    // Notify comes before the enabling update, so the host can resend state ahead of any other
    // command.
    if (show)
        sendCommand(Notify, m_data);
    updateEnabling();
}

void CFlightRecorderDlg::OnClose()
{
    // The close box hides the window; it is shown again by its command.
    if (m_busyState == idle)
        ShowWindow(SW_HIDE);
}

void CFlightRecorderDlg::OnCancel()
{
    // Escape hides the window only when idle, like the close box.
    if (m_busyState == idle)
        ShowWindow(SW_HIDE);
}

void CFlightRecorderDlg::OnDestroy()
{
    CDialog::OnDestroy();
    savePlacement(this);
}

void CFlightRecorderDlg::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    // Scroll messages from other bars are ignored.
    if (!bar || bar->GetSafeHwnd() != m_slider.GetSafeHwnd())
        return;
    // The key frame follows the thumb and is sent at once.
    m_data.currentKeyFrame = m_slider.GetPos();
    showData();
    sendCommand(GoToKeyFrame, m_data);
}

void CFlightRecorderDlg::onAdd() { sendCommand(AddKeyFrame, m_data); }
void CFlightRecorderDlg::onReplace() { sendCommand(ReplaceKeyFrame, m_data); }
void CFlightRecorderDlg::onDelete() { sendCommand(DeleteKeyFrame, m_data); }
void CFlightRecorderDlg::onClearAll() { sendCommand(ClearAll, m_data); }
void CFlightRecorderDlg::onPrevious() { sendCommand(PreviousKeyFrame, m_data); }
void CFlightRecorderDlg::onNext() { sendCommand(NextKeyFrame, m_data); }
void CFlightRecorderDlg::onStop() { sendCommand(Stop, m_data); }

void CFlightRecorderDlg::startRun(int command)
{
    // The busy state and disabled controls are in place before the command, because the run may
    // pump messages while it is sent and a second click could otherwise start again. Stop is
    // enabled only in this state.
    m_busyState = playing;
    updateEnabling();
    sendCommand(command, m_data);
}

void CFlightRecorderDlg::onCycleBackward() { startRun(CycleBackward); }
void CFlightRecorderDlg::onCycleForward() { startRun(CycleForward); }
void CFlightRecorderDlg::onPlay() { startRun(Play); }

void CFlightRecorderDlg::onLoop()
{
    UpdateData(TRUE);
    sendCommand(ApplySettings, m_data);
}

void CFlightRecorderDlg::onOption()
{
    // Unlike onLoop, options change other controls' enabling, for example the fade edits.
    UpdateData(TRUE);
    sendCommand(ApplySettings, m_data);
    updateEnabling();
}

bool CFlightRecorderDlg::parseFrames(const std::wstring& text, int& frames)
{
    if (text.empty())
        return false;
    // One leading sign is allowed; an empty text or a lone sign is rejected.
    std::size_t i = text[0] == L'-' || text[0] == L'+' ? 1 : 0;
    if (i == text.size())
        return false;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        value = value * 10 + (text[i] - L'0');
        // Stops before the number can overflow: 2147483648 is still allowed, for the negative
        // extreme.
        if (value > 2147483648LL)
            return false;
    }
    if (text[0] == L'-')
        value = -value;
    // For example, "+2147483648" is rejected, while "-2147483648" passes and is clamped to 0.
    if (value > 2147483647LL)
        return false;
    // Negative counts become 0, and large ones become maxFrames.
    frames = static_cast<int>(std::clamp<long long>(value, 0, maxFrames));
    return true;
}

void CFlightRecorderDlg::onFramesChange(CString& text, int& frames, bool interpolation)
{
    // Ignored while the dialog writes its own fields, and while hidden.
    if (m_showingData || !IsWindowVisible())
        return;
    UpdateData(TRUE);
    int parsed = 0;
    if (parseFrames(text.GetStdString(), parsed)) {
        frames = parsed;
        // Only the interpolation count enters the total; fade counts do not.
        if (interpolation)
            m_totalFrames = totalFramesOf(m_data);
    }
    // Rewrites the edit with the kept number: a rejected "12x" shows the old count again, and "-5"
    // shows 0.
    text = numberText(frames);
    showData();
    sendCommand(ApplySettings, m_data);
}

void CFlightRecorderDlg::onInterpolFramesChange()
{
    onFramesChange(m_interpolFramesText, m_data.nrInterpolFrames, true);
}

void CFlightRecorderDlg::onFadeInFramesChange()
{
    onFramesChange(m_fadeInFramesText, m_data.nrFramesFadeIn, false);
}

void CFlightRecorderDlg::onFadeOutFramesChange()
{
    onFramesChange(m_fadeOutFramesText, m_data.nrFramesFadeOut, false);
}

void CFlightRecorderDlg::onFadeInColor()
{
    COLORREF colour = m_fadeInSwatch.getColour();
    // Cancelling the colour chooser changes nothing.
    if (!chooseColour(this, colour))
        return;
    m_fadeInSwatch.setColour(colour);
    m_data.colorFadeIn = colour;
    sendCommand(ApplySettings, m_data);
}

void CFlightRecorderDlg::onFadeOutColor()
{
    COLORREF colour = m_fadeOutSwatch.getColour();
    if (!chooseColour(this, colour))
        return;
    m_fadeOutSwatch.setColour(colour);
    m_data.colorFadeOut = colour;
    sendCommand(ApplySettings, m_data);
}

CWnd* CFlightRecorderDlg::fileDialogParent() const
{
    return AfxGetMainWnd();
}

std::wstring CFlightRecorderDlg::dataDir() const
{
    // Without a host the folder is empty, and the file dialogs open in their default place.
    return m_host ? m_host->getUserSettings().getDataDir() : std::wstring();
}

void CFlightRecorderDlg::setDataDir(const std::wstring& path)
{
    if (m_host)
        m_host->getUserSettings().setDataDir(folderWithSeparator(path));
}

std::wstring CFlightRecorderDlg::proposedName(const wchar_t* extension) const
{
    const std::wstring name = m_host ? m_host->getDatasetName() : std::wstring();
    // Without a dataset name the file dialogs get no proposed name.
    return name.empty() ? std::wstring() : name + L"." + extension;
}

void CFlightRecorderDlg::onSaveFrames()
{
    const std::wstring folder = dataDir();
    const std::wstring name = proposedName(L"sb");
    CFileDialog dialog(FALSE, L"sb", name.empty() ? nullptr : name.c_str(),
                       OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, storyboardFilter,
                       fileDialogParent());
    // The pointer goes into folder, which lives until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() == IDOK)
        saveStoryboardTo(dialog.GetPathName().GetStdString());
}

void CFlightRecorderDlg::saveStoryboardTo(const std::wstring& path)
{
    setDataDir(path);
    // A copy carries the file name, so m_data keeps its own.
    FlightRecorderData record = m_data;
    record.fileName = path;
    sendCommand(SaveStoryboard, record);
}

void CFlightRecorderDlg::onLoadFrames()
{
    // Confirmation is asked only when the record already holds key frames.
    if (m_data.nrKeyFrames > 0 && !confirmLoadFrames())
        return;
    const std::wstring folder = dataDir();
    CFileDialog dialog(TRUE, L"sb", nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, storyboardFilter,
                       fileDialogParent());
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() == IDOK)
        loadStoryboardFrom(dialog.GetPathName().GetStdString());
}

void CFlightRecorderDlg::loadStoryboardFrom(const std::wstring& path)
{
    setDataDir(path);
    FlightRecorderData record = m_data;
    record.fileName = path;
    sendCommand(LoadStoryboard, record);
}

bool CFlightRecorderDlg::confirmLoadFrames()
{
    return confirmLoad(m_hWnd, IDS_LOAD_FRAMES_CONFIRM, dontAskAgain());
}

int CFlightRecorderDlg::movieTypeOf(int filterIndex, int force32bitCodec)
{
    // The index is the 1-based filter chosen in the save dialog. Filter 1 is AVI, through the
    // external encoder when the 32-bit codec is forced.
    switch (filterIndex) {
    case 1:
        return force32bitCodec != 0 ? AviExternalEncoder : Avi;
    case 2:
        return BmpSeries;
    case 3:
        return JpgSeries;
    case 4:
        return PngSeries;
    default:
        throw std::logic_error("CFlightRecorderDlg::OnBnClickedBtnCreateMovie() : unexpected filter index.");
    }
}

void CFlightRecorderDlg::OnBnClickedBtnCreateMovie()
{
    const std::wstring folder = dataDir();
    const std::wstring name = proposedName(L"avi");
    CSaveMovieFileDlg dialog(L"avi", name.empty() ? nullptr : name.c_str(), 0, movieFilter, this);
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK)
        return;
    // A filter index of 0 (custom filter) is treated as 1, AVI.
    createMovieAs(dialog.GetPathName().GetStdString(), static_cast<int>(std::max<DWORD>(dialog.m_ofn.nFilterIndex, 1)),
                  dialog.m_force32bitCodec);
}

void CFlightRecorderDlg::createMovieAs(const std::wstring& path, int filterIndex, int force32bitCodec)
{
    setDataDir(path);
    FlightRecorderData record = m_data;
    record.fileName = path;
    // This can throw before the busy state changes, so the dialog then stays idle.
    record.movieType = movieTypeOf(filterIndex, force32bitCodec);
    const HWND focus = ::GetFocus();
    // Remembered before every control is disabled, and only when it is inside this dialog, for
    // giveKeysBackAfterMovie.
    m_focusBeforeMovie = focus && ::IsChild(m_hWnd, focus) ? focus : nullptr;
    // Stop is not enabled for a movie, only for playing.
    m_busyState = makingMovie;
    updateEnabling();
    sendCommand(CreateMovie, record);
}

// Only the transport buttons have tips: the string of the control's id.
BOOL CFlightRecorderDlg::onToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    UINT_PTR id = header->idFrom;
    if (info->uFlags & TTF_IDISHWND)
        id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    const std::optional<std::wstring> text = platform::loadResourceString(static_cast<UINT>(id));
    if (!text)
        return FALSE;
    const std::wstring tip = text->substr(0, kMaxToolTip);
    std::wcsncpy(info->szText, tip.c_str(), std::size(info->szText) - 1);
    // Terminates the tip even when the copy filled the whole buffer.
    info->szText[std::size(info->szText) - 1] = L'\0';
    info->lpszText = info->szText;
    *result = 0;
    return TRUE;
}

bool CFlightRecorderDlg::isControlEnabled(UINT id) const
{
    const bool idle = m_busyState == CFlightRecorderDlg::idle;
    const int keyFrames = m_data.nrKeyFrames;
    switch (id) {
    case IDC_ADD:
    case IDC_LOAD_FRAMES:
    case IDC_LOOP:
    case IDC_INTERPOL_FRAMES:
    case IDC_SMOOTH:
    case IDC_HIDE_CLIPPING_BOX:
    case IDC_HIDE_CUTTING_SHAPE:
    case IDC_FADE_IN:
    case IDC_FADE_OUT:
        // These need only an idle recorder.
        return idle;
    case IDC_REPLACE:
    case IDC_DELETE:
    case IDC_CLEAR_ALL:
    case IDC_SAVE_FRAMES:
        return keyFrames >= 1 && idle;
    case IDC_PREVIOUS:
    case IDC_CYCLE_BACKWARD:
    case IDC_PLAY:
    case IDC_CYCLE_FORWARD:
    case IDC_NEXT:
    case IDC_SLIDER:
    case IDC_SAVE_MOVIE:
        // Moving between key frames, playing and making a movie all need at least two key frames.
        return keyFrames >= 2 && idle;
    case IDC_STOP:
        return m_busyState == playing;
    case IDC_FADE_IN_FRAMES:
    case IDC_FADE_IN_FROM_COLOR:
        return m_data.fadeIn != 0 && idle;
    case IDC_FADE_IN_LABEL:
        // Labels follow the fade flag even while busy.
        return m_data.fadeIn != 0;
    case IDC_FADE_IN_COLOR:
        return m_data.fadeIn != 0 && m_data.fadeInFromColor != 0 && idle;
    case IDC_FADE_OUT_FRAMES:
    case IDC_FADE_OUT_TO_COLOR:
        return m_data.fadeOut != 0 && idle;
    case IDC_FADE_OUT_LABEL:
        return m_data.fadeOut != 0;
    case IDC_FADE_OUT_COLOR:
        return m_data.fadeOut != 0 && m_data.fadeOutToColor != 0 && idle;
    default:
        // Other controls in the update ranges, such as the frame-count displays, stay enabled.
        return true;
    }
}

void CFlightRecorderDlg::onUpdateControl(CCmdUI* cmdUI)
{
    cmdUI->Enable(isControlEnabled(cmdUI->m_nID));
}
