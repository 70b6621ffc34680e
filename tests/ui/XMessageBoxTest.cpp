#include "CXDialogTemplate.h"
#include "RememberedAnswers.h"
#include "UiTestSupport.h"
#include "XMessageBox.h"

#include "ClipboardApi.h"
#include "Clock.h"
#include "DialogApi.h"
#include "FocusCues.h"
#include "InputTranslation.h"
#include "Keys.h"
#include "MenuApi.h"
#include "MessageBoxCapture.h"
#include "MessagePump.h"
#include "Registry.h"
#include "WindowApi.h"
#include "TestSupport.h"

#include <QCloseEvent>
#include <QImage>
#include <QCoreApplication>
#include <QWidget>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A step runs on each tick while the box's own loop waits until it reports
// that it is done; the next step then follows. Input goes through the
// layer's entry points, as a user's would. The ticks are Qt's, not the
// layer's timers, so that the steps go on while a test holds the layer's
// clock (platform::ManualClock) to count the box's seconds itself.
using Step = std::function<bool(HWND box)>;

struct Driver {
    std::vector<Step> steps;
    std::size_t next = 0;
    QElapsedTimer sinceStep;
};
Driver* driver = nullptr;
constexpr qint64 kStepDeadline = 30000;

void tick() {
    if (!driver || driver->next >= driver->steps.size())
        return;
    HWND box = GetActiveWindow();
    if (driver->steps[driver->next](box)) {
        ++driver->next;
        driver->sinceStep.restart();
    } else if (driver->sinceStep.elapsed() > kStepDeadline) {
        ADD_FAILURE() << "step " << driver->next << " waited in vain";
        driver->next = driver->steps.size();
        DestroyWindow(box);
        PostMessageW(nullptr, WM_NULL, 0, 0);  // wakes the box's loop to see it gone
    }
}

// With `everyStep` false the box may end before the last steps (a way out
// for a box that ignored what came before).
int runBox(std::vector<Step> steps, const std::function<int()>& show, bool everyStep = true) {
    Driver d;
    d.steps = std::move(steps);
    d.sinceStep.start();
    driver = &d;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [] { tick(); });
    ticker.start(20);
    const int result = show();
    ticker.stop();
    driver = nullptr;
    if (everyStep) {
        EXPECT_EQ(d.next, d.steps.size()) << "the box ended before every step ran";
    }
    return result;
}

void pressKey(UINT vk) {
    platform::keyInput(vk, true, false);
    platform::keyInput(vk, false, false);
}

Step key(UINT vk) {
    return [vk](HWND) {
        pressKey(vk);
        return true;
    };
}

Step ctrlC() {
    return [](HWND) {
        platform::keyInput(VK_CONTROL, true, false);
        pressKey('C');
        platform::keyInput(VK_CONTROL, false, false);
        return true;
    };
}

void clickAt(HWND window, POINT p) {
    ClientToScreen(window, &p);
    platform::mouseInput(p, platform::MouseAction::Press, platform::MouseButton::Left);
    platform::mouseInput(p, platform::MouseAction::Release, platform::MouseButton::Left);
}

Step click(int id) {
    return [id](HWND box) {
        HWND control = GetDlgItem(box, id);
        if (!control || !IsWindowEnabled(control))
            return false;
        clickAt(control, {4, 4});
        return true;
    };
}

Step closeBox() {
    return [](HWND box) {
        PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    };
}

// Waits until a condition holds.
Step until(std::function<bool(HWND)> condition) {
    return condition;
}

// Moves the test's clock on: the box's timers see that much time pass.
Step letPass(platform::ManualClock& clock, std::chrono::milliseconds by) {
    return [&clock, by](HWND) {
        clock.advance(by);
        return true;
    };
}

std::wstring textOf(HWND window) {
    wchar_t text[256]{};
    GetWindowTextW(window, text, 256);
    return text;
}

XMessageBoxParams narrow() {
    XMessageBoxParams p;
    p.options = XMB_OPT_NARROW;
    return p;
}

struct Built {
    std::vector<UINT> ids;
    std::vector<std::wstring> titles;
    UINT defaultId;
};

// The buttons and check box of a template, in template order.
Built buttonsOf(UINT style, const XMessageBoxParams& params = {}) {
    CXDialogTemplate box(nullptr, L"Text", L"Caption", style, params);
    Built built{{}, {}, box.defaultId()};
    for (const auto& item : box.items())
        if (item->kind() != CXDialogItem::Kind::Static) {
            built.ids.push_back(item->id());
            built.titles.push_back(item->title());
        }
    return built;
}

