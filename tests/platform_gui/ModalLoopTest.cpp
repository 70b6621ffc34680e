// Modal loops on the desktop: the desktop's close of a window that a modal
// dialog keeps waiting, and where the keyboard goes when a dialog ends.

#include "CDialog.h"
#include "ColorDialog.h"
#include "DesktopX11.h"
#include "GuiTestSupport.h"
#include "MessageBoxDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kOptions = 100;  // the test template
constexpr UINT kRun = WM_APP + 11;
constexpr UINT kAsk = WM_APP + 12;

// A dialog of the test template; what its Cancel does can be chosen.
class AskingDlg : public CDialog {
public:
    explicit AskingDlg(CWnd* parent) : CDialog(kOptions, parent) {}

    std::function<void(AskingDlg&)> onInit;
    std::function<void(AskingDlg&)> onAsk;
    std::function<void(AskingDlg&)> onCancel;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (onInit)
            onInit(*this);
        return TRUE;
    }
    void OnCancel() override {
        if (onCancel)
            onCancel(*this);
        else
            CDialog::OnCancel();
    }

protected:
    LRESULT OnAsk(WPARAM, LPARAM) {
        if (onAsk)
            onAsk(*this);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(AskingDlg, CDialog)
    ON_MESSAGE(kAsk, OnAsk)
END_MESSAGE_MAP()

// The real message box and colour dialog, not the tests' stand-ins.
class ModalLoop : public ::testing::Test {
protected:
    void SetUp() override {
        m_boxes = platform::setMessageBoxHandler(platform::runMessageBoxDialog);
        m_colours = platform::setColorDialogHandler({});
    }
    void TearDown() override {
        guitest::setHandler({});
        platform::setColorDialogHandler(std::move(m_colours));
        platform::setMessageBoxHandler(std::move(m_boxes));
    }

private:
    platform::MessageBoxHandler m_boxes;
    platform::ColorDialogHandler m_colours;
};

// The window manager's request to close `window` (WM_DELETE_WINDOW of its
// WM_PROTOCOLS), sent to the program from a connection of its own.
void sendDeleteWindow(HWND window) {
    xcb_connection_t* desktop = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(desktop), 0);
    const auto target = static_cast<xcb_window_t>(platform::windowWidget(window)->winId());
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = target;
    request.type = platform::internAtom(desktop, "WM_PROTOCOLS");
    request.data.data32[0] = platform::internAtom(desktop, "WM_DELETE_WINDOW");
    request.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(desktop, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
    // A round trip: the server has sent the request on before the connection
    // goes.
    std::free(xcb_get_input_focus_reply(desktop, xcb_get_input_focus(desktop), nullptr));
    xcb_disconnect(desktop);
}

// How the desktop's close reaches the program: as Qt's close event of the
// window's widget, or through the X server as the window manager sends it
// (which Qt drops for a window that a modal Qt dialog blocks).
enum class CloseBy { QtEvent, XServer };

// Once `ready` holds (checked from a timer of the loop that runs), the
// desktop asks to close `window`, as its close button does.
struct DesktopClose {
    static inline HWND window = nullptr;
    static inline std::function<bool()> ready;
    static inline CloseBy how = CloseBy::QtEvent;
    static inline bool sent = false;

    static void tick(HWND, UINT, UINT_PTR id, DWORD) {
        if (sent || !ready || !ready())
            return;
        KillTimer(nullptr, id);
        sent = true;
        if (how == CloseBy::XServer) {
            sendDeleteWindow(window);
            return;
        }
        QCloseEvent close;
        QCoreApplication::sendEvent(platform::windowWidget(window), &close);
    }
    static void arm(HWND w, CloseBy by, std::function<bool()> when) {
        window = w;
        how = by;
        ready = std::move(when);
        sent = false;
        SetTimer(nullptr, 0, 10, tick);
    }
};

// A modal window asked for while a close waits must end before it shows.
// Should one wait for an answer all the same, it gets Yes (a Qt dialog is
// accepted), so that the fault shows as a wrong answer, not as a hang.
class AnsweredIfItWaits {
public:
    AnsweredIfItWaits() : m_timer(SetTimer(nullptr, 0, 10, tick)) {}
    ~AnsweredIfItWaits() { KillTimer(nullptr, m_timer); }
    AnsweredIfItWaits(const AnsweredIfItWaits&) = delete;
    AnsweredIfItWaits& operator=(const AnsweredIfItWaits&) = delete;

private:
    static void tick(HWND, UINT, UINT_PTR, DWORD) {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
        else
            PostMessageW(GetActiveWindow(), WM_COMMAND, IDYES, 0);
    }
    UINT_PTR m_timer;
};

// Whether a window other than these two shows.
bool anotherWindowShows(HWND frame, HWND dialog) {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h != frame && h != dialog && IsWindowVisible(h))
            return true;
    return false;
}

