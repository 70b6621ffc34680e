/*
 * Drives message boxes shown through platform::runMessageBoxDialog the way a user would. runBox
 * starts a thread timer, and while MessageBoxW's modal loop waits, each 20 ms tick runs one Step
 * against the active window. Steps type keys, click buttons, type letters, post a close command or
 * force an end. The fixture installs the dialog handler before each test and restores the previous
 * handler afterwards. The tests cover which answer each kind of input picks, the labels and owner
 * handling, Ctrl+C copying, how the box loop treats other messages and WM_QUIT, and a capture that
 * replaces boxes.
 */
#include "ClipboardApi.h"
#include "DialogApi.h"
#include "GuiTestSupport.h"
#include "InputTranslation.h"
#include "Keys.h"
#include "MessageBoxCapture.h"
#include "MessageBoxDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Step = std::function<void(HWND box)>;

// Steps run one per timer tick while the box's own loop waits, each with
// the box (the active window) at hand; input goes through the layer's entry
// points and is taken by the box's loop, as a user's would be.
struct Driver {
    // Steps run in order; next counts how many have run so far and indexes the one still to come.
    std::vector<Step> steps;
    std::size_t next = 0;
    UINT_PTR timer = 0;
};
// A TIMERPROC carries no user data, so the running Driver is reached through this global, which is
// set only while runBox runs.
Driver* driver = nullptr;

void tick(HWND, UINT, UINT_PTR, DWORD) {
    // Ticks after the last step do nothing. Each tick runs at most one step, so the box has a
    // whole period to handle input before the next step.
    if (!driver || driver->next >= driver->steps.size())
        return;
    driver->steps[driver->next++](GetActiveWindow());
}

// With `everyStep` false the box may end before the last steps (a way out
// for a box that ignored what came before).
int runBox(std::vector<Step> steps, const std::function<int()>& show, bool everyStep = true) {
    Driver d{std::move(steps)};
    driver = &d;
    // A timer with no window is a thread timer; the id passed is ignored and the returned id is
    // kept for KillTimer. Its ticks are dispatched by whichever loop is running, here the box's.
    d.timer = SetTimer(nullptr, 0, 20, tick);
    const int answer = show();
    // The timer is killed and the pointer cleared before d goes out of scope, so no later tick can
    // reach a destroyed Driver.
    KillTimer(nullptr, d.timer);
    driver = nullptr;
    if (everyStep) {
        EXPECT_EQ(d.next, d.steps.size()) << "the box ended before every step ran";
    }
    return answer;
}

Step key(UINT vk, bool shift = false) {
    // Shift goes down before the key and up after it, so the box sees Shift+key as one chord.
    return [vk, shift](HWND) {
        if (shift)
            platform::keyInput(VK_SHIFT, true, false);
        platform::keyInput(vk, true, false);
        platform::keyInput(vk, false, false);
        if (shift)
            platform::keyInput(VK_SHIFT, false, false);
    };
}

Step click(int buttonId) {
    return [buttonId](HWND box) {
        HWND button = GetDlgItem(box, buttonId);
        ASSERT_NE(button, nullptr);
        // The point 10,10 lies inside the button's client area; press and release happen at the
        // same spot, so the button counts it as a click.
        POINT p{10, 10};
        ClientToScreen(button, &p);
        platform::mouseInput(p, platform::MouseAction::Press, platform::MouseButton::Left);
        platform::mouseInput(p, platform::MouseAction::Release, platform::MouseButton::Left);
    };
}

// A click as Qt delivers the window system's mouse events.
Step qtClickOn(int buttonId) {
    return [buttonId](HWND box) {
        HWND button = GetDlgItem(box, buttonId);
        ASSERT_NE(button, nullptr);
        guitest::qtClick(button, 10, 10);
    };
}

// A letter typed alone or with Alt (its key gives the small letter).
Step letter(UINT vk, bool alt) {
    // Assumes an upper-case letter code: 'N' gives 'N' - 'A' + 'a' = 'n'.
    return [vk, alt](HWND) { dravo::test::typeLetter(static_cast<wchar_t>(vk - 'A' + 'a'), alt); };
}

// Ends a box that is still there with an answer no button gives.
constexpr int kUnanswered = 99;
Step endUnanswered() {
    // Lets a letter test end even when the letter picked nothing; the answer 99 then shows that no
    // button answered.
    return [](HWND box) { EndDialog(box, kUnanswered); };
}

Step closeBox() {
    // Posted rather than sent, so the box's own loop handles it after the step returns, as it
    // would a click on the close box.
    return [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); };
}

// Nothing happens for a step: the box must still be there afterwards.
Step idle() {
    return [](HWND) {};
}

class MessageBoxDialog : public ::testing::Test {
protected:
    void SetUp() override { m_previous = platform::setMessageBoxHandler(platform::runMessageBoxDialog); }
    void TearDown() override { platform::setMessageBoxHandler(std::move(m_previous)); }

private:
    platform::MessageBoxHandler m_previous;
};

