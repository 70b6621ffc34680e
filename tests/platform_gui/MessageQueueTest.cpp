#include "GuiTestSupport.h"
#include "Clock.h"
#include "DialogApi.h"
#include "MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace guitest;
using namespace std::chrono_literals;

namespace {

std::vector<UINT> userMessages() {
    std::vector<UINT> out;
    for (const Logged& e : log())
        if (e.message >= WM_USER || e.message == WM_TIMER)
            out.push_back(e.message);
    return out;
}

} // namespace

TEST(MessageQueue, SendIsImmediatePostKeepsItsOrder) {
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    log().clear();
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostMessageW(w, WM_USER + 2, 0, 0);
    EXPECT_EQ(SendMessageW(w, WM_USER + 3, 0, 0), 0);
    EXPECT_EQ(userMessages(), (std::vector<UINT>{WM_USER + 3}));
    pump();
    EXPECT_EQ(userMessages(), (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));
}

TEST(MessageQueue, PeekFiltersAndNoRemove) {
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostMessageW(w, WM_USER + 2, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 2));
    ASSERT_TRUE(PeekMessageW(&msg, w, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
}

TEST(MessageQueue, NestedPumpInsideAHandlerDeliversInOrder) {
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    // WM_USER + 1 runs a modal loop of its own until WM_USER + 3 arrived.
    setHandler([](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_USER + 1)
            return false;
        bool done = false;
        while (!done) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                done = done || msg.message == WM_USER + 3;
                DispatchMessageW(&msg);
            }
            if (!done)
                WaitMessage();
        }
        return true;
    });
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostMessageW(w, WM_USER + 2, 0, 0);
    PostMessageW(w, WM_USER + 3, 0, 0);
    log().clear();
    pump();
    EXPECT_EQ(userMessages(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
}

TEST(MessageQueue, QuitEndsTheOutermostLoopAfterPostedMessages) {
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    // An inner loop that meets WM_QUIT ends and posts it again, as modal
    // loops do, so the outer GetMessage loop ends with the same code.
    setHandler([](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_USER + 1)
            return false;
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0))
            DispatchMessageW(&msg);
        PostQuitMessage(static_cast<int>(msg.wParam));
        return true;
    });
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostQuitMessage(7);
    PostMessageW(w, WM_USER + 2, 0, 0);
    log().clear();
    MSG msg;
    int loops = 0;
    while (GetMessageW(&msg, nullptr, 0, 0) && ++loops < 100)
        DispatchMessageW(&msg);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(userMessages(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueue, TimersComeOnlyWhenNothingIsPostedAndDoNotPileUp) {
    platform::ManualClock clock;
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    ASSERT_EQ(SetTimer(w, 5, 10, nullptr), 5u);
    MSG msg;
    clock.advance(9ms);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE)) << "not due yet";
    // Several periods pass unpumped, then a message is posted: it comes
    // first, and one WM_TIMER stands for all the missed periods.
    clock.advance(31ms);
    PostMessageW(w, WM_USER + 1, 0, 0);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    clock.advance(10ms);
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE)) << "the next period";
    EXPECT_TRUE(KillTimer(w, 5));
    EXPECT_FALSE(KillTimer(w, 5));
    clock.advance(30ms);
    pump();
    EXPECT_TRUE(messagesOf({WM_TIMER}).empty());
}

TEST(MessageQueue, GetMessageWaitsForATimer) {
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    SetTimer(w, 1, 20, nullptr);
    MSG msg;
    do {
        ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
        DispatchMessageW(&msg);
    } while (msg.message != WM_TIMER);
    EXPECT_EQ(msg.hwnd, w);
    KillTimer(w, 1);
}

namespace {

std::vector<UINT> g_hooked;
HHOOK g_hook = nullptr;

LRESULT getMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message >= WM_USER)
        g_hooked.push_back(msg->message);
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

} // namespace

TEST(MessageQueue, GetMessageHookSeesRetrievedMessages) {
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    g_hooked.clear();
    g_hook = SetWindowsHookExW(WH_GETMESSAGE, getMessageHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_hook, nullptr);
    PostMessageW(w, WM_USER + 1, 0, 0);
    SendMessageW(w, WM_USER + 2, 0, 0);  // sent messages bypass the queue and the hook
    pump();
    EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
    PostMessageW(w, WM_USER + 3, 0, 0);
    pump();
    EXPECT_EQ(g_hooked, (std::vector<UINT>{WM_USER + 1}));
}

