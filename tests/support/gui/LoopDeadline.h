#pragma once
// A deadline of its own for every loop a test runs: the modal loops (a
// dialog, a message box, a hosted Qt dialog, the file dialog) and the local
// ones (a bar's drag, the sizing of a tool frame, the help mode, a context
// menu, the application's message loop). A loop that waits longer fails the
// test, naming the test, the loop and the window in front, and is ended from
// outside (a modal loop as its Cancel would, a local one as Escape would),
// so that a fault which leaves a loop waiting fails in a minute and says why
// instead of using up the test runner's whole timeout.

#include "TestSupport.h"

#include <chrono>

namespace dravo::test {

// Longer than kWaitDeadline, so that a wait inside a loop that gives up
// reports first, and far beyond what a healthy loop of a test takes on a
// busy machine. Passing tests never meet it. The environment variable
// DRAVO_LOOP_DEADLINE (seconds) shortens it for the check of the deadline
// itself (tests/checks).
inline constexpr std::chrono::seconds kLoopDeadline{90};

// The deadline in force: kLoopDeadline unless DRAVO_LOOP_DEADLINE says
// otherwise.
std::chrono::seconds loopDeadline();

// Call once per test process (before the first loop; again does no harm).
void giveLoopsADeadline();

} // namespace dravo::test