TEST_F(MessageBoxDialog, ButtonSetsAnswerEnterEscapeClicksAndTheDefaultButton) {
    struct Case {
        UINT style;
        std::vector<Step> steps;
        int answer;
    };
    // Worked cases: Abort/Retry/Ignore starts on Abort, so two Tabs reach Ignore and Enter gives
    // IDIGNORE. With MB_DEFBUTTON3, Shift+Tab moves back from Ignore to Retry.
    const Case cases[] = {
        {MB_OK, {key(VK_RETURN)}, IDOK},
        {MB_OK | MB_ICONERROR, {key(VK_ESCAPE)}, IDOK},
        {MB_OKCANCEL, {key(VK_ESCAPE)}, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, {key(VK_RETURN)}, IDCANCEL},
        {MB_OKCANCEL | MB_ICONINFORMATION, {click(IDOK)}, IDOK},
        {MB_OK | MB_ICONERROR, {qtClickOn(IDOK)}, IDOK},
        {MB_OKCANCEL, {qtClickOn(IDCANCEL)}, IDCANCEL},
        // A question without Cancel ignores Escape and the close box.
        {MB_YESNO | MB_ICONQUESTION, {key(VK_ESCAPE), closeBox(), idle(), key(VK_RETURN)}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {key(VK_RETURN)}, IDNO},
        {MB_YESNO, {letter('N', false)}, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONWARNING, {key(VK_RETURN)}, IDCANCEL},
        {MB_YESNOCANCEL, {click(IDNO)}, IDNO},
        {MB_YESNOCANCEL, {closeBox()}, IDCANCEL},
        {MB_RETRYCANCEL, {key(VK_RETURN)}, IDRETRY},
        {MB_RETRYCANCEL | MB_ICONSTOP, {click(IDCANCEL)}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {key(VK_RETURN)}, IDRETRY},
        {MB_ABORTRETRYIGNORE, {key(VK_TAB), key(VK_TAB), key(VK_RETURN)}, IDIGNORE},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {key(VK_TAB, true), key(VK_RETURN)}, IDRETRY},
        {MB_ABORTRETRYIGNORE, {key(VK_ESCAPE), letter('A', false)}, IDABORT},
    };
    for (const auto& c : cases) {
        // On failure the style is printed in hex, to show which row failed.
        const int answer = runBox(c.steps, [&] { return MessageBoxW(nullptr, L"Text", L"Caption", c.style); });
        EXPECT_EQ(answer, c.answer) << std::hex << c.style;
    }
    // This needs every box to have destroyed its window and no other top-level window to be left
    // over from the test.
    EXPECT_EQ(GetTopWindow(nullptr), nullptr) << "every box is gone";
}

// Each button set answers by its buttons' underlined letters, typed alone
// or with Alt, whichever button has the keys; OK and Cancel have none.
TEST_F(MessageBoxDialog, EachButtonSetAnswersByItsUnderlinedLetters) {
    struct Letter {
        UINT vk;
        int answer;
    };
    const struct {
        UINT style;
        std::vector<Letter> letters;
    } sets[] = {
        {MB_OKCANCEL, {{'O', kUnanswered}, {'C', kUnanswered}}},
        {MB_YESNO, {{'Y', IDYES}, {'N', IDNO}}},
        {MB_YESNO | MB_DEFBUTTON2, {{'Y', IDYES}}},
        {MB_YESNOCANCEL, {{'Y', IDYES}, {'N', IDNO}, {'C', kUnanswered}}},
        {MB_ABORTRETRYIGNORE, {{'A', IDABORT}, {'R', IDRETRY}, {'I', IDIGNORE}}},
        {MB_RETRYCANCEL, {{'R', IDRETRY}}},
        {MB_CANCELTRYCONTINUE, {{'T', IDTRYAGAIN}, {'C', IDCONTINUE}}},
    };
    for (const auto& set : sets)
        for (const Letter& l : set.letters)
            for (bool alt : {false, true}) {
                // everyStep is false: when the letter answers, the box ends and endUnanswered
                // never runs.
                const int answer = runBox({letter(l.vk, alt), endUnanswered()},
                                          [&] { return MessageBoxW(nullptr, L"Text", L"Caption", set.style); }, false);
                EXPECT_EQ(answer, l.answer) << std::hex << set.style << " answered by " << char(l.vk)
                                            << (alt ? " with Alt" : " alone");
            }
    EXPECT_EQ(GetTopWindow(nullptr), nullptr) << "every box is gone";
}

