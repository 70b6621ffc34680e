// The flight recorder's window in the running program: the frame makes it
// hidden and shows it with its command; its controls send the recorder's
// commands with the window's copy of the recorder's data, which the
// recorder's events bring up to date; its controls are enabled by the key
// frames and by what runs. A small stand-in plays the recorder, except in
// the last test, which drives the program's own.

#include "CCmdUI.h"
#include "CFlightRecorderDlg.h"
#include "ColorDialog.h"
#include "CMainFrame.h"
#include "CVolRenderApp.h"
#include "CommandIds.h"
#include "FlightRecorder.h"
#include "FlightRecorderDlgHost.h"
#include "GlScene.h"
#include "MessageBoxCapture.h"
#include "RunningApp.h"
#include "UserSettings.h"
#include "XMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Dlg = CFlightRecorderDlg;

// The recorder as far as the window sees it: it answers Notify with its
// state, takes the settings of command 0 and records every command.
class RecorderStandIn : public FlightRecorderDlgHost {
public:
    explicit RecorderStandIn(CMainFrame& frame) : m_frame(frame) {}

    void sendFlightRecorderCommand(int command, const FlightRecorderData& record) override
    {
        sent.emplace_back(command, record);
        if (command == Notify)
            m_frame.notifyFlightRecorderDlg(StateChanged, model);
        else if (command == ApplySettings)
            model = record;
    }
    std::wstring getDatasetName() const override { return L"bone"; }
    UserSettings& getUserSettings() override { return theVolRenderApp().getUserSettings(); }

    // The recorder's key frames change; with tell the window hears of it.
    void setKeyFrames(int current, int count, bool tell = true)
    {
        model.currentKeyFrame = current;
        model.nrKeyFrames = count;
        if (tell)
            m_frame.notifyFlightRecorderDlg(StateChanged, model);
    }
    std::vector<int> commands() const
    {
        std::vector<int> codes;
        for (const auto& s : sent)
            codes.push_back(s.first);
        return codes;
    }
    const FlightRecorderData& last() const { return sent.back().second; }

    FlightRecorderData model;
    std::vector<std::pair<int, FlightRecorderData>> sent;

private:
    CMainFrame& m_frame;
};

class CommandState : public CCmdUI {
public:
    explicit CommandState(UINT id) { m_nID = id; }
    void Enable(BOOL on) override
    {
        enabled = on != FALSE;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check) override { checked = check != 0; }
    bool enabled = false;
    bool checked = false;
};

class FlightRecorderDlgTest : public dravo::test::RunningApp {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startApp());
        pump();
        m_recorder = std::make_unique<RecorderStandIn>(*m_frame);
        dlg().setHost(m_recorder.get());
    }
    void TearDown() override
    {
        platform::setColorDialogHandler({});
        Dlg::dontAskAgain() = false;
        if (m_frame)
            dlg().setHost(nullptr);
        stopApp();
    }

    Dlg& dlg() { return m_frame->getFlightRecorderDlg(); }
    RecorderStandIn& recorder() { return *m_recorder; }

    void show()
    {
        if (!dlg().IsWindowVisible())
            m_frame->SendMessage(WM_COMMAND, ID_FLIGHT_RECORDER, 0);
        ASSERT_TRUE(dlg().IsWindowVisible());
    }
    CommandState commandState()
    {
        CommandState state(ID_FLIGHT_RECORDER);
        state.DoUpdate(m_frame, TRUE);
        return state;
    }
    HWND item(UINT id) { return ::GetDlgItem(dlg().m_hWnd, static_cast<int>(id)); }
    bool enabled(UINT id) { return ::IsWindowEnabled(item(id)) != FALSE; }
    std::wstring text(UINT id)
    {
        CString value;
        dlg().GetDlgItemText(static_cast<int>(id), value);
        return value.GetStdString();
    }
    void click(UINT id, UINT code = BN_CLICKED)
    {
        dlg().SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(item(id)));
    }
    void check(UINT id, bool on)
    {
        ::SendMessageW(item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        click(id);
    }
    // Typed text: the edit's own change notice reaches the window.
    void type(UINT id, const wchar_t* typed) { ::SetWindowTextW(item(id), typed); click(id, EN_CHANGE); }
    int sliderPos() { return static_cast<int>(::SendMessageW(item(1083), TBM_GETPOS, 0, 0)); }
    int sliderMax() { return static_cast<int>(::SendMessageW(item(1083), TBM_GETRANGEMAX, 0, 0)); }

    std::unique_ptr<RecorderStandIn> m_recorder;
};

