#pragma once
// The clipboard. The program's formats live in global memory blocks that
// the clipboard owns once they are set; text (CF_UNICODETEXT, or CF_TEXT in
// code page 1252) is shared with the desktop through Qt's clipboard when the
// clipboard is closed, and desktop text is taken in when it is opened.
// Either text format can be read when the other was set: the clipboard
// converts between them. CF_UNICODETEXT holds wchar_t characters.

#include "GlobalMemory.h"
#include "Win32.h"

#include <optional>
#include <string>
#include <vector>

BOOL OpenClipboard(HWND newOwner);
BOOL CloseClipboard();
// Frees every format and makes the opener the owner.
BOOL EmptyClipboard();
// The clipboard takes the block over: the program must not free it.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The block stays the clipboard's; it is valid until the clipboard changes.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

namespace platform {

// Puts text alone on the clipboard (as CF_UNICODETEXT), as a window's copy
// command does; false when the clipboard cannot be opened.
bool setClipboardText(const std::wstring& text);
// A message box as its Ctrl+C copies it: the caption, the text (when the
// box has one) and the buttons without their '&', between lines of dashes.
std::wstring messageBoxClipboardText(const std::wstring& caption, const std::optional<std::wstring>& text,
                                     const std::vector<std::wstring>& buttons);

} // namespace platform
