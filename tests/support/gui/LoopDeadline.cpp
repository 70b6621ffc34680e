/*
 * Gives every modal loop and local loop a deadline. giveLoopsADeadline installs watchers that the
 * loops call when they start and when they end. A start arms a single-shot QTimer, kept per loop
 * address in a map for each loop type. An end erases it. If the timer fires first, the test
 * records a failure naming the running test and what is in front, then ends the loop from outside.
 */
#include "LoopDeadline.h"

#include "DialogApi.h"
#include "InputApi.h"
#include "LocalLoop.h"
#include "WindowApi.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>

namespace dravo::test {
namespace {

std::string narrow(const std::wstring& text) {
    // Converts to UTF-8 through QString for the failure messages.
    return QString::fromStdWString(text).toStdString();
}

std::string describe(HWND window) {
    // Covers a null handle and a window already destroyed.
    if (!window || !IsWindow(window))
        return "none";
    wchar_t title[128]{};
    GetWindowTextW(window, title, 128);
    wchar_t cls[64]{};
    GetClassNameW(window, cls, 64);
    return "\"" + narrow(title) + "\" (" + narrow(cls) + ")";
}

// What is in front, as far as the test can tell: the layer's active window
// and Qt's modal dialog.
std::string inFront() {
    std::ostringstream out;
    out << "active window " << describe(GetActiveWindow());
    if (const QWidget* modal = QApplication::activeModalWidget())
        out << ", Qt's modal " << modal->metaObject()->className() << " \"" << modal->windowTitle().toStdString()
            << "\"";
    return out.str();
}

std::string currentTest() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no test info.
    return test ? std::string(test->test_suite_name()) + "." + test->name() : "(no test)";
}

// One timer per running loop; it fires only from a loop that still
// dispatches (a waiting one does).
template <typename Loop>
std::unordered_map<Loop*, std::unique_ptr<QTimer>>& deadlines() {
    // Each loop type gets its own static map, one per instantiation.
    static std::unordered_map<Loop*, std::unique_ptr<QTimer>> timers;
    return timers;
}

// Starts the deadline of a loop that started; `expired` reports and ends it.
template <typename Loop, typename Expired>
void watch(Loop& loop, bool started, Expired expired) {
    // A loop that ends drops its timer, and destroying the timer means it can no longer fire for
    // that loop.
    if (!started) {
        deadlines<Loop>().erase(&loop);
        return;
    }
    // Without a Qt application there is no timer, and the loop runs with no deadline.
    if (!QCoreApplication::instance())
        return;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    // The test's name is taken when the timer is armed, so the message names the test that started
    // the loop. The loop is captured by reference, and its timer is erased when the loop reports
    // its end.
    QObject::connect(timer.get(), &QTimer::timeout, [&loop, expired, test = currentTest()] { expired(loop, test); });
    timer->start(loopDeadline());
    // A new start at the same address replaces the earlier timer and destroys it.
    deadlines<Loop>()[&loop] = std::move(timer);
}

void watchModal(platform::ModalWindows& loop, bool started) {
    watch(loop, started, [](platform::ModalWindows& expiring, const std::string& test) {
        ADD_FAILURE() << test << ": a modal loop (asked from " << describe(expiring.owner()) << ", " << inFront()
                      << ") still waited after " << loopDeadline().count()
                      << " s; it is ended from outside as its Cancel would";
        expiring.end();
    });
}

void watchLocal(platform::LocalLoop& loop, bool started) {
    watch(loop, started, [](platform::LocalLoop& expiring, const std::string& test) {
        ADD_FAILURE() << test << ": " << expiring.what() << " (window " << describe(expiring.window()) << ", "
                      << inFront() << ") still ran after " << loopDeadline().count()
                      << " s; it is ended from outside";
        expiring.end();
    });
}

} // namespace

std::chrono::seconds loopDeadline() {
    static const std::chrono::seconds deadline = [] {
        const char* given = std::getenv("DRAVO_LOOP_DEADLINE");
        // The value is read once per process. For example, "30" gives 30 seconds; text that is not
        // a positive number, such as "abc" or "0", gives kLoopDeadline.
        const long seconds = given ? std::strtol(given, nullptr, 10) : 0;
        return seconds > 0 ? std::chrono::seconds(seconds) : kLoopDeadline;
    }();
    return deadline;
}

void giveLoopsADeadline() {
    // Loops that start before this call have no watcher and so no deadline.
    platform::ModalWindows::setWatcher(watchModal);
    platform::LocalLoop::setWatcher(watchLocal);
}

} // namespace dravo::test