TEST(XMessageBoxTemplate, ButtonSetsCaptionsIdsAndTheDefaultButton) {
    struct Case {
        UINT style;
        std::vector<UINT> ids;
        UINT defaultId;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
        {MB_YESNOCANCEL | XMB_YES_TO_ALL | XMB_NO_TO_ALL | MB_DEFBUTTON4,
         {IDYES, IDYESTOALL, IDNO, IDNOTOALL, IDCANCEL}, IDNOTOALL},
        {MB_YESNO | XMB_NO_TO_ALL, {IDYES, IDNO, IDNOTOALL}, IDYES},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
        {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCANCEL},
        {XMB_CONTINUEABORT, {IDCONTINUE, IDABORT}, IDCONTINUE},
        {XMB_SKIPSKIPALLCANCEL, {IDSKIP, IDSKIPALL, IDCANCEL}, IDSKIP},
        {XMB_IGNOREIGNOREALLCANCEL | MB_DEFBUTTON2, {IDIGNORE, IDIGNOREALL, IDCANCEL}, IDIGNOREALL},
        {12, {IDOK}, IDOK},
        // A default beyond the buttons is the first; Help counts as a button.
        {MB_YESNO | MB_DEFBUTTON5, {IDYES, IDNO}, IDYES},
        {MB_OK | MB_HELP | MB_DEFBUTTON2, {IDOK, 300}, 300},
        // The check box follows the buttons; ask wins over tell and show.
        {0x4000144, {IDYES, IDNO, 5555}, IDNO},
        {MB_OK | XMB_CHECK_DONT_TELL | XMB_CHECK_DONT_ASK, {IDOK, 5555}, IDOK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buttonsOf(c.style).ids, c.ids) << std::hex << c.style;
    for (const Case& c : cases)
        EXPECT_EQ(buttonsOf(c.style).defaultId, c.defaultId) << std::hex << c.style;

    const Built question = buttonsOf(0x4000144);
    EXPECT_EQ(question.titles, (std::vector<std::wstring>{L"&Yes", L"&No", L"Don't show again"}));
    EXPECT_EQ(buttonsOf(MB_OK | XMB_CHECK_DONT_TELL | XMB_CHECK_DONT_ASK).titles.back(), L"Don't ask me again");
}

TEST(XMessageBoxTemplate, CustomButtonsAndCaptions) {
    XMessageBoxParams three;
    wcscpy(three.customButtons, L"One\nTwo\n\nThree");
    EXPECT_EQ(buttonsOf(MB_YESNO, three).ids, (std::vector<UINT>{IDCUSTOM1, IDCUSTOM2, IDCUSTOM3}));
    EXPECT_EQ(buttonsOf(MB_YESNO, three).titles, (std::vector<std::wstring>{L"One", L"Two", L"Three"}));
    XMessageBoxParams five;
    wcscpy(five.customButtons, L"1\n2\n3\n4\n5");
    EXPECT_EQ(buttonsOf(MB_OK, five).ids, (std::vector<UINT>{IDCUSTOM1, IDCUSTOM2, IDCUSTOM3, IDCUSTOM4}));

    XMessageBoxParams renamed;
    renamed.useCustomCaptions = TRUE;
    wcscpy(renamed.customCaptions[CXDialogTemplate::Yes], L"&Proceed");
    EXPECT_EQ(buttonsOf(MB_YESNO, renamed).titles, (std::vector<std::wstring>{L"&Proceed", L"&No"}));
}

std::wstring lowerCase(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

TEST(XMessageBoxTemplate, TheMemoryImageReadsBackAsTheDialog) {
    CXDialogTemplate box(nullptr, L"Line one\nLine two", L"Title", 0x4000144 | MB_SYSTEMMODAL, narrow());
    const std::vector<std::uint8_t> image = box.templateImage();
    const auto dialog =
        platform::readDialogTemplate(reinterpret_cast<const DLGTEMPLATE*>(image.data()), image.size());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->caption, L"Title");
    EXPECT_EQ(dialog->style, 0x90C80880u | DS_SYSMODAL);
    EXPECT_EQ(dialog->cx, box.dialogSize().cx);
    ASSERT_EQ(dialog->items.size(), 5u);  // icon, text, Yes, No, check box
    const std::vector<std::wstring> classes{L"Static", L"Static", L"Button", L"Button", L"Button"};
    const std::vector<UINT> ids{1000, 1001, IDYES, IDNO, 5555};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(dialog->items[i].id, ids[i]);
        EXPECT_EQ(lowerCase(dialog->items[i].className), lowerCase(classes[i])) << i;
    }
    EXPECT_EQ(dialog->items[1].text, L"Line one\nLine two");
    EXPECT_EQ(dialog->items[3].style & 0xF, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(dialog->items[4].style & 0xF, static_cast<DWORD>(BS_AUTOCHECKBOX));
    // The check box lies below the buttons, which lie below the text.
    EXPECT_GT(dialog->items[4].y, dialog->items[2].y);
    EXPECT_GT(dialog->items[2].y, dialog->items[1].y);
}

class XMessageBoxRun : public ::testing::Test {
protected:
    dravo::test::FreshRegistry m_registry;
};

TEST_F(XMessageBoxRun, ResultsOfButtonsKeysAndTheCheckBox) {
    struct Case {
        UINT style;
        std::vector<Step> steps;
        int result;
    };
    auto tickBox = [](HWND box) {
        CheckDlgButton(box, 5555, BST_CHECKED);
        return true;
    };
    const Case cases[] = {
        {MB_OK, {key(VK_ESCAPE)}, IDOK},
        {MB_OK, {closeBox()}, IDOK},
        {MB_OKCANCEL, {key(VK_ESCAPE)}, IDCANCEL},
        // The callers' question: only its two buttons end it.
        {0x4000144, {key(VK_ESCAPE), closeBox(), tickBox, click(IDNO)}, IDNO | XMB_CHECK_DONT_SHOW},
        {0x4000144, {key(VK_RETURN)}, IDNO},
        {MB_YESNOCANCEL | XMB_CHECK_DONT_ASK, {tickBox, click(IDCANCEL)}, IDCANCEL},
        {MB_YESNOCANCEL | XMB_CHECK_DONT_ASK, {tickBox, click(IDYES)}, IDYES | XMB_CHECK_DONT_ASK},
        {XMB_SKIPSKIPALLCANCEL | MB_DEFBUTTON2, {key(VK_RETURN)}, IDSKIPALL},
    };
    HWND owner = uitest::parentWindow().GetSafeHwnd();
    for (const Case& c : cases) {
        bool ownerDisabled = false;
        std::vector<Step> steps{[&](HWND) {
            ownerDisabled = !IsWindowEnabled(owner);
            return true;
        }};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        const int result = runBox(steps, [&] {
            const XMessageBoxParams p = narrow();
            return XMessageBox(owner, L"Proceed?", L"Dravo", c.style | XMB_NO_SOUND, &p);
        });
        EXPECT_EQ(result, c.result) << std::hex << c.style;
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

// A letter typed alone or with Alt (its key gives the small letter).
Step letter(UINT vk, bool alt) {
    return [vk, alt](HWND) {
        dravo::test::typeLetter(static_cast<wchar_t>(vk - 'A' + 'a'), alt);
        return true;
    };
}

// Each button set answers by its buttons' underlined letters, typed alone
// or with Alt, also while the keys are on the check box; OK, Cancel and
// the check box have none.
TEST_F(XMessageBoxRun, EachButtonSetAnswersByItsUnderlinedLetters) {
    constexpr int kUnanswered = 99;  // no button's id
    struct Letter {
        UINT vk;
        int result;
    };
    const struct {
        UINT style;
        std::vector<Letter> letters;
        int focus = 0;  // the control given the keys first, when not the default button
    } sets[] = {
        {MB_OKCANCEL, {{'O', kUnanswered}, {'C', kUnanswered}}},
        {MB_YESNO, {{'Y', IDYES}, {'N', IDNO}}},
        // The recorder's question before a load, No the default.
        {MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2 | XMB_CHECK_DONT_SHOW,
         {{'Y', IDYES}, {'N', IDNO}, {'D', kUnanswered}}},
        {MB_YESNO | MB_DEFBUTTON2 | XMB_CHECK_DONT_SHOW, {{'Y', IDYES}, {'N', IDNO}}, 5555},
        {MB_YESNOCANCEL | XMB_YES_TO_ALL | XMB_NO_TO_ALL,
         {{'Y', IDYES}, {'E', IDYESTOALL}, {'N', IDNO}, {'O', IDNOTOALL}, {'C', kUnanswered}}},
        {MB_ABORTRETRYIGNORE, {{'A', IDABORT}, {'R', IDRETRY}, {'I', IDIGNORE}}},
        {MB_RETRYCANCEL, {{'R', IDRETRY}}},
        {MB_CANCELTRYCONTINUE, {{'T', IDTRYAGAIN}, {'C', IDCONTINUE}}},
        {XMB_CONTINUEABORT, {{'C', IDCONTINUE}, {'A', IDABORT}}},
        {XMB_SKIPSKIPALLCANCEL, {{'S', IDSKIP}, {'K', IDSKIPALL}}},
        {XMB_IGNOREIGNOREALLCANCEL, {{'I', IDIGNORE}, {'G', IDIGNOREALL}}},
    };
    HWND owner = uitest::parentWindow().GetSafeHwnd();
    for (const auto& set : sets)
        for (const Letter& l : set.letters)
            for (bool alt : {false, true}) {
                const int focus = set.focus;
                // Once the box is up (a tick may come while it is made).
                const Step giveKeys = [focus, owner](HWND box) {
                    if (!box || GetWindow(box, GW_OWNER) != owner)
                        return false;
                    if (focus)
                        SetFocus(GetDlgItem(box, focus));
                    return true;
                };
                const Step endUnanswered = [](HWND box) {
                    SendMessageW(box, WM_COMMAND, kUnanswered, 0);
                    return true;
                };
                const int result = runBox({giveKeys, letter(l.vk, alt), endUnanswered}, [&] {
                    const XMessageBoxParams p = narrow();
                    return XMessageBox(owner, L"Proceed?", L"Dravo", set.style | XMB_NO_SOUND, &p);
                }, false);
                EXPECT_EQ(result, l.result) << std::hex << set.style << " answered by " << char(l.vk)
                                            << (alt ? " with Alt" : " alone");
            }
}

// A box asked from a tool window leaves neither the tool window nor the
// main window that owns it usable while it is up, and afterwards enables
// only what it disabled.
TEST_F(XMessageBoxRun, AskedFromAToolWindowTheBoxDisablesItAndItsOwner) {
    HWND main = uitest::parentWindow().GetSafeHwnd();
    HWND tool = CreateWindowExW(WS_EX_TOOLWINDOW, L"Static", L"tool", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20,
                                200, 100, main, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tool);
    for (const bool mainDisabledBefore : {false, true}) {
        EnableWindow(main, mainDisabledBefore ? FALSE : TRUE);
        bool bothDisabled = false;
        const int result = runBox({[&](HWND) {
                                       bothDisabled = !IsWindowEnabled(tool) && !IsWindowEnabled(main);
                                       return true;
                                   },
                                   click(IDYES)},
                                  [&] {
                                      const XMessageBoxParams p = narrow();
                                      return XMessageBox(tool, L"Proceed?", L"Dravo", MB_YESNO | XMB_NO_SOUND, &p);
                                  });
        EXPECT_EQ(result, IDYES);
        EXPECT_TRUE(bothDisabled);
        EXPECT_TRUE(IsWindowEnabled(tool));
        EXPECT_EQ(IsWindowEnabled(main) == FALSE, mainDisabledBefore);
    }
    EnableWindow(main, TRUE);
    DestroyWindow(tool);
}

HWND makeToolWindow(HWND main) {
    return CreateWindowExW(WS_EX_TOOLWINDOW, L"Static", L"tool", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20,
                           20, 200, 100, main, nullptr, nullptr, nullptr);
}

// The desktop closes a window as its close button does (which works on a
// disabled window too).
void desktopCloses(HWND window) {
    QCloseEvent close;
    QCoreApplication::sendEvent(platform::windowWidget(window), &close);
}

// The desktop closes the window a question was asked from: the question
// ends with the answer that changes nothing (Escape's, else No), and the
// window closes only once the code that asked has had the answer.
TEST_F(XMessageBoxRun, TheDesktopsCloseOfItsWindowAnswersAsEscapeOrNoAndClosesTheWindowAfter) {
    HWND main = uitest::parentWindow().GetSafeHwnd();
    for (const auto& [style, answer] : {std::pair<UINT, int>{MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDCANCEL}}) {
        HWND tool = makeToolWindow(main);
        ASSERT_TRUE(tool);
        bool toolAfterTheBox = false;
        const int result = runBox({[&](HWND) {
                                       desktopCloses(tool);
                                       return true;
                                   }},
                                  [&] {
                                      const XMessageBoxParams p = narrow();
                                      const int given = XMessageBox(tool, L"Discard the key frames?", L"Dravo",
                                                                    style | XMB_NO_SOUND, &p);
                                      toolAfterTheBox = IsWindow(tool) != FALSE;
                                      return given;
                                  });
        EXPECT_EQ(result, answer) << std::hex << style;
        EXPECT_TRUE(toolAfterTheBox);
        EXPECT_TRUE(dravo::test::pumpUntil([&] { return !IsWindow(tool); }));
        EXPECT_TRUE(IsWindowEnabled(main));
    }
}

// A dialog whose Cancel asks first: closed by the desktop, the dialog gets
// its Cancel, and the question asked there, while the close waits, ends
// before it shows, with No; the dialog ends all the same.
int askedAtCancel = 0;

INT_PTR asksAtCancel(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND || LOWORD(wParam) != IDCANCEL)
        return FALSE;
    // Should the question wait for an answer all the same, it gets Yes: the
    // fault shows as a wrong answer, not as a hang.
    QTimer fallback;
    QObject::connect(&fallback, &QTimer::timeout, [] { PostMessageW(GetActiveWindow(), WM_COMMAND, IDYES, 0); });
    fallback.start(10);
    const XMessageBoxParams p = narrow();
    askedAtCancel = XMessageBox(dialog, L"Discard the key frames?", L"Dravo", MB_YESNO | XMB_NO_SOUND, &p);
    if (askedAtCancel == IDYES)
        EndDialog(dialog, IDCANCEL);
    return TRUE;
}

TEST_F(XMessageBoxRun, AQuestionAskedWhileTheDesktopsCloseWaitsEndsUnseen) {
    HWND main = uitest::parentWindow().GetSafeHwnd();
    HWND tool = makeToolWindow(main);
    ASSERT_TRUE(tool);
    platform::DialogTemplate keyFrames;
    keyFrames.caption = L"Key frames";
    keyFrames.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    keyFrames.cx = 120;
    keyFrames.cy = 40;
    HWND dialog = platform::createDialog(keyFrames, tool, asksAtCancel, 0);
    ASSERT_TRUE(dialog);
    askedAtCancel = 0;
    bool toolAfterTheDialog = false;
    const int result = runBox({[&](HWND) {
                                   if (!IsWindowVisible(dialog))
                                       return false;
                                   desktopCloses(tool);
                                   return true;
                               }},
                              [&] {
                                  const auto given = static_cast<int>(platform::runModalDialog(dialog, tool));
                                  DestroyWindow(dialog);
                                  toolAfterTheDialog = IsWindow(tool) != FALSE;
                                  return given;
                              });
    EXPECT_EQ(askedAtCancel, IDNO);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(toolAfterTheDialog);
    EXPECT_TRUE(dravo::test::pumpUntil([&] { return !IsWindow(tool); }));
    EXPECT_TRUE(IsWindowEnabled(main));
}

// Waits until the box's default OK button reads text.
Step okReads(const std::wstring& text) {
    return [text](HWND box) { return textOf(GetDlgItem(box, IDOK)) == text; };
}

// Checks, without waiting, that the OK button still reads text.
Step okStillReads(const std::wstring& text) {
    return [text](HWND box) {
        EXPECT_EQ(textOf(GetDlgItem(box, IDOK)), text);
        return true;
    };
}

TEST_F(XMessageBoxRun, CountdownPressesTheDefaultButtonUnlessTheBoxIsClicked) {
    platform::ManualClock clock;
    XMessageBoxParams p;
    p.countdownSeconds = 3;
    const int timedOut = runBox({okReads(L"OK"), letPass(clock, 1s), okReads(L"OK = 3"), letPass(clock, 999ms),
                                 okStillReads(L"OK = 3"), letPass(clock, 1ms), okReads(L"OK = 2"),
                                 letPass(clock, 1s), okReads(L"OK = 1"), letPass(clock, 999ms),
                                 okStillReads(L"OK = 1"), letPass(clock, 1ms)},
                                [&] { return XMessageBox(nullptr, L"Soon", L"Dravo", MB_OK | XMB_NO_SOUND, &p); });
    EXPECT_EQ(static_cast<unsigned>(timedOut), 0x80000001u);

    // A click on the text stops it for good and gives the caption back.
    const int clicked = runBox(
        {letPass(clock, 1s), okReads(L"OK = 3"),
         [](HWND box) {
             clickAt(GetDlgItem(box, 1001), {2, 2});
             return true;
         },
         okReads(L"OK"), letPass(clock, 10s), okStillReads(L"OK"), key(VK_RETURN)},
        [&] { return XMessageBox(nullptr, L"Soon", L"Dravo", MB_OK | XMB_NO_SOUND, &p); });
    EXPECT_EQ(clicked, IDOK);

    XMessageBoxParams long_;
    long_.countdownSeconds = 1500;
    const int shown = runBox({letPass(clock, 1s), okReads(L"OK = 10"), key(VK_RETURN)},
                             [&] { return XMessageBox(nullptr, L"Later", L"Dravo", MB_OK | XMB_NO_SOUND, &long_); });
    EXPECT_EQ(shown, IDOK);
}

TEST_F(XMessageBoxRun, DelayKeepsTheAnswerButtonsDisabledWhileTheTitleCounts) {
    platform::ManualClock clock;
    bool helpAndCheckUsable = true;
    bool answersDisabled = true;
    auto titleReads = [](const std::wstring& title) { return [title](HWND box) { return textOf(box) == title; }; };
    auto answersWait = [](HWND box) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(box, IDOK)));
        return true;
    };
    XMessageBoxParams p;
    p.disableSeconds = 2;
    const int result = runBox(
        {[&](HWND box) {
             helpAndCheckUsable = IsWindowEnabled(GetDlgItem(box, 300)) && IsWindowEnabled(GetDlgItem(box, 5555));
             answersDisabled = !IsWindowEnabled(GetDlgItem(box, IDOK)) && !IsWindowEnabled(GetDlgItem(box, IDCANCEL));
             return true;
         },
         // Escape and the close box wait for the delay too (the timer's
         // message comes only after them).
         key(VK_ESCAPE), closeBox(), letPass(clock, 1s), titleReads(L"Wait 2"), answersWait, letPass(clock, 1s),
         titleReads(L"Wait 1"), letPass(clock, 999ms), answersWait, letPass(clock, 1ms),
         until([](HWND box) { return IsWindowEnabled(GetDlgItem(box, IDOK)) != FALSE; }), titleReads(L"Wait"),
         click(IDOK)},
        [&] {
            return XMessageBox(nullptr, L"Read this", L"Wait",
                               MB_OKCANCEL | MB_HELP | XMB_CHECK_DONT_ASK | XMB_NO_SOUND, &p);
        });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(helpAndCheckUsable);
    EXPECT_TRUE(answersDisabled);
}

