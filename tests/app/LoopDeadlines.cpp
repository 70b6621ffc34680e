// Every loop that the program's tests run has a deadline of its own
// (LoopDeadline.h): a dialog or a drag left waiting fails its test in a
// minute. The input the tests send is timed by their own clock
// (InputClock.h).

#include "TestApplication.h"

namespace {

[[maybe_unused]] const bool given = [] {
    dravo::test::timeTheTestsLoopsAndInput();
    return true;
}();

} // namespace