TEST_F(FlightRecorderDlgTest, ItsCommandShowsAndHidesTheWindowMadeAtStartUp)
{
    ASSERT_NE(dlg().GetSafeHwnd(), nullptr);
    EXPECT_FALSE(dlg().IsWindowVisible());
    EXPECT_FALSE(m_frame->isFlightRecorderDlgVisible());
    EXPECT_TRUE(commandState().enabled);
    EXPECT_FALSE(commandState().checked);

    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_TRUE(m_frame->isFlightRecorderDlgVisible());
    EXPECT_TRUE(commandState().checked);
    CString caption;
    dlg().GetWindowText(caption);
    EXPECT_EQ(caption, CString(L" Flight Recorder"));

    m_frame->SendMessage(WM_COMMAND, ID_FLIGHT_RECORDER, 0);
    EXPECT_FALSE(dlg().IsWindowVisible());
    EXPECT_FALSE(commandState().checked);

    // The recorder's events reach the window while it is hidden too.
    recorder().setKeyFrames(2, 3);
    EXPECT_EQ(dlg().getData().nrKeyFrames, 3);
    EXPECT_EQ(text(1087), L"3");
}

// With no key frames only adding and loading, the numbers and the options
// can be used; one key frame adds replace, delete, clear and save; two the
// transport, the slider and Save movie. A run leaves only Stop, a movie
// nothing; the fade controls follow their boxes.
TEST_F(FlightRecorderDlgTest, ControlsAreEnabledByTheKeyFramesAndWhatRuns)
{
    ASSERT_NO_FATAL_FAILURE(show());
    const std::vector<UINT> always = {1084, 1100, 1089, 1205, 1155, 1156, 1091, 1096};
    const std::vector<UINT> withOne = {1196, 1085, 1086, 1099};
    const std::vector<UINT> withTwo = {1078, 1079, 1080, 1081, 1082, 1083, 1109};
    auto expectGroup = [&](const std::vector<UINT>& ids, bool on, const char* what) {
        for (UINT id : ids)
            EXPECT_EQ(enabled(id), on) << what << " " << id;
    };
    for (int count : {0, 1, 2, 5}) {
        SCOPED_TRACE(count);
        recorder().setKeyFrames(count == 0 ? 0 : 1, count);
        expectGroup(always, true, "idle");
        expectGroup(withOne, count >= 1, "idle");
        expectGroup(withTwo, count >= 2, "idle");
        EXPECT_FALSE(enabled(1122));
    }

    click(1080);
    EXPECT_EQ(dlg().getBusyState(), Dlg::playing);
    EXPECT_EQ(recorder().commands().back(), Play);
    expectGroup(always, false, "playing");
    expectGroup(withTwo, false, "playing");
    EXPECT_TRUE(enabled(1122));
    click(1122);
    EXPECT_EQ(recorder().commands().back(), Stop);
    m_frame->notifyFlightRecorderDlg(PlaybackEnded, recorder().model);
    EXPECT_EQ(dlg().getBusyState(), Dlg::idle);
    expectGroup(withTwo, true, "after playback");

    dlg().createMovieAs(L"/tmp/movie.avi", 2, 0);
    EXPECT_EQ(dlg().getBusyState(), Dlg::makingMovie);
    expectGroup(always, false, "movie");
    EXPECT_FALSE(enabled(1122));
    // Neither the close box nor Esc takes the window away meanwhile.
    dlg().SendMessage(WM_CLOSE);
    dlg().SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(dlg().IsWindowVisible());
    m_frame->notifyFlightRecorderDlg(MovieEnded, recorder().model);
    EXPECT_EQ(dlg().getBusyState(), Dlg::idle);
    dlg().SendMessage(WM_CLOSE);
    EXPECT_FALSE(dlg().IsWindowVisible());

    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_FALSE(enabled(1092));
    EXPECT_FALSE(enabled(1093));
    check(1091, true);
    EXPECT_TRUE(enabled(1092));
    EXPECT_TRUE(enabled(1093));
    EXPECT_TRUE(enabled(1104));
    EXPECT_FALSE(enabled(1120));
    check(1104, true);
    EXPECT_TRUE(enabled(1120));
    check(1096, true);
    check(1105, true);
    EXPECT_TRUE(enabled(1121));
    EXPECT_EQ(recorder().model.fadeIn, 1);
    EXPECT_EQ(recorder().model.fadeOutToColor, 1);
}

