// Every modal loop that the program's tests run has a deadline of its own
// (ModalLoopDeadline.h): a dialog left waiting fails its test in a minute.

#include "ModalLoopDeadline.h"

namespace {

[[maybe_unused]] const bool given = [] {
    dravo::test::giveModalLoopsADeadline();
    return true;
}();

} // namespace
