#pragma once
// The real message box: a modal window of the layer with its icon, text and
// buttons, run by its own message loop while its owner is disabled.

#include "MessageBox.h"

namespace platform {

// Shows every message box (MessageBoxW, AfxMessageBox) in the box window
// from now on. A MessageBoxCapture made later still takes the boxes first.
void installMessageBoxDialog();

// Shows one box and returns the answer of the button that ended it. Called
// outside the user-interface thread, it answers on standard error instead.
int runMessageBoxDialog(const MessageBoxRequest& request);

} // namespace platform