// Save movie has the keys when the movie begins; while the movie is made
// every button is disabled and the keys go nowhere; once it has ended the
// active recorder gives them back to Save movie, so that the space bar
// presses it again. A recorder that is not the active window takes nothing.
TEST_F(FlightRecorderDlgTest, SaveMovieHasTheKeysAgainAfterTheMovie)
{
    ASSERT_NO_FATAL_FAILURE(show());
    recorder().setKeyFrames(1, 2);
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "another window active");
        ::SetActiveWindow(dlg().m_hWnd);
        dlg().GotoDlgCtrl(CWnd::FromHandle(item(1109)));
        ASSERT_EQ(::GetFocus(), item(1109));
        dlg().createMovieAs(L"/tmp/movie.avi", 1, 0);
        EXPECT_NE(::GetFocus(), item(1109));
        if (!active)
            ::SetActiveWindow(m_frame->m_hWnd);
        const HWND focusBefore = ::GetFocus();
        m_frame->notifyFlightRecorderDlg(MovieEnded, recorder().model);
        EXPECT_EQ(::GetFocus(), active ? item(1109) : focusBefore);
        EXPECT_EQ(::GetActiveWindow(), active ? dlg().m_hWnd : m_frame->m_hWnd);
    }
}

TEST_F(FlightRecorderDlgTest, ButtonsSendTheirCommandsWithTheWindowsCopy)
{
    ASSERT_NO_FATAL_FAILURE(show());
    recorder().setKeyFrames(2, 3);
    const std::pair<UINT, int> buttons[] = {{1084, AddKeyFrame},      {1196, ReplaceKeyFrame},
                                            {1085, DeleteKeyFrame},   {1086, ClearAll},
                                            {1078, PreviousKeyFrame}, {1082, NextKeyFrame},
                                            {1079, CycleBackward},    {1081, CycleForward}};
    for (const auto& [id, command] : buttons) {
        click(id);
        EXPECT_EQ(recorder().commands().back(), command) << id;
        EXPECT_EQ(recorder().last().currentKeyFrame, 2) << id;
        EXPECT_EQ(recorder().last().nrKeyFrames, 3) << id;
        m_frame->notifyFlightRecorderDlg(PlaybackEnded, recorder().model);
    }

    // The options go with command 0 as ticked.
    const std::pair<UINT, int FlightRecorderData::*> options[] = {{1205, &FlightRecorderData::smoothAnimation},
                                                                  {1155, &FlightRecorderData::suppressClippingBox},
                                                                  {1156, &FlightRecorderData::suppressCuttingShape},
                                                                  {1090, &FlightRecorderData::loop}};
    for (const auto& [id, field] : options) {
        const int before = dlg().getData().*field;
        check(id, before == 0);
        EXPECT_EQ(recorder().commands().back(), ApplySettings) << id;
        EXPECT_EQ(recorder().last().*field, before == 0 ? 1 : 0) << id;
    }

    // The slider goes to a key frame at once.
    ASSERT_EQ(sliderMax(), 3);
    ::SendMessageW(item(1083), TBM_SETPOS, TRUE, 3);
    dlg().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), reinterpret_cast<LPARAM>(item(1083)));
    EXPECT_EQ(recorder().commands().back(), GoToKeyFrame);
    EXPECT_EQ(recorder().last().currentKeyFrame, 3);
    EXPECT_EQ(text(1074), L"3");
}

