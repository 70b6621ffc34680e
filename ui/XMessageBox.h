#pragma once
// The program's own message box. It takes the platform message box's style
// bits and adds button sets, a check box with which the user stops a
// question ("Don't ask me again", "Don't tell me again", "Don't show
// again"), a countdown that presses the default button, a delay before the
// buttons can be used, Help and Report buttons, custom captions, colours and
// an explicit position. The box is built at run time as an in-memory dialog
// template and runs its own modal loop while its owner is disabled. While
// a replacement message-box handler is installed (a test's capture, see
// platform/core/MessageBox.h), the box goes to it instead: the handler sees
// text, caption, style and the buttons' answers, and its answer (check-box
// bit included) is the box's.
//
// Results: the id of the pressed button (IDOK .. IDCONTINUE, IDSKIP ..,
// IDCUSTOM1 .. IDCUSTOM4), plus the check-box bit of the style when the box
// was ticked and the button was not Cancel, plus XMB_TIMED_OUT when the
// countdown pressed it. Two values say that no answer was given:
// XMB_NO_WINDOW (the box could not be made, or a quit request ended it; the
// quit is posted again for the caller's loop) and XMB_NO_MEMORY (the
// template could not be allocated). Neither is a button id, and callers
// test them before they read the bits of an answer.
//
// With a value name in the options and a check-box bit in the style, an
// answer given with the box ticked is stored in the registry
// (HKEY_CURRENT_USER\Software\[sub key\]<program file>\XMessageBox) and
// returned from then on without showing anything.

#include "WinMessageBox.h"
#include "WinTypes.h"

// Button sets beyond the platform's (style & 0x0F).
#define XMB_CONTINUEABORT 0x00000007
#define XMB_SKIPSKIPALLCANCEL 0x00000008
#define XMB_IGNOREIGNOREALLCANCEL 0x00000009

#define MB_DEFBUTTON5 0x00000400
#define MB_DEFBUTTON6 0x00000500

#define XMB_CHECK_DONT_ASK 0x01000000
#define XMB_CHECK_DONT_TELL 0x02000000
#define XMB_CHECK_DONT_SHOW 0x04000000
#define XMB_CHECK_MASK 0x07000000
#define XMB_YES_TO_ALL 0x08000000
#define XMB_NO_TO_ALL 0x10000000
#define XMB_NO_RESOURCE_CAPTIONS 0x20000000
#define XMB_NO_SOUND 0x40000000

#define XMB_TIMED_OUT static_cast<int>(0x80000000u)
#define XMB_NO_WINDOW (-1)
#define XMB_NO_MEMORY (-2)

// Answers beyond the platform's.
#define IDSKIP 14
#define IDSKIPALL 15
#define IDIGNOREALL 16
#define IDYESTOALL 19
#define IDNOTOALL 20
#define IDCUSTOM1 23
#define IDCUSTOM2 24
#define IDCUSTOM3 25
#define IDCUSTOM4 26

// Options of XMessageBoxParams::options.
#define XMB_OPT_RIGHT_JUSTIFY 0x1
#define XMB_OPT_TWO_TONE 0x2
#define XMB_OPT_NARROW 0x4

#define XMB_NO_COLOUR static_cast<COLORREF>(-1)

// Called with the message text and reportData when Report is pressed.
using XMessageBoxReportFunction = void (*)(LPCWSTR text, DWORD data);

constexpr int XMB_CAPTION_COUNT = 19;
constexpr int XMB_TEXT_SIZE = 260;

// A record with every field at its initial value behaves like none.
struct XMessageBoxParams {
    UINT helpContextId = 0;
    // Seconds until the default button presses itself / during which the
    // buttons stay disabled; 1000 or more counts as 10.
    int countdownSeconds = 0;
    int disableSeconds = 0;
    // Screen position; both 0: centred on the owner.
    int x = 0;
    int y = 0;
    DWORD options = 0;
    // Only the program's own module offers resources: these are kept for
    // callers that name it.
    HINSTANCE stringsInstance = nullptr;
    HINSTANCE iconInstance = nullptr;
    UINT iconId = 0;
    wchar_t iconName[XMB_TEXT_SIZE]{};
    // Up to four captions separated by '\n', from a string resource or the
    // text; they replace the style's button set.
    UINT customButtonsId = 0;
    wchar_t customButtons[XMB_TEXT_SIZE]{};
    UINT reportCaptionId = 0;
    wchar_t reportCaption[XMB_TEXT_SIZE]{};
    wchar_t registrySubKey[XMB_TEXT_SIZE]{};
    // The text the remembered answer's value name is made from; null or
    // empty: nothing is remembered.
    LPCWSTR valueName = nullptr;
    int valueNumber = 0;
    DWORD reportData = 0;
    XMessageBoxReportFunction reportCallback = nullptr;
    COLORREF textColour = XMB_NO_COLOUR;
    COLORREF backgroundColour = XMB_NO_COLOUR;
    BOOL useCustomCaptions = FALSE;
    // By caption index (see CXDialogTemplate.h); an empty entry keeps the
    // built-in caption.
    wchar_t customCaptions[XMB_CAPTION_COUNT][XMB_TEXT_SIZE]{};
};

// text and caption are texts or string ids (MAKEINTRESOURCEW); a null
// owner means the active window's last active pop-up.
int XMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption = nullptr, UINT style = MB_OK | MB_ICONEXCLAMATION,
                const XMessageBoxParams* params = nullptr);

// Whether a result is an answer at all, and the parts of one.
inline bool xmbAnswered(int result) {
    return result != XMB_NO_WINDOW && result != XMB_NO_MEMORY;
}
inline int xmbButton(int result) {
    return xmbAnswered(result) ? (result & 0xFF) : 0;
}
inline bool xmbChecked(int result, UINT checkBit) {
    return xmbAnswered(result) && (static_cast<UINT>(result) & checkBit) != 0;
}