TEST_F(MessageBoxDialog, ShowsItsCaptionTextAndButtonsWhileTheOwnerIsDisabled) {
    HWND owner = guitest::createTopLevel(100, 100, 300, 200, WS_POPUP | WS_VISIBLE);
    HWND child = guitest::createChild(owner, 5, 0, 0, 50, 50);
    SetActiveWindow(owner);
    std::wstring caption;
    std::vector<std::wstring> buttons;
    bool ownerEnabled = true;
    HWND boxOwner = nullptr;
    // This step runs while the box is up. The labels carry & before the underlined letter, which
    // is why Cancel has none.
    const int answer = runBox({[&](HWND box) {
                                   wchar_t text[64] = {};
                                   GetWindowTextW(box, text, 64);
                                   caption = text;
                                   for (int id : {IDYES, IDNO, IDCANCEL}) {
                                       GetWindowTextW(GetDlgItem(box, id), text, 64);
                                       buttons.push_back(text);
                                   }
                                   ownerEnabled = IsWindowEnabled(owner);
                                   boxOwner = GetWindow(box, GW_OWNER);
                               },
                               key(VK_RETURN)},
                              [&] { return MessageBoxW(child, L"Save the changes?", L"Dravo", MB_YESNOCANCEL); });
    EXPECT_EQ(answer, IDYES);
    EXPECT_EQ(caption, L"Dravo");
    EXPECT_EQ(buttons, (std::vector<std::wstring>{L"&Yes", L"&No", L"Cancel"}));
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(boxOwner, owner) << "a child's box belongs to its top-level window";
    // Once the box is gone, its owner must be enabled and active again.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);

    // AfxMessageBox takes the active window and the program's name.
    caption.clear();
    runBox({[&](HWND box) {
                wchar_t text[64] = {};
                GetWindowTextW(box, text, 64);
                caption = text;
                ownerEnabled = IsWindowEnabled(owner);
            },
            key(VK_RETURN)},
           [] { return AfxMessageBox(L"Done."); });
    EXPECT_EQ(caption, L"Dravo");
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// Returns an empty string if the clipboard cannot be opened or holds no CF_UNICODETEXT.
std::wstring clipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(block)))
            text = p;
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

// Ctrl+C copies the box as text and leaves it open; C alone is no answer.
TEST_F(MessageBoxDialog, CtrlCCopiesCaptionTextAndButtons) {
    const Step ctrlC = [](HWND) {
        platform::keyInput(VK_CONTROL, true, false);
        platform::keyInput('C', true, false);
        platform::keyInput('C', false, false);
        platform::keyInput(VK_CONTROL, false, false);
    };
    // C alone picks nothing, because Yes and No own Y and N. Ctrl+C copies, idle checks the box is
    // still open, and Enter picks Yes. In the copy, the text keeps its own \n, the labels drop &
    // and are each followed by three spaces, and every line ends with \r\n.
    const int answer = runBox({letter('C', false), ctrlC, idle(), key(VK_RETURN)}, [] {
        return MessageBoxW(nullptr, L"The disk is full.\nNothing was written.", L"Dravo", MB_YESNO | MB_ICONERROR);
    });
    EXPECT_EQ(answer, IDYES);
    EXPECT_EQ(clipboardText(), L"---------------------------\r\n"
                               L"Dravo\r\n"
                               L"---------------------------\r\n"
                               L"The disk is full.\nNothing was written.\r\n"
                               L"---------------------------\r\n"
                               L"Yes   No   \r\n"
                               L"---------------------------\r\n");
}

TEST_F(MessageBoxDialog, TheBoxLoopDispatchesOtherWindowsMessagesAndHandsOnAQuit) {
    HWND other = guitest::createTopLevel(10, 10, 50, 50);
    // Pending messages are pumped and the log cleared, so only the message posted from the box
    // loop is counted.
    guitest::pump();
    guitest::log().clear();
    // The box loop must dispatch the message posted to the other window. On the quit, the box ends
    // with IDCANCEL and leaves WM_QUIT, with code 3, in the queue for the caller's loop.
    const int answer = runBox({[&](HWND) { PostMessageW(other, WM_USER + 7, 1, 2); },
                               [](HWND) { PostQuitMessage(3); }},
                              [] { return MessageBoxW(nullptr, L"Wait", L"Caption", MB_OKCANCEL); });
    EXPECT_EQ(answer, IDCANCEL) << "a quit closes the box";
    EXPECT_EQ(guitest::messagesOf({WM_USER + 7}, other).size(), 1u);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT{WM_QUIT});
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageBoxDialog, ACaptureStillTakesEveryBoxWithoutAWindow) {
    platform::installMessageBoxDialog();
    platform::MessageBoxCapture capture;
    capture.answerNext(IDNO);
    EXPECT_EQ(AfxMessageBox(L"Overwrite?", MB_YESNO), IDNO);
    // With no answer queued, this box is expected to give Cancel, its default by MB_DEFBUTTON2.
    EXPECT_EQ(MessageBoxW(nullptr, L"Gone", L"Caption", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(capture.shown().size(), 2u);
    // While the capture is active, neither box creates a window.
    EXPECT_EQ(GetTopWindow(nullptr), nullptr);
}

} // namespace
