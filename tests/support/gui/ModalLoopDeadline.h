#pragma once
// A deadline of its own for every modal loop a test runs (a dialog, a
// message box, a hosted Qt dialog, the file dialog): a loop that waits
// longer fails the test, naming the test and the window in front, and is
// ended from outside as its Cancel would, so that a fault which leaves a
// loop waiting fails in a minute and says why instead of using up the test
// runner's whole timeout.

#include "TestSupport.h"

#include <chrono>

namespace dravo::test {

// Longer than kWaitDeadline, so that a wait inside a loop that gives up
// reports first, and far beyond what a healthy loop of a test takes on a
// busy machine. Passing tests never meet it.
inline constexpr std::chrono::seconds kModalLoopDeadline{90};

// Call once per test process (before the first loop; again does no harm).
void giveModalLoopsADeadline();

} // namespace dravo::test
