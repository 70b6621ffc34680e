#pragma once
// The time of the input a test sends (platform::mouseInput and the other
// entry points, and Qt events a test makes): a clock of the test's own in
// place of the wall clock, so that two presses on one place make a double
// click, or do not, by what the test says and never by how long the busy
// machine took between them.
//
// Each press is a millisecond after the one before it, so the presses a
// test sends one after the other on one place pair into double clicks, as
// a quick hand's would. letInputTimePass() puts a pause of the test's
// choosing between two of them.

#include <chrono>

namespace dravo::test {

// Call once per test process, before the first input.
void useTestInputClock();

// The next input comes this much later than the last one.
void letInputTimePass(std::chrono::milliseconds pause);

} // namespace dravo::test