TEST(MessageQueue, DestroyedWindowsLoseTheirPostedMessagesAndTimers) {
    // The queue itself is read: a message for a destroyed window would not
    // reach its procedure anyway.
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    platform::ManualClock clock;
    PostMessageW(w, WM_USER + 1, 0, 0);
    SetTimer(w, 1, 10, nullptr);
    DestroyWindow(w);
    // Past several timer periods, so that the timer would have come due.
    clock.advance(40ms);
    std::vector<UINT> left;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == w)
            left.push_back(msg.message);
    }
    EXPECT_TRUE(left.empty()) << left.size() << " messages, the first " << std::hex << left.front();
}

TEST(MessageQueue, AQtLoopOfItsOwnStillDeliversPostedMessagesAndPaints) {
    // A modal Qt dialog runs Qt's loop, not ours: the queue delivers itself.
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    log().clear();
    PostMessageW(w, WM_USER + 1, 0, 0);
    InvalidateRect(w, nullptr, FALSE);
    // The loop ends once both came, or after a generous deadline.
    auto delivered = [w] { return messagesOf({WM_USER + 1, WM_PAINT}, w).size() >= 2; };
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (delivered())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(messagesOf({WM_USER + 1, WM_PAINT}, w), (std::vector<UINT>{WM_USER + 1, WM_PAINT}));
}

TEST(MessageQueue, AWorkerThreadWakesAWaitingGetMessage) {
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    log().clear();
    setHandler([](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_USER + 49)
            PostQuitMessage(3);
        return false;
    });
    // The worker starts posting once GetMessage runs Qt's loop, so that the
    // messages arrive while it waits.
    std::atomic<bool> waiting{false};
    QTimer::singleShot(0, [&] { waiting = true; });
    std::thread worker([w, &waiting] {
        while (!waiting)
            std::this_thread::yield();
        for (UINT i = 0; i < 50; ++i)
            PostMessageW(w, WM_USER + i, 0, 0);
    });
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0))
        DispatchMessageW(&msg);
    worker.join();
    EXPECT_EQ(msg.wParam, 3u);
    std::vector<UINT> expected;
    for (UINT i = 0; i < 50; ++i)
        expected.push_back(WM_USER + i);
    EXPECT_EQ(userMessages(), expected);
}

namespace {

// Makes a stalled loop go on after a long time; whether it had to says that
// nothing else woke it. Used only to keep a failing test from hanging.
class Rescue {
public:
    explicit Rescue(int seconds) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_needed = true;
            PostMessageW(nullptr, WM_NULL, 0, 0);
        });
        m_timer.start(seconds * 1000);
    }
    bool needed() const { return m_needed; }

private:
    QTimer m_timer;
    bool m_needed = false;
};

INT_PTR endFromQt(HWND dialog, UINT message, WPARAM, LPARAM) {
    // The end comes from a Qt event, outside any message of the queue (as a
    // Qt widget's signal ends the file dialog).
    if (message == WM_INITDIALOG)
        QTimer::singleShot(0, [dialog] { EndDialog(dialog, 7); });
    return FALSE;
}

} // namespace

TEST(MessageQueue, TheEndOfAModalLoopWakesItWithoutInput) {
    Rescue rescue(20);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), nullptr, endFromQt, 0), 7);
    EXPECT_FALSE(rescue.needed());
}

TEST(MessageQueue, WaitMessageReturnsOnceAQtEventRanAWindowProcedure) {
    // A control's Qt widget reports a click by sending WM_COMMAND from Qt's
    // event handling; nothing is posted. A loop that waits with WaitMessage
    // (a message box's) must still see the end that the click brought.
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    bool ended = false;
    bool waiting = false;
    setHandler([&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        ended = ended || m == WM_COMMAND;
        return false;
    });
    // The message is sent from a Qt event that comes while the loop waits,
    // not while it looks at the queue.
    std::function<void()> sendWhileWaiting = [&] {
        if (waiting)
            SendMessageW(w, WM_COMMAND, IDOK, 0);
        else
            QTimer::singleShot(0, sendWhileWaiting);
    };
    QTimer::singleShot(0, sendWhileWaiting);
    Rescue rescue(20);
    while (!ended) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            waiting = true;
            WaitMessage();
            waiting = false;
            continue;
        }
        DispatchMessageW(&msg);
    }
    EXPECT_FALSE(rescue.needed());
    setHandler(nullptr);
}