// The three number fields keep 0..999; a text that is no number brings the
// last one back. Interpolation also sets the total of frames.
TEST_F(FlightRecorderDlgTest, NumberFieldsClampAndRestore)
{
    ASSERT_NO_FATAL_FAILURE(show());
    recorder().setKeyFrames(1, 4);
    EXPECT_EQ(text(1089), L"2");
    EXPECT_EQ(text(1095), L"10");
    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;
        int total;
    };
    const Case cases[] = {{L"1500", L"999", 3 * 1000 + 1},
                          {L"7", L"7", 3 * 8 + 1},
                          {L"", L"7", 3 * 8 + 1},
                          {L"-5", L"0", 4},
                          {L"99999999999", L"0", 4},
                          {L"12a", L"0", 4},
                          {L"0012", L"12", 3 * 13 + 1}};
    for (const Case& c : cases) {
        type(1089, c.typed);
        EXPECT_EQ(text(1089), c.shown) << c.typed;
        EXPECT_EQ(text(1095), std::to_wstring(c.total)) << c.typed;
        EXPECT_EQ(recorder().commands().back(), ApplySettings) << c.typed;
        EXPECT_EQ(std::to_wstring(recorder().last().nrInterpolFrames), c.shown) << c.typed;
    }
    type(1092, L"1000");
    EXPECT_EQ(recorder().last().nrFramesFadeIn, 999);
    type(1098, L"");
    EXPECT_EQ(text(1098), L"5");
    EXPECT_EQ(recorder().last().nrFramesFadeOut, 5);

    // Without key frames there is no animation at all.
    recorder().setKeyFrames(0, 0);
    EXPECT_EQ(text(1095), L"0");
}

// A reset while the window is hidden tells it nothing; when it is shown
// again it takes the recorder's state first, so its next command does not
// bring back key frames the recorder no longer has.
TEST_F(FlightRecorderDlgTest, AWindowShownAgainNeverSendsAStaleCopy)
{
    ASSERT_NO_FATAL_FAILURE(show());
    recorder().setKeyFrames(3, 3);
    m_frame->SendMessage(WM_COMMAND, ID_FLIGHT_RECORDER, 0);
    ASSERT_FALSE(dlg().IsWindowVisible());
    recorder().setKeyFrames(0, 0, false);

    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_EQ(text(1087), L"0");
    EXPECT_FALSE(enabled(1085));
    check(1155, true);
    EXPECT_EQ(recorder().commands().back(), ApplySettings);
    EXPECT_EQ(recorder().last().nrKeyFrames, 0);
    EXPECT_EQ(recorder().last().currentKeyFrame, 0);
}

// Playback moves the slider over the frames; the next state shows key
// frames again.
TEST_F(FlightRecorderDlgTest, ProgressMovesTheSliderOverAllFrames)
{
    ASSERT_NO_FATAL_FAILURE(show());
    recorder().setKeyFrames(1, 3);
    ASSERT_EQ(dlg().getTotalFrames(), 7);
    FlightRecorderData progress = recorder().model;
    progress.progress = 0.5f;
    progress.nrKeyFrames = 99;  // only the progress is taken
    m_frame->notifyFlightRecorderDlg(ProgressChanged, progress);
    EXPECT_EQ(sliderMax(), 7);
    EXPECT_EQ(sliderPos(), 4);
    EXPECT_EQ(dlg().getData().nrKeyFrames, 3);
    recorder().setKeyFrames(2, 3);
    EXPECT_EQ(sliderMax(), 3);
    EXPECT_EQ(sliderPos(), 2);
}