int chooseColour(HWND owner) {
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = owner;
    return ChooseColorW(&cc);
}

// A dialog asked from a tool window gives the keyboard back to that window
// when it ends, though it was active again after a box of its own: the
// window it came from is the one active before its first activation.
TEST_F(ModalLoop, ADialogGivesTheKeyboardBackWhereItCameFromAfterABoxOfItsOwn) {
    const HWND main = guitest::createTopLevel(20, 20, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND tool = CreateWindowExW(WS_EX_TOOLWINDOW, guitest::recorderClass(), L"tool",
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 440, 20, 200, 150, main,
                                      nullptr, nullptr, nullptr);
    SetActiveWindow(tool);
    ASSERT_TRUE(guitest::pumpUntil([&] { return QApplication::activeWindow() == platform::windowWidget(tool); }));
    static HWND dialogWindow = nullptr;
    // Answers the box once it is the active window.
    const UINT_PTR answer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
        const HWND active = GetActiveWindow();
        if (active && dialogWindow && GetWindow(active, GW_OWNER) == dialogWindow)
            PostMessageW(active, WM_COMMAND, IDOK, 0);
    });
    AskingDlg dialog(CWnd::FromHandle(main));
    int boxAnswer = 0;
    bool dialogActiveAfterBox = false;
    dialog.onInit = [](AskingDlg& d) {
        dialogWindow = d.GetSafeHwnd();
        d.PostMessage(kAsk);
    };
    dialog.onAsk = [&](AskingDlg& d) {
        boxAnswer = MessageBoxW(d.GetSafeHwnd(), L"Saved.", L"Dravo", MB_OK);
        dialogActiveAfterBox = GetActiveWindow() == d.GetSafeHwnd();
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    KillTimer(nullptr, answer);
    dialogWindow = nullptr;
    EXPECT_EQ(boxAnswer, IDOK);
    EXPECT_TRUE(dialogActiveAfterBox);
    EXPECT_EQ(GetActiveWindow(), tool);
    if (GetActiveWindow() == tool) {
        EXPECT_TRUE(
            guitest::pumpUntil([&] { return QApplication::activeWindow() == platform::windowWidget(tool); }));
    }
    DestroyWindow(main);
}

