#pragma once
// The modeless tool window " Flight Recorder": the key frames of the
// storyboard (add, replace, delete, clear, load and save), the in-between
// and fade frames of the animation, the transport buttons with the
// key-frame slider, the playback options and Save movie.
//
// It never changes the recorder itself. It keeps a copy of the recorder's
// data part, binds its controls to the copy and sends the copy with a
// command through its host; the recorder answers with events, which
// refresh the copy. Whenever the window is shown it asks the recorder for
// its state first, so that a copy gone stale while the window was hidden
// (a reset by a dataset load sends nothing then) is never sent back.
//
// While a cycle or playback runs only Stop is enabled; while a movie is
// made nothing is, and the window cannot be closed.

#include "CColorStatic.h"
#include "CDialog.h"
#include "CPersistWnd.h"
#include "ControlClasses.h"
#include "FlightRecorderData.h"

#include <string>

class CCmdUI;
class FlightRecorderDlgHost;

class CFlightRecorderDlg : public CDialog, public CPersistWnd<&flightRecPersistKey, 0, 0, 0> {
public:
    static constexpr UINT templateId = 152;
    // The one filter list of the movie dialog, in the order of movieTypeOf.
    static constexpr const wchar_t* movieFilter =
        L"AVI files (.avi)|*.avi|BMP files (.bmp)|*.bmp|JPG files (.jpg)|*.jpg|PNG files (.png)|*.png||";
    static constexpr const wchar_t* storyboardFilter =
        L"Flight Recorder Storyboard (*.sb)|*.sb|All Files (*.*)|*.*||";

    enum BusyState { idle = 0, playing = 1, makingMovie = 2 };
    // The largest number the three number fields take.
    static constexpr int maxFrames = 999;

    explicit CFlightRecorderDlg(CWnd* parent = nullptr);

    // Creates the hidden window; the host must be set first.
    BOOL create(CWnd* parent);
    void setHost(FlightRecorderDlgHost* host) { m_host = host; }

    // An event of the recorder, with the recorder's data part.
    void onFlightRecorderEvent(int event, const FlightRecorderData& recorder);
    void sendCommand(int command, const FlightRecorderData& record);

    const FlightRecorderData& getData() const { return m_data; }
    int getBusyState() const { return m_busyState; }
    int getTotalFrames() const { return m_totalFrames; }

    // The steps once the user chose a file: the chosen folder becomes the
    // data folder, then the command goes with the path.
    void saveStoryboardTo(const std::wstring& path);
    void loadStoryboardFrom(const std::wstring& path);
    // filterIndex is the movie dialog's, from 1; std::logic_error for one
    // outside the four filters.
    void createMovieAs(const std::wstring& path, int filterIndex, int force32bitCodec);
    static int movieTypeOf(int filterIndex, int force32bitCodec);

    // The question before a load replaces the key frames; with its "Don't
    // show again" flag set the answer is yes without a question.
    bool confirmLoadFrames();
    static bool& dontAskAgain();

    // The number a field's text stands for, clamped to 0..maxFrames; false
    // when the text is not a whole int (empty, signs alone, other
    // characters, or too large for an int).
    static bool parseFrames(const std::wstring& text, int& frames);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Enter does nothing; Esc hides the window as its close box does.
    void OnOK() override {}
    void OnCancel() override;

    void OnShowWindow(BOOL show, UINT status);
    void OnClose();
    void OnDestroy();
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    BOOL onToolTipText(UINT id, NMHDR* header, LRESULT* result);

    void onAdd();
    void onReplace();
    void onDelete();
    void onClearAll();
    void onPrevious();
    void onNext();
    void onCycleBackward();
    void onCycleForward();
    void onPlay();
    void onStop();
    void onLoop();
    void onOption();
    void onInterpolFramesChange();
    void onFadeInFramesChange();
    void onFadeOutFramesChange();
    void onFadeInColor();
    void onFadeOutColor();
    void onSaveFrames();
    void onLoadFrames();
    void OnBnClickedBtnCreateMovie();

    void onUpdateControl(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()

private:
    void startRun(int command);
    void onFramesChange(CString& text, int& frames, bool interpolation);
    // Moves the copy into the controls without their change handlers
    // answering.
    void showData();
    void updateEnabling();
    void giveKeysBackAfterMovie();
    // The total, the number texts, the slider and the swatches from the copy.
    void showNumbers();
    void showKeyFrameSlider();
    void setTransportIcons();
    void pumpMessages();
    bool isControlEnabled(UINT id) const;
    CWnd* fileDialogParent() const;
    std::wstring proposedName(const wchar_t* extension) const;
    std::wstring dataDir() const;
    void setDataDir(const std::wstring& path);

    FlightRecorderDlgHost* m_host = nullptr;
    FlightRecorderData m_data;
    CSliderCtrl m_slider;
    CString m_interpolFramesText;
    CString m_fadeInFramesText;
    CString m_fadeOutFramesText;
    CColorStatic m_fadeInSwatch;
    CColorStatic m_fadeOutSwatch;
    int m_totalFrames = 0;
    int m_busyState = idle;
    // The control that had the keys when a movie began: its button is
    // disabled while the movie is made, and gets the keys back after.
    HWND m_focusBeforeMovie = nullptr;
    bool m_showingData = false;
};