TEST(MessageQueue, AQtLoopInsideAWaitingGetMessageStillGetsPostedMessagesAndTimers) {
    // A Qt widget's own modal loop (a context menu, a Qt message box) runs
    // from a Qt event while GetMessage waits: the queue must deliver by
    // itself meanwhile, from a worker thread and from a timer alike.
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    log().clear();
    QEventLoop inner;
    bool inside = false;
    bool posted = false;
    bool timer = false;
    setHandler([&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        posted = posted || (inside && m == WM_USER + 1);
        timer = timer || (inside && m == WM_TIMER);
        if (posted && timer)
            inner.quit();
        return false;
    });
    std::thread worker;
    QTimer::singleShot(0, [&] {
        worker = std::thread([w] { PostMessageW(w, WM_USER + 1, 0, 0); });
        SetTimer(w, 1, 10, nullptr);
        // A generous deadline, only for when nothing arrives.
        QTimer::singleShot(20000, &inner, &QEventLoop::quit);
        inside = true;
        inner.exec();
        inside = false;
        PostMessageW(w, WM_USER + 2, 0, 0);
    });
    MSG msg;
    do {
        ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
        DispatchMessageW(&msg);
    } while (msg.message != WM_USER + 2);
    worker.join();
    KillTimer(w, 1);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(timer);
}

TEST(MessageQueue, AHandlersExceptionIsShownAndTheLoopGoesOn) {
    // A posted message and a paint whose handlers throw, then one that does
    // not: each failure is one box with its text, and the loop goes on.
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    platform::MessageBoxCapture boxes;
    setHandler([](HWND, UINT m, WPARAM, LPARAM, LRESULT*) -> bool {
        if (m == WM_USER + 1)
            throw std::out_of_range("Thing::select() : idx out of range.");
        if (m == WM_PAINT)
            throw std::runtime_error("Thing::paint() : no surface.");
        if (m == WM_USER + 2)
            PostQuitMessage(4);
        return false;
    });
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostMessageW(w, WM_USER + 2, 0, 0);
    InvalidateRect(w, nullptr, FALSE);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0))
        DispatchMessageW(&msg);
    EXPECT_EQ(msg.wParam, 4u);
    // The failed paint does not come back again and again.
    for (int i = 0; i < 20 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        DispatchMessageW(&msg);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find(L"Thing::select() : idx out of range."), std::wstring::npos);
    EXPECT_NE(shown[1].text.find(L"Thing::paint() : no surface."), std::wstring::npos);
    EXPECT_EQ(shown[0].style & MB_ICONMASK, UINT(MB_ICONERROR));
    EXPECT_TRUE(IsWindow(w));
}

TEST(MessageQueue, ASentMessagesFailureStaysWithItAndEachFailureGetsItsBox) {
    // A handler sends a message whose handler throws: the sender goes on
    // with 0 for an answer. While the box of that failure is up, two more
    // handlers fail, one of them twice: their boxes follow, one for each
    // text, and the loop goes on.
    const HWND w = createTopLevel(0, 0, 10, 10);
    pump();
    bool senderWentOn = false;
    setHandler([&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT* result) -> bool {
        if (m == WM_USER + 1) {
            senderWentOn = SendMessageW(hwnd, WM_USER + 2, 0, 0) == 0;
            *result = 7;
            return true;
        }
        if (m == WM_USER + 2)
            throw std::runtime_error("Thing::answer() : no answer.");
        if (m == WM_USER + 3)
            throw std::runtime_error("Thing::tick() : no clock.");
        if (m == WM_USER + 4)
            throw std::length_error("Thing::grow() : too long.");
        return false;
    });
    std::vector<std::wstring> shown;
    const bool standard = !platform::messageBoxHandlerReplaced();
    const platform::MessageBoxHandler previous = platform::setMessageBoxHandler(
        [&](const platform::MessageBoxRequest& request) {
            shown.push_back(request.text);
            // The first box's own loop meets the other failures.
            if (shown.size() == 1) {
                SendMessageW(w, WM_USER + 3, 0, 0);
                SendMessageW(w, WM_USER + 4, 0, 0);
                SendMessageW(w, WM_USER + 3, 0, 0);
            }
            return IDOK;
        });
    const LRESULT answer = SendMessageW(w, WM_USER + 1, 0, 0);
    platform::setMessageBoxHandler(previous, standard);
    EXPECT_EQ(answer, 7);
    EXPECT_TRUE(senderWentOn);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0].find(L"Thing::answer() : no answer."), std::wstring::npos);
    EXPECT_NE(shown[1].find(L"Thing::tick() : no clock."), std::wstring::npos);
    EXPECT_NE(shown[2].find(L"Thing::grow() : too long."), std::wstring::npos);
    EXPECT_TRUE(IsWindow(w));
}
