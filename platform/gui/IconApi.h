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
// Draws the icon at its own size (32 x 32 for the system icons), blending
// its edges over what the DC shows. The system icons IDI_HAND,
// IDI_QUESTION, IDI_EXCLAMATION and IDI_ASTERISK are drawn by the layer;
// IDI_APPLICATION and IDI_WINLOGO draw nothing.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// What GetIconInfo tells of an icon or cursor: its hot spot (an icon's
// centre). The layer keeps no mask or colour bitmaps: both stay null.
struct ICONINFO {
    BOOL fIcon = TRUE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};
using PICONINFO = ICONINFO*;
BOOL GetIconInfo(HICON icon, PICONINFO info);
