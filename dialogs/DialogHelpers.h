#pragma once
// Small steps that several of the program's dialogs take alike.

#include "WinGeometry.h"
#include "WinTypes.h"

#include <string>

class CDC;
class CDialog;
class CWnd;

// The "File name" label of the file dialogs.
inline constexpr UINT IDC_FILE_NAME_LABEL = 1090;

// The colour dialog, fully open, starting from colour: true and the chosen
// colour in colour on OK.
bool chooseColour(CWnd* owner, COLORREF& colour);

// The string resource, empty when there is none.
std::wstring resourceString(UINT id);

// The folder of a path with its trailing separator; empty without one.
std::wstring folderWithSeparator(const std::wstring& path);

// Asks, with a "Don't show again" box, whether a load may replace what is
// there (text: the string resource textId): true for Yes, and true at once
// once dontAskAgain is set.
bool confirmLoad(HWND owner, UINT textId, bool& dontAskAgain);
// Takes that question's answer: true for Yes. Only a Yes given with the box
// ticked stops the later questions; a No never turns into a silent Yes.
bool takeLoadAnswer(int answer, bool& dontAskAgain);

// A file dialog's extra option lines up with the dialog's "File name" label.
void alignWithFileNameLabel(CDialog& options, int optionId);

// Where a tool window opens before it has remembered a place of its own:
// beside the centre of its owner, left or right of it, so that two tool
// windows opened together (the flight recorder and the movements window)
// lie side by side rather than on top of each other. Inside the work area.
enum class FirstPlace { LeftOfOwnerCentre, RightOfOwnerCentre };
void placeBesideOwnerCentre(CWnd& window, FirstPlace place);

// The focus of a window that draws itself, shown as the controls show theirs:
// a dotted rectangle one pixel inside the edge of its client area (size),
// drawn into dc when the window has the focus. The window repaints at
// WM_SETFOCUS and WM_KILLFOCUS.
void drawFocusInside(const CWnd& window, CDC& dc, SIZE size);
