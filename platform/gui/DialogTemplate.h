#pragma once
// Dialog templates: what a dialog is made of (its caption, font, style and
// size in dialog units, and its controls with their class, id, text, style
// and rectangle). The layer reads them from two forms:
//
// - the program's templates, stored as text among its resources (type
//   RT_DIALOG; resources/dialogs/*.dlg, embedded with dravo_embed_resources),
//   one statement per line:
//
//       # comment
//       DIALOG 0 0 186 95                  position and size in dialog units
//       CAPTION "About Dravo"
//       STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
//       EXSTYLE WS_EX_TOOLWINDOW           (optional)
//       FONT 8 "MS Shell Dlg"              (optional; else the system font)
//       CONTROL Button IDOK "OK" 129 7 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
//       CONTROL Static -1 "Version" 7 7 100 8 SS_LEFT | NOT WS_VISIBLE
//
//   A control line names the window class, the id (a number, -1 for none,
//   or IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE, IDHELP), the
//   text, x, y, width, height and optionally its style and, after a second
//   "|"-list introduced by EXSTYLE, its extended style. A style is a list of
//   style names or numbers (decimal or 0x...) joined by "|"; "NOT name"
//   takes a bit away. Controls get WS_CHILD | WS_VISIBLE before their own
//   style; a dialog without STYLE gets WS_POPUP | WS_CAPTION | WS_SYSMENU |
//   DS_MODALFRAME. Texts are in double quotes; "" is a quote, \n a line
//   break, \t a tab and \\ a backslash.
//
// - the binary DLGTEMPLATE that code builds in memory (the message box).

#include "WinControlTypes.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DialogItem {
    std::wstring className;
    UINT id = 0;
    std::wstring text;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    std::wstring caption;
    std::wstring className;  // empty: the standard dialog class
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    // A point size of 0 means no font of its own: the system font.
    int pointSize = 0;
    std::wstring faceName;
    std::vector<DialogItem> items;
};

struct TemplateParseResult {
    std::optional<DialogTemplate> dialog;
    std::string error;  // "line N: ..." when the text is not a template
};

TemplateParseResult parseDialogTemplate(std::string_view text);

// Reads a binary template of at most `size` bytes; nothing when it is cut
// short or malformed.
std::optional<DialogTemplate> readDialogTemplate(const DLGTEMPLATE* binary,
                                                 std::size_t size = static_cast<std::size_t>(1) << 20);

// The program's template with this id, from the RT_DIALOG resources.
std::optional<DialogTemplate> findDialogTemplate(UINT id);

} // namespace platform