// The frame a handler runs modal windows from: closed by the desktop while
// they are up, it must outlive them and the handler, then close. On an X
// server the close comes once more as the window manager sends it.
TEST_F(ModalLoop, TheDesktopsCloseOfTheWindowTheyKeepWaitingEndsThemFirst) {
    struct Case {
        const char* name;
        std::function<std::wstring(HWND frame)> run;  // what the modal windows answered
        std::wstring answered;
    };
    const auto yesNo = [] { return MessageBoxW(nullptr, L"Discard the key frames?", L"Dravo", MB_YESNO); };
    const Case cases[] = {
        {"a dialog",
         [](HWND frame) { return std::to_wstring(AskingDlg(CWnd::FromHandle(frame)).DoModal()); },
         std::to_wstring(IDCANCEL)},
        {"a question without Cancel answers No", [&](HWND) { return std::to_wstring(yesNo()); },
         std::to_wstring(IDNO)},
        {"a question with Cancel answers as Escape does",
         [](HWND) { return std::to_wstring(MessageBoxW(nullptr, L"Save the movie?", L"Dravo", MB_YESNOCANCEL)); },
         std::to_wstring(IDCANCEL)},
        {"a box asked from inside a dialog ends before the dialog's Cancel runs",
         [&](HWND frame) {
             AskingDlg dialog(CWnd::FromHandle(frame));
             int inner = 0;
             std::wstring cancel = L", Cancel did not run";
             dialog.onInit = [](AskingDlg& d) { d.PostMessage(kAsk); };
             dialog.onAsk = [&](AskingDlg&) { inner = yesNo(); };
             dialog.onCancel = [&](AskingDlg& d) {
                 cancel = anotherWindowShows(frame, d.GetSafeHwnd()) ? L", Cancel ran under the box" : L"";
                 d.EndDialog(IDCANCEL);
             };
             const INT_PTR outer = dialog.DoModal();
             return std::to_wstring(inner) + L" " + std::to_wstring(outer) + cancel;
         },
         std::to_wstring(IDNO) + L" " + std::to_wstring(IDCANCEL)},
        {"a dialog whose Cancel asks first: the question ends unseen, the dialog all the same",
         [&](HWND frame) {
             AskingDlg dialog(CWnd::FromHandle(frame));
             int asked = 0;
             dialog.onCancel = [&](AskingDlg& d) {
                 AnsweredIfItWaits fallback;
                 asked = yesNo();
                 if (asked == IDYES)
                     d.EndDialog(IDCANCEL);
             };
             const INT_PTR outer = dialog.DoModal();
             return std::to_wstring(asked) + L" " + std::to_wstring(outer);
         },
         std::to_wstring(IDNO) + L" " + std::to_wstring(IDCANCEL)},
        {"a dialog whose Cancel asks for a colour: the colour dialog ends unseen",
         [](HWND frame) {
             AskingDlg dialog(CWnd::FromHandle(frame));
             int chosen = -1;
             dialog.onCancel = [&](AskingDlg& d) {
                 AnsweredIfItWaits fallback;
                 chosen = chooseColour(d.GetSafeHwnd());
                 d.EndDialog(IDCANCEL);
             };
             const INT_PTR outer = dialog.DoModal();
             return std::to_wstring(chosen) + L" " + std::to_wstring(outer);
         },
         L"0 " + std::to_wstring(IDCANCEL)},
        {"the colour dialog", [](HWND frame) { return std::to_wstring(chooseColour(frame)); }, L"0"},
    };
    std::vector<CloseBy> ways{CloseBy::QtEvent};
    if (platform::desktopConnection())
        ways.push_back(CloseBy::XServer);
    for (const CloseBy way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(way == CloseBy::XServer ? "closed through the X server" : "closed by Qt's close event");
            HWND frame = guitest::createTopLevel(20, 20, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
            std::wstring answered;
            bool frameLivedThrough = false;
            bool handlerReturned = false;
            guitest::setHandler([&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
                if (hwnd != frame || message != kRun)
                    return false;
                answered = c.run(frame);
                // What the handler still does with its window after the loops.
                frameLivedThrough = IsWindow(frame) && SetWindowTextW(frame, L"still here");
                handlerReturned = true;
                return true;
            });
            DesktopClose::arm(frame, way, [frame] { return !IsWindowEnabled(frame); });
            PostMessageW(frame, kRun, 0, 0);
            EXPECT_TRUE(guitest::pumpUntil([&] { return handlerReturned && !IsWindow(frame); })) << c.name;
            EXPECT_TRUE(DesktopClose::sent) << c.name;
            EXPECT_EQ(answered, c.answered) << c.name;
            EXPECT_TRUE(frameLivedThrough) << c.name;
            guitest::setHandler({});
            if (IsWindow(frame))
                DestroyWindow(frame);
        }
    }
}

// The window that has the X server's keyboard focus.
xcb_window_t desktopFocus() {
    xcb_connection_t* connection = platform::desktopConnection();
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
}

