#pragma once
// Fonts and text: logical fonts, their metrics and text output. The Windows
// face names are drawn with the fonts the system has (Arial and MS Sans Serif
// with Liberation Sans, Courier New with Liberation Mono, Tahoma and MS Shell
// Dlg with DejaVu Sans); the window-symbol font "Marlett" is drawn by the
// layer. Measuring needs the Qt application: without it the measuring and
// drawing functions fail.

#include "GdiApi.h"
#include "WinGdiTypes.h"
#include "WinTypes.h"

HFONT CreateFontIndirectW(const LOGFONTW* logFont);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName);
int GetTextFaceW(HDC hdc, int count, LPWSTR faceName);

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
BOOL GetCharABCWidthsW(HDC hdc, UINT first, UINT last, ABC* widths);
BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, INT* widths);

UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx);
// Lays out and draws text in a rectangle (DT_* flags); count -1 for a
// terminated text. Returns the height of the text, or 0 on failure.
int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format);

// Calls proc with the family's logical font when the face name resolves to
// an installed family (a mapped Windows name counts); returns the last
// answer of proc, or 1 when the family is not there. Only one family is
// reported: the one named.
using FONTENUMPROCW = int (*)(const LOGFONTW* logFont, const TEXTMETRICW* metrics, DWORD fontType, LPARAM param);
int EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM param);

// Device capabilities of the screen (and of every DC: all draw at 96 dpi).
int GetDeviceCaps(HDC hdc, int index);

inline HFONT CreateFontIndirect(const LOGFONTW* lf) { return CreateFontIndirectW(lf); }
inline BOOL GetTextMetrics(HDC hdc, TEXTMETRICW* tm) { return GetTextMetricsW(hdc, tm); }
inline BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR s, int n, SIZE* size) {
    return GetTextExtentPoint32W(hdc, s, n, size);
}
inline BOOL TextOut(HDC hdc, int x, int y, LPCWSTR s, int n) { return TextOutW(hdc, x, y, s, n); }
inline BOOL ExtTextOut(HDC hdc, int x, int y, UINT o, const RECT* r, LPCWSTR s, UINT n, const INT* dx) {
    return ExtTextOutW(hdc, x, y, o, r, s, n, dx);
}
inline int DrawText(HDC hdc, LPCWSTR s, int n, RECT* r, UINT f) { return DrawTextW(hdc, s, n, r, f); }