std::wstring clipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void setClipboardText(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    wcscpy(static_cast<wchar_t*>(GlobalLock(block)), text.c_str());
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

TEST_F(XMessageBoxRun, CtrlCCopiesTheBoxOnlyWhileItIsActive) {
    setClipboardText(L"before");
    const int result = runBox({ctrlC(), key(VK_RETURN)}, [] {
        return XMessageBox(nullptr, L"Message", L"Title", MB_YESNO | XMB_NO_SOUND);
    });
    EXPECT_EQ(result, IDYES);
    const std::wstring d = L"---------------------------\r\n";
    EXPECT_EQ(clipboardText(), d + L"Title\r\n" + d + L"Message\r\n" + d + L"Yes   No   \r\n" + d);

    // Another window of the program keeps its Ctrl+C while the box is open.
    setClipboardText(L"before");
    HWND box = nullptr;
    CWnd other;
    const int closed = runBox({[&](HWND active) {
                                   box = active;
                                   other.CreateEx(0, AfxRegisterWndClass(0), L"other", WS_POPUP | WS_VISIBLE, 700,
                                                  0, 200, 30, nullptr, nullptr);
                                   SetActiveWindow(other.GetSafeHwnd());
                                   SetFocus(other.GetSafeHwnd());
                                   return true;
                               },
                               until([&](HWND active) { return active == other.GetSafeHwnd(); }), ctrlC(),
                               [&](HWND) {
                                   SetActiveWindow(box);
                                   return true;
                               },
                               until([&](HWND active) { return active == box; }), key(VK_RETURN)},
                              [] { return XMessageBox(nullptr, L"Message", L"Title", MB_OK | XMB_NO_SOUND); });
    EXPECT_EQ(closed, IDOK);
    EXPECT_EQ(clipboardText(), L"before");
    other.DestroyWindow();
}

TEST_F(XMessageBoxRun, AQuitEndsTheBoxAndStaysForTheOuterLoop) {
    const int result = runBox({[](HWND) {
                                   PostQuitMessage(3);
                                   return true;
                               }},
                              [] { return XMessageBox(nullptr, L"Quit", L"Dravo", MB_YESNO | XMB_NO_SOUND); });
    EXPECT_EQ(result, XMB_NO_WINDOW);
    EXPECT_FALSE(xmbChecked(result, XMB_CHECK_DONT_SHOW));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(XMessageBoxRun, RememberedAnswersAreStoredAndFoundAgain) {
    const std::wstring text(600, L'q');
    EXPECT_EQ(rememberedAnswerName(text, 42).size(), 490u + 2u);
    EXPECT_EQ(rememberedAnswerName(L"AB", -7), L"BH-7");  // 65 % 64 = 1, (66 + 5) % 64 = 7
    EXPECT_EQ(rememberedAnswerKey(L""), L"Software\\test_ui\\XMessageBox");
    EXPECT_EQ(rememberedAnswerKey(L"Sub"), L"Software\\Sub\\test_ui\\XMessageBox");

    XMessageBoxParams p;
    p.valueName = L"Overwrite the file?";
    p.valueNumber = 42;
    const UINT style = MB_YESNO | XMB_CHECK_DONT_ASK | XMB_NO_SOUND;
    auto ask = [&] { return XMessageBox(nullptr, L"Overwrite?", L"Dravo", style, &p); };
    const int first = runBox({[](HWND box) {
                                  CheckDlgButton(box, 5555, BST_CHECKED);
                                  return true;
                              },
                              click(IDYES)},
                             ask);
    EXPECT_EQ(first, 0x1000006);
    EXPECT_EQ(readRememberedAnswer(L"", p.valueName, 42), 0x1000006u);
    EXPECT_EQ(runBox({}, ask), 0x1000006) << "answered without a box";
    EXPECT_EQ(readRememberedAnswer(L"", p.valueName, 43), 0u);

    // A value of another type under the name is no answer: the box shows.
    HKEY stored = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, rememberedAnswerKey(L"").c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &stored, nullptr),
              ERROR_SUCCESS);
    const DWORD bytes = 0x1000006;
    const std::wstring name = rememberedAnswerName(p.valueName, 42);
    RegSetValueExW(stored, name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&bytes), sizeof(bytes));
    RegCloseKey(stored);
    EXPECT_EQ(readRememberedAnswer(L"", p.valueName, 42), 0u);
    EXPECT_EQ(runBox({key(VK_RETURN)}, ask), IDYES);
}