TEST_F(FlightRecorderDlgTest, SwatchesSendTheChosenColourAndCancelSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(show());
    check(1091, true);
    check(1104, true);
    platform::setColorDialogHandler([](CHOOSECOLORW& cc) {
        cc.rgbResult = RGB(10, 20, 30);
        return TRUE;
    });
    click(1120, STN_CLICKED);
    EXPECT_EQ(recorder().commands().back(), ApplySettings);
    EXPECT_EQ(recorder().last().colorFadeIn, RGB(10, 20, 30));
    click(1121, STN_CLICKED);
    EXPECT_EQ(recorder().last().colorFadeOut, RGB(10, 20, 30));

    platform::setColorDialogHandler([](CHOOSECOLORW&) { return FALSE; });
    const std::size_t sent = recorder().sent.size();
    click(1120, STN_CLICKED);
    EXPECT_EQ(recorder().sent.size(), sent);
}

TEST_F(FlightRecorderDlgTest, StoryboardsAndMoviesGoWithTheirPathsAndTheFolderIsKept)
{
    ASSERT_NO_FATAL_FAILURE(show());
    recorder().setKeyFrames(1, 2);
    dlg().saveStoryboardTo(L"/data/runs/bone.sb");
    EXPECT_EQ(recorder().commands().back(), SaveStoryboard);
    EXPECT_EQ(recorder().last().fileName, L"/data/runs/bone.sb");
    EXPECT_EQ(m_app->getUserSettings().getDataDir(), L"/data/runs/");

    dlg().loadStoryboardFrom(L"/data/other/a.sb");
    EXPECT_EQ(recorder().commands().back(), LoadStoryboard);
    EXPECT_EQ(recorder().last().fileName, L"/data/other/a.sb");
    EXPECT_EQ(m_app->getUserSettings().getDataDir(), L"/data/other/");

    dlg().createMovieAs(L"/data/movies/bone.avi", 1, 1);
    EXPECT_EQ(recorder().commands().back(), CreateMovie);
    EXPECT_EQ(recorder().last().fileName, L"/data/movies/bone.avi");
    EXPECT_EQ(recorder().last().movieType, AviExternalEncoder);
    EXPECT_EQ(m_app->getUserSettings().getDataDir(), L"/data/movies/");
}

TEST(FlightRecorderMovieType, TheFilterAndTheEncoderOptionChooseTheKind)
{
    struct Case {
        int filter;
        int force;
        int type;
    };
    const Case cases[] = {{1, 0, Avi}, {1, 1, AviExternalEncoder}, {2, 1, BmpSeries}, {3, 0, JpgSeries}, {4, 1, PngSeries}};
    for (const Case& c : cases)
        EXPECT_EQ(Dlg::movieTypeOf(c.filter, c.force), c.type) << c.filter << " " << c.force;
    EXPECT_THROW(Dlg::movieTypeOf(0, 0), std::logic_error);
    EXPECT_THROW(Dlg::movieTypeOf(5, 0), std::logic_error);
}

