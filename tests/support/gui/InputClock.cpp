#include "InputClock.h"

#include "InputTranslation.h"

namespace dravo::test {
namespace {

// Far from the times of the desktop's clock (milliseconds since the X
// server started), so that no press of the test pairs with a real one.
constexpr quint64 kStart = quint64{1} << 40;

quint64& lastInput() {
    static quint64 last = kStart;
    return last;
}

} // namespace

void useTestInputClock() {
    platform::setInputClock([] { return ++lastInput(); });
}

void letInputTimePass(std::chrono::milliseconds pause) {
    lastInput() += static_cast<quint64>(pause.count());
}

} // namespace dravo::test
