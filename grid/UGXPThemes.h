/*
 * Declares an all-static interface whose state lives in static members. Element-level calls take a
 * UGThemeElement value and a UGThemeState value and return bool, while the class-level calls take
 * a theme class name, part and state directly. findElementPart maps an element and state to a
 * ThemePart, the entry that setElementPart stores for that pair. buildStandardTable and
 * buildExplorerTable are separate private builders, matching the two themeStyle values. The
 * low-level wrappers below return HRESULT and work on an HTHEME from openThemeData.
 */
#pragma once
// UGXPThemes: drawing of cells, headings and small controls with the
// desktop's visual styles, through the theme library loaded by name at run
// time. One process-wide switch governs it and is off: every themed
// operation then reports failure at once and the callers draw the classic
// way. Where no theme library can be loaded (as on this platform) the
// operations fail the same way with the switch on.

#include "WinGdiTypes.h"
#include "WinTypes.h"

#include <string>

using HTHEME = HANDLE;

// Each value is a distinct single bit, from 0x10 up to 0x80000.
enum UGThemeElement : int {
    XPCellTypeData = 0x10,
    XPCellTypeTopHdg = 0x20,
    XPCellTypeSideHdg = 0x40,
    XPCellTypeHeading = 0x80,
    XPCellTypeDrop = 0x100,
    XPCellTypeCheck = 0x200,
    XPCellTypeCheckYes = 0x400,
    XPCellTypeCheckMaybe = 0x800,
    XPCellTypeRadio = 0x1000,
    XPCellTypeRadioYes = 0x2000,
    XPCellTypeRadioMaybe = 0x4000,
    XPCellTypeButton = 0x8000,
    XPCellTypeSpinUp = 0x10000,
    XPCellTypeSpinDown = 0x20000,
    XPCellTypeProgress = 0x40000,
    XPCellTypeProgressBar = 0x80000,
};

// ThemeStateCurrentSelected is ThemeStateCurrent plus ThemeStateSelected (2 | 4 = 6); every other
// value is a single bit.
enum UGThemeState : int {
    ThemeStateNormal = 1,
    ThemeStateCurrent = 2,
    ThemeStateSelected = 4,
    ThemeStateCurrentSelected = 6,
    ThemeStateDisabled = 8,
    ThemeStatePressed = 0x10,
};

// One table entry: the theme class name plus the two numbers that the HTHEME calls take as their
// int part and state arguments. Both numbers default to 0.
struct ThemePart {
    std::wstring className;
    int partId = 0;
    int stateId = 0;
};

class UGXPThemes {
public:
    // The two values match the two private table builders, buildStandardTable and
    // buildExplorerTable; setThemeStyle and getThemeStyle take and return the style as a plain
    // int.
    enum { themeStyleStandard = 0, themeStyleExplorer = 1 };

    virtual ~UGXPThemes() = default;

    static void setThemesEnabled(bool on);
    static bool isUseThemes();
    static bool themesActive();
    static void setThemeStyle(int style);
    static int getThemeStyle();
    static int stateFromFlags(bool selected, bool current);

    static bool loadThemeLibrary();
    static bool libraryLoaded();
    // The cache flag defaults to true here and in drawClassBackground and drawClassText, so
    // callers that omit it all get the same behaviour.
    static HTHEME openThemeData(HWND wnd, const wchar_t* className, bool cache = true);
    static BOOL isThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
    static HRESULT drawThemeParentBackground(HWND wnd, HDC dc, const RECT* rect);
    static HRESULT drawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
    static HRESULT closeThemeData(HTHEME theme);
    static HRESULT drawThemeText(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length,
                                 DWORD flags, DWORD flags2, const RECT* rect);
    static HRESULT drawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* rect, UINT edge, UINT flags,
                                 RECT* content);
    static HRESULT getThemeMargins(HTHEME theme, HDC dc, int part, int state, int propId, const RECT* rect,
                                   void* margins);
    static HRESULT getThemeTextExtent(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length,
                                      DWORD flags, const RECT* bounding, RECT* extent);
    static HRESULT getThemeRect(HTHEME theme, int part, int state, int propId, RECT* rect);
    static HRESULT getThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, int sizeType,
                                    SIZE* size);
    static HRESULT getThemeString(HTHEME theme, int part, int state, int propId, wchar_t* buffer, int length);

    // Null when the table has no entry for the element and state.
    static const ThemePart* findElementPart(int element, int state);
    static void buildElementTable();
    // Takes both the element and state key and the class, part and theme state of the entry, so
    // one element can map to different parts for different states.
    static void setElementPart(int element, int state, const wchar_t* className, int part, int themeState);
    static void cleanUp();

    static bool drawElement(HWND wnd, HDC dc, int element, int state, const RECT* rect, const RECT* clip);
    static bool drawElementText(HWND wnd, HDC dc, int element, int state, const wchar_t* text, int length,
                                DWORD flags, const RECT* rect);
    // Takes the border style as an int, where drawClassEdge takes a UINT edge value as the wrapper
    // does.
    static bool drawElementEdge(HWND wnd, HDC dc, int element, int state, const RECT* rect, int borderStyle,
                                UINT flags, RECT* content);
    static bool getElementMargins(HWND wnd, HDC dc, int element, int state, int propId, const RECT* rect,
                                  void* margins);
    // The text comes as narrow char here and in getClassTextExtent, while the drawing calls and
    // getThemeTextExtent take wide text.
    static bool getElementTextExtent(HWND wnd, HDC dc, int element, int state, const char* text, int length,
                                     DWORD flags, const RECT* bounding, RECT* extent);
    static bool drawClassBackground(HWND wnd, HDC dc, const wchar_t* className, int part, int state,
                                    const RECT* rect, const RECT* clip, bool cache = true);
    static bool drawClassText(HWND wnd, HDC dc, const wchar_t* className, int part, int state, const wchar_t* text,
                              int length, DWORD flags, const RECT* rect, bool cache = true);
    static bool drawClassEdge(HWND wnd, HDC dc, const wchar_t* className, int part, int state, const RECT* rect,
                              UINT edge, UINT flags, RECT* content);
    static bool getClassString(const wchar_t* className, int part, int state, int propId, wchar_t* buffer,
                               int length);
    static bool getClassTextExtent(HWND wnd, HDC dc, const wchar_t* className, int part, int state,
                                   const char* text, int length, DWORD flags, const RECT* bounding, RECT* extent);
    static bool getClassRect(const wchar_t* className, int part, int state, RECT* rect);
    static bool getClassPartSize(const wchar_t* className, HDC dc, int part, int state, const RECT* rect,
                                 int sizeType, SIZE* size);

private:
    static void buildStandardTable();
    static void buildExplorerTable();
    // Takes a whole table entry rather than a class name, so element-level calls can go from
    // findElementPart's result straight to a theme handle.
    static HTHEME themeOfPart(HWND wnd, const ThemePart& part);
};