TEST_F(XMessageBoxRun, ACaptureSeesTheBoxAndAnswersIt) {
    platform::MessageBoxCapture capture;
    // Unanswered: the default button of the box's own set.
    EXPECT_EQ(XMessageBox(nullptr, L"Go on?", L"Dravo", XMB_CONTINUEABORT | MB_DEFBUTTON2 | MB_HELP), IDABORT);
    // The callers' question, answered No with the box ticked.
    capture.answerNext(IDNO | XMB_CHECK_DONT_SHOW);
    const XMessageBoxParams p = narrow();
    EXPECT_EQ(XMessageBox(nullptr, L"Lose the changes?", L"Dravo", 0x4000144, &p), 0x4000007);
    // Cancel ignores the tick; a bit of another kind of box is no tick.
    capture.answerNext(IDCANCEL | XMB_CHECK_DONT_ASK);
    EXPECT_EQ(XMessageBox(nullptr, L"Save?", L"Dravo", MB_YESNOCANCEL | XMB_CHECK_DONT_ASK), IDCANCEL);
    capture.answerNext(IDYES | XMB_CHECK_DONT_TELL);
    EXPECT_EQ(XMessageBox(nullptr, L"Save?", L"Dravo", MB_YESNOCANCEL | XMB_CHECK_DONT_ASK), IDYES);

    const auto shown = capture.shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, L"Go on?");
    EXPECT_EQ(shown[0].caption, L"Dravo");
    EXPECT_EQ(shown[0].style, UINT{XMB_CONTINUEABORT | MB_DEFBUTTON2 | MB_HELP});
    EXPECT_EQ(shown[0].buttons, (std::vector<int>{IDCONTINUE, IDABORT})) << "Help is no answer";
    EXPECT_EQ(shown[1].style, 0x4000144u);
    EXPECT_EQ(shown[1].buttons, (std::vector<int>{IDYES, IDNO}));

    // A ticked answer with a value name is remembered: the next box is not
    // shown at all.
    XMessageBoxParams remembered;
    remembered.valueName = L"Replace the key frames?";
    const UINT style = MB_YESNO | XMB_CHECK_DONT_ASK;
    capture.answerNext(IDYES | XMB_CHECK_DONT_ASK);
    EXPECT_EQ(XMessageBox(nullptr, L"Replace?", L"Dravo", style, &remembered), 0x1000006);
    EXPECT_EQ(XMessageBox(nullptr, L"Replace?", L"Dravo", style, &remembered), 0x1000006);
    EXPECT_EQ(capture.shown().size(), 5u);
}