// The question before a load replaces key frames: only a Yes with the box
// ticked stops it for the rest of the run; a ticked No must not turn every
// later load into a silent Yes.
TEST_F(FlightRecorderDlgTest, OnlyATickedYesStopsTheLoadQuestion)
{
    ASSERT_NO_FATAL_FAILURE(show());
    struct Case {
        int answer;
        bool proceed;
        bool stopsAsking;
    };
    const Case cases[] = {{IDYES, true, false},
                          {IDNO, false, false},
                          {IDNO | XMB_CHECK_DONT_SHOW, false, false},
                          {IDYES | XMB_CHECK_DONT_SHOW, true, true}};
    for (const Case& c : cases) {
        platform::MessageBoxCapture boxes;
        boxes.answerNext(c.answer);
        EXPECT_EQ(dlg().confirmLoadFrames(), c.proceed) << c.answer;
        EXPECT_EQ(Dlg::dontAskAgain(), c.stopsAsking) << c.answer;
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, L"Dravo");
        EXPECT_EQ(boxes.shown()[0].text.rfind(L"Loading a set of key frames from file will erase", 0), 0u);
    }
    platform::MessageBoxCapture boxes;
    EXPECT_TRUE(dlg().confirmLoadFrames());
    EXPECT_TRUE(boxes.shown().empty());
}

// The window on the program's own recorder: its buttons, ticks and slider
// change the recorder's key frames, its options and the scene shown.
class FlightRecorderDlgOnRecorderTest : public dravo::test::RunningApp {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startApp());
        m_boxes = std::make_unique<platform::MessageBoxCapture>();
        pump();
    }
    void TearDown() override
    {
        if (m_boxes) {
            EXPECT_TRUE(m_boxes->shown().empty());
        }
        m_boxes.reset();
        stopApp();
    }

    Dlg& dlg() { return m_frame->getFlightRecorderDlg(); }
    FlightRecorder& recorder() { return m_app->getFlightRecorder(); }
    HWND item(UINT id) { return ::GetDlgItem(dlg().m_hWnd, static_cast<int>(id)); }
    void click(UINT id) { dlg().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(item(id))); }
    float shownX() { return m_app->getScene().getVolume().getTranslation().x; }
    // The volume at x = the count of key frames with the new one, then Add.
    void addKeyFrame()
    {
        m_app->getScene().getVolume().setTranslation(CglXYZ<float>(static_cast<float>(recorder().nrKeyFrames + 1), 0, 0));
        click(1084);
    }

    std::unique_ptr<platform::MessageBoxCapture> m_boxes;
};

TEST_F(FlightRecorderDlgOnRecorderTest, TheWindowDrivesTheProgramsRecorder)
{
    m_frame->SendMessage(WM_COMMAND, ID_FLIGHT_RECORDER, 0);
    ASSERT_TRUE(dlg().IsWindowVisible());
    for (int k = 0; k < 3; ++k)
        addKeyFrame();
    EXPECT_EQ(recorder().nrKeyFrames, 3);
    EXPECT_EQ(recorder().currentKeyFrame, 3);
    EXPECT_EQ(::SendMessageW(item(1083), TBM_GETRANGEMAX, 0, 0), 3);

    click(1078); // previous
    EXPECT_EQ(recorder().currentKeyFrame, 2);
    EXPECT_EQ(shownX(), 2.0f);

    // A tick sends the window's copy: the key frames it holds stay as they are.
    ::SendMessageW(item(1090), BM_SETCHECK, BST_CHECKED, 0);
    click(1090);
    EXPECT_EQ(recorder().loop, 1);
    EXPECT_EQ(recorder().nrKeyFrames, 3);
    EXPECT_EQ(recorder().currentKeyFrame, 2);

    ::SendMessageW(item(1083), TBM_SETPOS, TRUE, 1);
    dlg().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1), reinterpret_cast<LPARAM>(item(1083)));
    EXPECT_EQ(recorder().currentKeyFrame, 1);
    EXPECT_EQ(shownX(), 1.0f);

    click(1085); // delete the first
    EXPECT_EQ(recorder().nrKeyFrames, 2);
    EXPECT_EQ(recorder().getStoryboard()[1].glScene.getVolume().getTranslation().x, 2.0f);
    EXPECT_EQ(::SendMessageW(item(1083), TBM_GETRANGEMAX, 0, 0), 2);
}

} // namespace
