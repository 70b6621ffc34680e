/*
 * Gives every modal loop of platform::ModalWindows a single-shot Qt timer through the watcher
 * hook. When a loop starts, watch keeps a timer keyed by the loop's address; when it is called
 * with started false, the entry is erased and the timer goes with it. If the timer fires first,
 * the test fails with its name and the windows in front, and the loop is ended from outside.
 */
#include "ModalLoopDeadline.h"

#include "DialogApi.h"
#include "InputApi.h"
#include "WindowApi.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>

namespace dravo::test {
namespace {

std::string narrow(const std::wstring& text) {
    return QString::fromStdWString(text).toStdString();
}

// Title and class are read into fixed buffers of 128 and 64 wide characters, so longer ones are
// cut. A null or destroyed handle reads as none.
std::string describe(HWND window) {
    if (!window || !IsWindow(window))
        return "none";
    wchar_t title[128]{};
    GetWindowTextW(window, title, 128);
    wchar_t cls[64]{};
    GetClassNameW(window, cls, 64);
    return "\"" + narrow(title) + "\" (" + narrow(cls) + ")";
}

// What the loop shows, as far as the test can tell: the layer's active
// window and Qt's modal dialog in front.
std::string describe(const platform::ModalWindows& loop) {
    std::ostringstream out;
    out << "asked from " << describe(loop.owner()) << ", active window " << describe(GetActiveWindow());
    if (const QWidget* modal = QApplication::activeModalWidget())
        out << ", Qt's modal " << modal->metaObject()->className() << " \"" << modal->windowTitle().toStdString()
            << "\"";
    return out.str();
}

std::string currentTest() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + "." + test->name() : "(no test)";
}

// One timer per running loop; it fires only from a loop that still
// dispatches (a waiting one does).
std::unordered_map<platform::ModalWindows*, std::unique_ptr<QTimer>>& deadlines() {
    static std::unordered_map<platform::ModalWindows*, std::unique_ptr<QTimer>> timers;
    return timers;
}

void watch(platform::ModalWindows& loop, bool started) {
    if (!started) {
        deadlines().erase(&loop);
        return;
    }
    // Without a Qt application there is no event loop to run the timer, so the loop goes
    // unwatched.
    if (!QCoreApplication::instance())
        return;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    // The test's name is read now, while the loop runs inside that test, and copied into the
    // lambda. The loop is captured by reference, so it is reached only while its timer lives.
    const std::string test = currentTest();
    QObject::connect(timer.get(), &QTimer::timeout, [&loop, test] {
        ADD_FAILURE() << test << ": a modal loop (" << describe(loop) << ") still waited after "
                      << kModalLoopDeadline.count() << " s; it is ended from outside as its Cancel would";
        loop.end();
    });
    timer->start(kModalLoopDeadline);
    // Assigning over an existing entry for the same address destroys the old timer, so one address
    // keeps one deadline.
    deadlines()[&loop] = std::move(timer);
}

} // namespace

void giveModalLoopsADeadline() {
    platform::ModalWindows::setWatcher(watch);
}

} // namespace dravo::test
