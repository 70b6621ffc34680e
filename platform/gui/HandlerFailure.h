#pragma once
// What the message loops do with an exception a message handler lets
// escape: the user reads its text in a message box and the loop goes on, so
// that one failed handler does not end the program and lose the user's work.

#include "WinUserTypes.h"

namespace platform {

// Call inside a catch block: reports the exception being handled, thrown
// while msg (or null) was handled. A failure while such a box is up is
// shown in a box of its own once that one is closed; the same text again
// meanwhile (a timer's handler failing at every tick) adds no box.
void reportHandlerFailure(const MSG* msg);

} // namespace platform
