#pragma once
// The Qt application of a test executable, made as the program makes its
// own, with a deadline for every loop a test runs (LoopDeadline.h) and the
// input timed by the tests' own clock (InputClock.h).

#include <QApplication>

#include <functional>
#include <memory>

namespace dravo::test {

// The deadline and the clock, for a process whose application is made
// elsewhere (once per process; again does no harm).
void timeTheTestsLoopsAndInput();

// A new application named NAME, the deadline and the clock in force. One at
// a time.
std::unique_ptr<QApplication> makeTestApplication(const char* name);

// A global test environment holding the application NAME from before the
// first test to after the last; MADE runs once the application exists.
// Call from a namespace-scope initializer, before the tests run.
void addTestApplication(const char* name, std::function<void()> made = {});

} // namespace dravo::test
