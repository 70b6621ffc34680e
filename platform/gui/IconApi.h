#pragma once
// Icons: the program's icon resources (any image format Qt reads, PNG as a
// rule) and the system icons. A window shows its big icon (else its small
// one) as its desktop icon (WM_SETICON).

#include "WinTypes.h"

// An icon resource loads once: later calls give the same shared handle,
// which stays for the whole run (DestroyIcon leaves it alone).
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
inline HICON LoadIcon(HINSTANCE instance, LPCWSTR name) { return LoadIconW(instance, name); }
BOOL DestroyIcon(HICON icon);