// The program's question with the keys moved by Tab onto its check box: the
// check box shows them (FocusCues) and the default button, No here, keeps
// the frame that says Enter presses it; Tab on to Yes moves both the keys
// and the frame there, and Shift+Tab back to the check box gives the frame
// back to No.
TEST_F(XMessageBoxRun, WithTheKeysOnTheCheckBoxTheDefaultButtonKeepsItsFrame) {
    std::optional<dravo::test::FocusCues> cues;
    std::vector<std::string> problems;
    const auto look = [&](HWND box) {
        if (!cues)
            cues.emplace(platform::windowWidget(box));
        if (const std::string p = cues->check(); !p.empty())
            problems.push_back(p);
    };
    // The left edge of a button, where the default one is framed.
    const auto edge = [](HWND box, int id) {
        const QImage shown = platform::windowWidget(GetDlgItem(box, id))->grab().toImage();
        return shown.copy(0, 0, 2, shown.height());
    };
    const auto keysOn = [](int id) { return until([id](HWND) { return GetDlgCtrlID(GetFocus()) == id; }); };
    const Step shiftTab = [](HWND) {
        platform::keyInput(VK_SHIFT, true, false);
        pressKey(VK_TAB);
        platform::keyInput(VK_SHIFT, false, false);
        return true;
    };
    QImage yesFramed;
    QImage noPlain;
    const int result = runBox(
        {keysOn(IDNO),
         [&](HWND box) {
             look(box);
             EXPECT_NE(edge(box, IDNO), edge(box, IDYES)) << "No is the default button";
             return true;
         },
         key(VK_TAB), keysOn(CXDialogTemplate::kCheckBoxId),
         [&](HWND box) {
             look(box);
             EXPECT_NE(edge(box, IDNO), edge(box, IDYES)) << "No is still the default button";
             return true;
         },
         key(VK_TAB), keysOn(IDYES),
         [&](HWND box) {
             look(box);
             yesFramed = edge(box, IDYES);
             noPlain = edge(box, IDNO);
             EXPECT_NE(yesFramed, noPlain) << "Yes, with the keys, is the default button";
             return true;
         },
         // Back from Yes to the check box: the frame goes back to No.
         shiftTab, keysOn(CXDialogTemplate::kCheckBoxId),
         [&](HWND box) {
             look(box);
             EXPECT_EQ(edge(box, IDNO), yesFramed) << "No is the default button again";
             EXPECT_EQ(edge(box, IDYES), noPlain) << "Yes is not";
             return true;
         },
         key(VK_TAB), keysOn(IDYES), key(VK_RETURN)},
        [] {
            const XMessageBoxParams p = narrow();
            return XMessageBox(nullptr, L"Load the frames?", L"Dravo",
                               MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2 | XMB_CHECK_DONT_SHOW | XMB_NO_SOUND, &p);
        });
    EXPECT_EQ(result, IDYES);
    EXPECT_EQ(problems, std::vector<std::string>{});
}

TEST(XMessageBoxFailure, NoAnswerIsDistinctFromEveryButtonAndCheckBit) {
    for (int failure : {XMB_NO_WINDOW, XMB_NO_MEMORY}) {
        EXPECT_FALSE(xmbAnswered(failure));
        EXPECT_NE(xmbButton(failure), IDCANCEL);
        EXPECT_FALSE(xmbChecked(failure, XMB_CHECK_MASK));
    }
    EXPECT_EQ(xmbButton(static_cast<int>(0x84000007u)), IDNO);
    EXPECT_TRUE(xmbChecked(static_cast<int>(0x84000007u), XMB_CHECK_DONT_SHOW));
}

} // namespace
