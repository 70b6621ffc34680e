#pragma once
// Small steps that several of the program's dialogs take alike.

#include "WinTypes.h"

class CDialog;
class CWnd;

// The "File name" label of the file dialogs.
inline constexpr UINT IDC_FILE_NAME_LABEL = 1090;

// The colour dialog, fully open, starting from colour: true and the chosen
// colour in colour on OK.
bool chooseColour(CWnd* owner, COLORREF& colour);

// A file dialog's extra option lines up with the dialog's "File name" label.
void alignWithFileNameLabel(CDialog& options, int optionId);