// Where the desktop's keyboard is at the moment the dialog's window goes:
// the server has had the request to unmap it by then.
struct AtHide : QObject {
    QWidget* owner = nullptr;
    HWND ownerHwnd = nullptr;
    HWND mainHwnd = nullptr;  // the main window above a tool window owner
    bool seen = false;
    bool ownerHasKeyboard = false;
    bool ownerEnabled = false;
    bool ownerActive = false;
    bool mainEnabled = false;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !seen) {
            seen = true;
            ownerHasKeyboard = desktopFocus() == static_cast<xcb_window_t>(owner->winId());
            ownerEnabled = IsWindowEnabled(ownerHwnd) != FALSE;
            ownerActive = GetActiveWindow() == ownerHwnd;
            mainEnabled = IsWindowEnabled(mainHwnd) != FALSE;
        }
        return false;
    }
};

AtHide* watching = nullptr;

// Ends the modal window that has the keyboard, once it has it, as a user
// would, with the hide watched.
void endOnceActive(HWND, UINT, UINT_PTR id, DWORD) {
    QWidget* active = QApplication::activeWindow();
    if (!active || active == watching->owner)
        return;
    KillTimer(nullptr, id);
    active->installEventFilter(watching);
    if (auto* dialog = qobject_cast<QDialog*>(active))
        dialog->accept();
    else
        PostMessageW(GetActiveWindow(), WM_COMMAND, IDOK, 0);
}

// As the system does before it hides a modal dialog, the owner is enabled
// and activated and takes the keyboard, so that the desktop never hands it
// to another program's window in between. The owner is the window the
// dialog was asked from: a tool window, not the main window that owns that.
// (A test of the X server's focus: it runs on one.)
TEST_F(ModalLoop, AnEndingDialogGivesTheKeyboardToItsOwnerBeforeItGoes) {
    if (!platform::desktopConnection())
        GTEST_SKIP() << "needs an X server";
    struct Case {
        const char* name;
        std::function<void(HWND owner)> run;
    };
    const Case cases[] = {
        {"a dialog ended by OK",
         [](HWND owner) { EXPECT_EQ(AskingDlg(CWnd::FromHandle(owner)).DoModal(), IDOK); }},
        {"a message box", [](HWND owner) { EXPECT_EQ(MessageBoxW(owner, L"Saved.", L"Dravo", MB_OK), IDOK); }},
        {"the colour dialog",
         [](HWND owner) {
             CHOOSECOLORW cc{};
             cc.lStructSize = sizeof(cc);
             cc.hwndOwner = owner;
             EXPECT_TRUE(ChooseColorW(&cc));
         }},
    };
    for (const bool fromToolWindow : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(fromToolWindow ? "asked from a tool window" : "asked from a main window");
            HWND main = guitest::createTopLevel(20, 20, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
            HWND owner = main;
            if (fromToolWindow)
                owner = CreateWindowExW(WS_EX_TOOLWINDOW, guitest::recorderClass(), L"tool",
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 440, 20, 200, 150, main,
                                        nullptr, nullptr, nullptr);
            ASSERT_TRUE(owner);
            SetActiveWindow(owner);
            guitest::pump();
            AtHide watch;
            watch.owner = platform::windowWidget(owner);
            watch.ownerHwnd = owner;
            watch.mainHwnd = main;
            ASSERT_TRUE(guitest::pumpUntil([&] { return QApplication::activeWindow() == watch.owner; })) << c.name;
            watching = &watch;
            SetTimer(nullptr, 0, 10, endOnceActive);
            c.run(owner);
            EXPECT_TRUE(watch.seen) << c.name;
            EXPECT_TRUE(watch.ownerEnabled) << c.name;
            EXPECT_TRUE(watch.mainEnabled) << c.name;
            EXPECT_TRUE(watch.ownerActive) << c.name;
            EXPECT_TRUE(watch.ownerHasKeyboard) << c.name;
            EXPECT_TRUE(guitest::pumpUntil([&] { return QApplication::activeWindow() == watch.owner; })) << c.name;
            EXPECT_EQ(GetActiveWindow(), owner) << c.name;
            DestroyWindow(main);
        }
    }
}

} // namespace
