// The status-bar progress of long jobs and its chained progress dialog,
// in a frame with a document, a view and a status bar of three panes.

#include "CDocTemplate.h"
#include "Clock.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CPaneProgress.h"
#include "CStatusBar.h"
#include "CView.h"
#include "CWinApp.h"
#include "IconApi.h"
#include "InputTranslation.h"
#include "MessageRecorder.h"
#include "Resources.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// The document template's string resource ID, registered in SetUp.
constexpr UINT kDocResource = 950;
// The message that the progress sends the frame to ask for a title update; the test of deletion
// expects it exactly once.
constexpr UINT kUpdateTitle = WM_USER + 0x0A;
constexpr UINT kDialogType = 5;

// Dynamic creation lets the single-document template create the document, frame and view.
class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(TestView, CView)

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
public:
    // Each title update, and whether the frame was enabled then.
    static inline std::vector<bool> titleUpdates;
    // How often the document's title was written into the caption.
    static inline int titleWrites = 0;
    // Counts caption writes, so that a test can bound how often the title is rewritten.
    void OnUpdateFrameTitle(BOOL addToTitle) override {
        ++titleWrites;
        CFrameWnd::OnUpdateFrameTitle(addToTitle);
    }

protected:
    // Records whether the frame was enabled when the request arrived.
    LRESULT onUpdateTitle(WPARAM, LPARAM) {
        titleUpdates.push_back(IsWindowEnabled() != FALSE);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_MESSAGE(kUpdateTitle, onUpdateTitle)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp(L"ProgressTest") {}
};

class PaneProgress : public ::testing::Test {
protected:
    // The statics of TestFrame outlive each test, so titleUpdates is cleared here, while tests
    // that count titleWrites reset it themselves.
    void SetUp() override {
        static const platform::ResourceString strings[] = {{kDocResource, L"Progress Test\nDoc"}};
        platform::registerResourceStrings(strings);
        TestFrame::titleUpdates.clear();
        app.AddDocTemplate(new CSingleDocTemplate(kDocResource, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                                  RUNTIME_CLASS(TestView)));
        // Creates the document, frame and view through the template, and makes the frame the main
        // window.
        app.OnFileNew();
        frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(0, 0, 500, 300);
        ASSERT_TRUE(status.Create(frame));
        const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
        ASSERT_TRUE(status.SetIndicators(panes, 3));
        // Pane 1, 120 wide, holds the progress control; pane 2 is 60 wide.
        status.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 120);
        status.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, 60);
        frame->RecalcLayout();
        // "scan" is the title that tests expect to remain when no percentage is shown.
        frame->GetActiveDocument()->SetTitle(L"scan");
    }
    void TearDown() override {
        // The progress goes first, while the frame still exists, so its destructor can clear the
        // pane and enable the frame again.
        progress.reset();
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        uitest::pump();
    }

    // A job's progress as the main frame makes it.
    CPaneProgress& start(const wchar_t* text = L"Loading ") {
        // Per the tests below, the control goes in pane 1 and the text in pane 0.
        progress = std::make_unique<CPaneProgress>(1, 0, text, true);
        return *progress;
    }
    std::wstring pane0() const { return std::wstring(status.GetPaneText(0)); }
    std::wstring docTitle() const { return std::wstring(frame->GetActiveDocument()->GetTitle()); }
    HWND dialog() const { return progress->infoDlg().GetSafeHwnd(); }
    // The dialog's cancel toolbar is its child with ID AFX_IDW_TOOLBAR, and the button is queried
    // through toolbar messages.
    HWND cancelBar() const { return ::GetDlgItem(dialog(), AFX_IDW_TOOLBAR); }
    bool cancelShown() const { return !::SendMessageW(cancelBar(), TB_ISBUTTONHIDDEN, IDCANCEL, 0); }
    bool cancelEnabled() const { return ::SendMessageW(cancelBar(), TB_ISBUTTONENABLED, IDCANCEL, 0) != 0; }

    // Time stands still: the steps come faster than any screen refreshes.
    platform::ManualClock clock;
    TestApp app;
    CFrameWnd* frame = nullptr;
    CStatusBar status;
    std::unique_ptr<CPaneProgress> progress;
};

struct TextCase {
    const char* name;
    int upper;
    std::function<void(CPaneProgress&)> job;
    // Pane 0 after each call of the job, the last one also the title.
    std::vector<std::wstring> panes;
};

