#pragma once
// Message boxes for every layer of the program. The box itself is
// replaceable: the user interface installs the real dialog; without one the
// text goes to standard error and the box answers with its default button,
// so tools and tests never block on a box.

#include "WinMessageBox.h"
#include "WinTypes.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::wstring text;
    std::wstring caption;
    UINT style = MB_OK;
    UINT helpId = 0;
    // The answers of the box's buttons, left to right, for a box whose
    // buttons are not those of the style's set (empty: the style's set).
    std::vector<int> buttons;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs the handler that shows every box from now on (an empty one
// restores the standard-error fallback) and returns the previous handler.
// standardDialog marks the window layer's own box; a box with a dialog of
// its own (the toolkit's message box) shows that dialog instead while the
// standard one is installed, and goes through any other handler.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler, bool standardDialog = false);

// Whether a handler other than the standard dialog is installed (a test's
// capture, a replacement of the program's).
bool messageBoxHandlerReplaced();

// Hands the request to the installed handler, or to standard error.
int showMessageBox(const MessageBoxRequest& request);

// The answers of the box's buttons, left to right.
std::span<const int> messageBoxButtons(UINT style);

// The answer of the box's default button: MB_DEFBUTTON1..4 pick among the
// buttons of the set; one past the set's buttons falls back to the first.
int defaultMessageBoxAnswer(UINT style);
// The same among the request's own buttons when it lists them.
int defaultMessageBoxAnswer(const MessageBoxRequest& request);

// What a box does without a dialog to show it in: writes caption and text
// to standard error and answers with the default button.
int answerOnStandardError(const MessageBoxRequest& request);

// The caption AfxMessageBox gives its boxes; "Dravo" until the application
// sets its title.
void setMessageBoxCaption(std::wstring caption);

} // namespace platform

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
// Shows the string-table entry; an unknown id shows an empty text.
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);