// Runs the same test body for each TextCase below.
class PaneProgressTexts : public PaneProgress, public ::testing::WithParamInterface<TextCase> {};

// The job runs once for each expected pane text, and the last text must also be the document title
// and appear in the caption.
TEST_P(PaneProgressTexts, ShowTheJobsTextWithThePercentageInThePaneAndTheCaption) {
    const TextCase& c = GetParam();
    CPaneProgress& p = start();
    p.SetRange(0, c.upper);
    p.SetStep(1);
    std::vector<std::wstring> shown;
    for (std::size_t i = 0; i < c.panes.size(); ++i) {
        c.job(p);
        shown.push_back(pane0());
    }
    EXPECT_EQ(shown, c.panes);
    EXPECT_EQ(docTitle(), c.panes.back());
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_NE(std::wstring(caption).find(c.panes.back()), std::wstring::npos) << std::wstring(caption).c_str();
}

// Traces with (position + 1) * 100 / upper: the first step of 200 gives 1 * 100 / 200 = 0%,
// SetPos(9) of 10 gives 100%, 50 and INT_MAX are held at 100%, and -5 gives 0%.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaneProgressTexts,
    ::testing::Values(
        // The percentage counts the item being worked on: the position
        // before the step, plus one.
        TextCase{"firstOf200", 200, [](CPaneProgress& p) { p.StepIt(); }, {L"Loading 0%"}},
        TextCase{"fourSteps", 4, [](CPaneProgress& p) { p.StepIt(); },
                 {L"Loading 25%", L"Loading 50%", L"Loading 75%", L"Loading 100%"}},
        TextCase{"lastPosition", 10, [](CPaneProgress& p) { p.SetPos(9); }, {L"Loading 100%"}},
        TextCase{"pastTheEnd", 10, [](CPaneProgress& p) { p.SetPos(50); }, {L"Loading 100%"}},
        TextCase{"beforeTheStart", 10, [](CPaneProgress& p) { p.SetPos(-5); }, {L"Loading 0%"}},
        TextCase{"lastInt", 10, [](CPaneProgress& p) { p.SetPos(2147483647); }, {L"Loading 100%"}},
        TextCase{"newText", 4,
                 [](CPaneProgress& p) {
                     // Replaces the prefix; SetPos(1) in 0..4 then gives 2 * 100 / 4 = 50%.
                     p.SetText(L"Building ");
                     p.SetPos(1);
                 },
                 {L"Building 50%"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The control is the status bar's child with ID 1 and covers exactly the rectangle of pane 1,
// while pane 0 gets a stock icon; the frame is disabled and the dialog shown.
TEST_F(PaneProgress, WhileUpItCoversThePaneDisablesTheMainWindowAndMarksTheTextPane) {
    CPaneProgress& p = start();
    CRect paneRect;
    status.GetItemRect(1, &paneRect);
    CWnd* control = status.GetDlgItem(1);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->m_hWnd, p.m_hWnd);
    CRect controlRect;
    control->GetWindowRect(&controlRect);
    status.ScreenToClient(&controlRect);
    EXPECT_TRUE(controlRect == paneRect);
    EXPECT_EQ(status.GetPaneIcon(0), LoadIconW(nullptr, MAKEINTRESOURCEW(140)));
    EXPECT_NE(status.GetPaneIcon(0), nullptr);
    EXPECT_FALSE(frame->IsWindowEnabled());
    EXPECT_TRUE(::IsWindowVisible(dialog()));
    // The control keeps its own step of 10 until a job sets one.
    EXPECT_EQ(p.SetStep(1), 10);
    p.SetRange(0, 4);
    EXPECT_EQ(p.StepIt(), 0);
    EXPECT_EQ(p.SetPos(3), 1);
}

// Time stands still here: four steps come as fast as a load's, and each
// shows its figure at once in the pane, the caption and the dialog.
TEST_F(PaneProgress, EveryStepShowsItsPercentageInThePaneTheCaptionAndTheDialog) {
    CPaneProgress& p = start();
    p.SetRange(0, 4);
    p.SetStep(1);
    for (const std::wstring expected : {L"Loading 25%", L"Loading 50%", L"Loading 75%", L"Loading 100%"}) {
        p.StepIt();
        EXPECT_EQ(pane0(), expected);
        EXPECT_EQ(docTitle(), expected);
        CString caption;
        frame->GetWindowText(caption);
        EXPECT_NE(std::wstring(caption).find(expected), std::wstring::npos) << std::wstring(caption).c_str();
        const wchar_t* dialogText = p.infoDlg().bar().text();
        EXPECT_EQ(std::wstring(dialogText ? dialogText : L"(none)"), expected);
    }
    // The dialog's own bar follows the position as well.
    EXPECT_EQ(p.infoDlg().bar().position(), 4);
}

// A load steps hundreds of times a second: the texts are written when the
// percentage changes, 101 times in a range at most, while the bars follow
// every step. A text that something else wrote over is put back at the
// next step.
TEST_F(PaneProgress, TheTextsAreWrittenOnlyWhenWhatTheyShowChanges) {
    // In 0..1000 the 500th step starts from 499, giving 500 * 100 / 1000 = 50%; the next step
    // still shows 50% but rewrites the overwritten pane; the percentages 0..100 allow at most 101
    // title writes.
    CPaneProgress& p = start();
    p.SetRange(0, 1000);
    p.SetStep(1);
    TestFrame::titleWrites = 0;
    for (int i = 0; i < 500; ++i)
        p.StepIt();
    EXPECT_EQ(pane0(), L"Loading 50%");
    status.SetPaneText(0, L"other");
    p.StepIt();
    EXPECT_EQ(pane0(), L"Loading 50%");
    for (int i = 501; i < 1000; ++i)
        p.StepIt();
    EXPECT_EQ(docTitle(), L"Loading 100%");
    EXPECT_LE(TestFrame::titleWrites, 101);
    EXPECT_EQ(p.GetPos(), 1000);
    EXPECT_EQ(p.infoDlg().bar().position(), 1000);
}

TEST_F(PaneProgress, AnEmptyRangeShowsNoPercentage) {
    // With an upper bound of 0 or below, steps and positions write neither the pane nor the title.
    for (int upper : {0, -3}) {
        CPaneProgress& p = start();
        status.SetPaneText(0, L"idle");
        p.SetRange(0, upper);
        p.StepIt();
        p.SetPos(1);
        EXPECT_EQ(pane0(), L"idle");
        EXPECT_EQ(docTitle(), L"scan");
    }
}

TEST_F(PaneProgress, ANullTextKeepsThePrefixButShowsItAgain) {
    CPaneProgress& p = start();
    status.SetPaneText(0, L"something else");
    frame->GetActiveDocument()->SetTitle(L"scan");
    // A null text keeps the prefix "Loading " and writes it again to the pane and the title, with
    // no percentage before a range is set.
    p.SetText(nullptr);
    EXPECT_EQ(pane0(), L"Loading ");
    EXPECT_EQ(docTitle(), L"Loading ");
}

TEST_F(PaneProgress, ProgressAndTextPaneTheSameShowNoTextAndNoIcon) {
    // With the control and the text both in pane 1, no text, icon or title is written.
    progress = std::make_unique<CPaneProgress>(1, 1, L"Loading ", true);
    status.SetPaneText(1, L"");
    progress->SetRange(0, 4);
    EXPECT_EQ(progress->StepIt(), 0);
    EXPECT_EQ(status.GetPaneIcon(1), nullptr);
    EXPECT_EQ(std::wstring(status.GetPaneText(1)), L"");
    EXPECT_EQ(docTitle(), L"scan");
}

// Deleting the progress clears pane 0 and its icon, destroys the control and the dialog, and
// enables the frame; the title request arrives while the frame is still disabled.
TEST_F(PaneProgress, DeletingItClearsThePaneEnablesTheMainWindowAndAsksForTheTitle) {
    CPaneProgress& p = start();
    p.SetRange(0, 4);
    p.StepIt();
    const HWND control = p.m_hWnd;
    const HWND dlg = dialog();
    EXPECT_TRUE(TestFrame::titleUpdates.empty());
    progress.reset();
    EXPECT_EQ(pane0(), L"");
    EXPECT_EQ(status.GetPaneIcon(0), nullptr);
    EXPECT_FALSE(::IsWindow(control));
    EXPECT_FALSE(::IsWindow(dlg));
    EXPECT_TRUE(frame->IsWindowEnabled());
    // Sent once, before the dialog gave the main window back.
    EXPECT_EQ(TestFrame::titleUpdates, std::vector<bool>{false});
}

// Without a status bar there is no control window, so the calls return 0 and the title stays
// "scan", while the dialog is still made.
TEST_F(PaneProgress, WithoutAStatusBarOnlyTheDialogWorks) {
    status.DestroyWindow();
    CPaneProgress& p = start();
    EXPECT_EQ(p.m_hWnd, nullptr);
    p.SetRange(0, 4);
    EXPECT_EQ(p.SetStep(1), 0);
    EXPECT_EQ(p.StepIt(), 0);
    EXPECT_EQ(p.SetPos(2), 0);
    EXPECT_EQ(docTitle(), L"scan");
    EXPECT_TRUE(::IsWindow(dialog()));
    EXPECT_FALSE(p.IsCancelled());
}

TEST_F(PaneProgress, WhenTheDialogCannotBeMadeTheMainWindowStaysEnabledAndNothingCancels) {
    // The dialog template is replaced with a broken one only while start() runs, then put back, so
    // only this progress fails to make its dialog.
    const auto original = platform::findResourceBlob(kDialogType, 333);
    ASSERT_TRUE(original);
    static const char damaged[] = "DIALOG 0 0 wide high\n";
    platform::registerResourceBlob(kDialogType, 333, std::as_bytes(std::span(damaged, sizeof damaged - 1)));
    CPaneProgress& p = start();
    platform::registerResourceBlob(kDialogType, 333, *original);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(frame->IsWindowEnabled());
    p.SetRange(0, 4);
    p.StepIt();
    EXPECT_EQ(pane0(), L"Loading 25%");
    EXPECT_FALSE(p.IsCancelled());
}

TEST_F(PaneProgress, TheCancelButtonIsHiddenUntilEnabledAndCancelsForGood) {
    CPaneProgress& p = start();
    ASSERT_TRUE(::IsWindow(cancelBar()));
    EXPECT_FALSE(cancelShown());
    p.enableCancel(true);
    ASSERT_TRUE(cancelShown());
    EXPECT_FALSE(p.IsCancelled());

    CRect button;
    const auto index = ::SendMessageW(cancelBar(), TB_COMMANDTOINDEX, IDCANCEL, 0);
    ::SendMessageW(cancelBar(), TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
    CPoint centre = button.CenterPoint();
    ::ClientToScreen(cancelBar(), &centre);
    // A real move, press and release on the button, going through the dialog's own input handling.
    platform::mouseInput(centre, platform::MouseAction::Move, platform::MouseButton::None);
    platform::mouseInput(centre, platform::MouseAction::Press, platform::MouseButton::Left);
    platform::mouseInput(centre, platform::MouseAction::Release, platform::MouseButton::Left);

    // Once cancelled, the button is disabled and IsCancelled stays true through later steps.
    EXPECT_TRUE(p.IsCancelled());
    EXPECT_FALSE(cancelEnabled());
    // The dialog stays up for the rest of the job, and so does the answer.
    EXPECT_TRUE(::IsWindowVisible(dialog()));
    p.StepIt();
    EXPECT_TRUE(p.IsCancelled());
}

TEST_F(PaneProgress, EscCancelsEvenWithTheButtonHiddenAndEnterDoesNothing) {
    CPaneProgress& p = start();
    ASSERT_FALSE(cancelShown());
    ::PostMessageW(dialog(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(p.IsCancelled());
    EXPECT_TRUE(::IsWindowVisible(dialog()));
    ::PostMessageW(dialog(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(p.IsCancelled());
    EXPECT_TRUE(::IsWindowVisible(dialog()));
}

// The recorder sees only what the pump dispatches: the timer message is dropped, WM_APP is
// dispatched, and SetText pumps the same way.
TEST_F(PaneProgress, TheDialogsPumpDropsTimerMessagesAndDispatchesTheRest) {
    CPaneProgress& p = start();
    progresstest::MessageRecorder recorder;
    recorder.PostMessage(WM_TIMER, 1);
    recorder.PostMessage(WM_APP);
    EXPECT_FALSE(p.IsCancelled());
    EXPECT_EQ(recorder.posted(), std::vector<UINT>{WM_APP});
    // The other calls pump the same way.
    recorder.PostMessage(WM_TIMER, 1);
    recorder.PostMessage(WM_APP + 1);
    p.SetText(L"Building ");
    EXPECT_EQ(recorder.posted(), (std::vector<UINT>{WM_APP, WM_APP + 1}));
    // Taken off the queue, not left behind.
    MSG msg;
    // The dropped timer message was also taken off the queue.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

} // namespace
