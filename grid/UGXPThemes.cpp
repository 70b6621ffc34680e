/*
 * Draws grid elements with the visual-styles library, which is loaded on demand and shared
 * process-wide through one state object. That state holds the enabled flag, the style, the library
 * handle, a cache of theme handles keyed by class name, and an element table. The table maps an
 * element bit ORed with a state bit to a class, a part and a theme state. Each wrapper looks up
 * its entry point by name on every call and fails softly when the library or the export is absent.
 * Element drawing goes through the table, while class drawing takes the class and part directly;
 * cleanUp closes cached handles, frees the library and empties the table.
 */
#include "UGXPThemes.h"

#include "CodePage.h"
#include "Module.h"
#include "WinStyles.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Process-wide theme state. handles caches one theme handle per class name, and parts is the
// element table keyed by element | state.
struct ThemeState {
    bool enabled = false;
    int style = UGXPThemes::themeStyleStandard;
    HMODULE library = nullptr;
    std::map<std::wstring, HTHEME> handles;
    std::map<int, std::unique_ptr<ThemePart>> parts;
};

// Built on first use and kept for the life of the process.
ThemeState& state() {
    static ThemeState s;
    return s;
}

// The entry point of the loaded library, or null.
template <typename Fn>
Fn entry(const char* name, bool loadFirst) {
    // With loadFirst the library is loaded on demand; without it, the call fails until something
    // else has loaded the library.
    if (loadFirst && !UGXPThemes::loadThemeLibrary())
        return nullptr;
    if (!state().library)
        return nullptr;
    return reinterpret_cast<Fn>(GetProcAddress(state().library, name));
}

using IsAppThemedFn = BOOL (*)();
using IsThemeActiveFn = BOOL (*)();
using OpenThemeDataFn = HTHEME (*)(HWND, const wchar_t*);
using PartialFn = BOOL (*)(HTHEME, int, int);
using ParentBackgroundFn = HRESULT (*)(HWND, HDC, const RECT*);
using BackgroundFn = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
using CloseFn = HRESULT (*)(HTHEME);
using TextFn = HRESULT (*)(HTHEME, HDC, int, int, const wchar_t*, int, DWORD, DWORD, const RECT*);
using EdgeFn = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*);
using MarginsFn = HRESULT (*)(HTHEME, HDC, int, int, int, const RECT*, void*);
using ExtentFn = HRESULT (*)(HTHEME, HDC, int, int, const wchar_t*, int, DWORD, const RECT*, RECT*);
using RectFn = HRESULT (*)(HTHEME, int, int, int, RECT*);
using PartSizeFn = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, int, SIZE*);
using StringFn = HRESULT (*)(HTHEME, int, int, int, wchar_t*, int);
using DllGetVersionFn = HRESULT (*)(void*);

// One table row: an element bit, its theme class and part, and the key states it covers, each
// paired with the theme state to draw.
struct Row {
    int element;
    const wchar_t* className;
    int part;
    std::initializer_list<std::pair<int, int>> states;  // key state -> theme state
};

// Keys that are already present are kept, so entries placed by setElementPart survive a rebuild.
void addRows(std::initializer_list<Row> rows) {
    for (const Row& row : rows)
        for (const auto& [keyState, themeState] : row.states)
            if (!state().parts.count(row.element | keyState))
                state().parts[row.element | keyState] =
                    std::make_unique<ThemePart>(ThemePart{row.className, row.part, themeState});
}

// Rows whose part depends on the state: (state, part) pairs with theme state 0.
void addPartRows(int element, const wchar_t* className, std::initializer_list<std::pair<int, int>> stateParts) {
    // These rows vary the part with the state and always draw theme state 0.
    for (const auto& [keyState, part] : stateParts)
        if (!state().parts.count(element | keyState))
            state().parts[element | keyState] = std::make_unique<ThemePart>(ThemePart{className, part, 0});
}

// The same button rows are added for both styles.
void addButtonRows() {
    addRows({
        {0x200, L"BUTTON", 3, {{1, 1}, {2, 2}, {4, 3}, {8, 4}}},
        {0x400, L"BUTTON", 3, {{1, 5}, {2, 6}, {4, 7}, {8, 8}}},
        {0x800, L"BUTTON", 3, {{1, 9}, {2, 10}, {4, 11}, {8, 12}}},
        {0x1000, L"BUTTON", 2, {{1, 1}, {2, 2}, {4, 3}}},
        {0x2000, L"BUTTON", 2, {{1, 5}, {2, 6}, {4, 7}}},
        {0x4000, L"BUTTON", 2, {{1, 5}, {2, 6}, {4, 7}}},
        {0x8000, L"BUTTON", 1, {{1, 1}, {2, 2}, {4, 5}, {0x10, 3}}},
    });
}

} // namespace

void UGXPThemes::setThemesEnabled(bool on) { state().enabled = on; }

bool UGXPThemes::isUseThemes() { return state().enabled; }

bool UGXPThemes::themesActive() {
    if (!isUseThemes())
        return false;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    // Themes are reported active only on OS version 5.1.
    if (!GetVersionExW(&version) || version.dwMajorVersion != 5 || version.dwMinorVersion != 1)
        return false;
    if (!loadThemeLibrary())
        return false;
    auto appThemed = entry<IsAppThemedFn>("IsAppThemed", false);
    auto themeActive = entry<IsThemeActiveFn>("IsThemeActive", false);
    if (!appThemed || !themeActive || !appThemed() || !themeActive())
        return false;
    // The check also needs comctl32 to export DllGetVersion and have it succeed; the version it
    // reports is not compared.
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    if (!controls)
        return false;
    auto getVersion = reinterpret_cast<DllGetVersionFn>(GetProcAddress(controls, "DllGetVersion"));
    DWORD info[5] = {20, 0, 0, 0, 0};
    const bool ok = getVersion && getVersion(info) == 0;
    FreeLibrary(controls);
    return ok;
}

// cleanUp also closes the cached handles and frees the library, so the next themed call reloads
// them under the new style.
void UGXPThemes::setThemeStyle(int style) {
    state().style = style;
    cleanUp();
    buildElementTable();
}

int UGXPThemes::getThemeStyle() { return state().style; }

// Selected takes part in both checks, so selected and current together yield the combined state.
int UGXPThemes::stateFromFlags(bool selected, bool current) {
    if (selected && current)
        return ThemeStateCurrentSelected;
    if (selected)
        return ThemeStateSelected;
    return current ? ThemeStateCurrent : ThemeStateNormal;
}

// The library is loaded only once; later calls reuse the handle until cleanUp.
bool UGXPThemes::loadThemeLibrary() {
    if (!state().library)
        state().library = LoadLibraryW(L"uxtheme.dll");
    return state().library != nullptr;
}

bool UGXPThemes::libraryLoaded() { return state().library != nullptr; }

// A null class name shares the cache slot of the empty name. Looking the name up creates the slot
// even when nothing is cached.
HTHEME UGXPThemes::openThemeData(HWND wnd, const wchar_t* className, bool cache) {
    HTHEME& cached = state().handles[className ? className : L""];
    if (!cached) {
        auto open = entry<OpenThemeDataFn>("OpenThemeData", true);
        if (!open)
            return nullptr;
        // An uncached open is returned without storing it, so the caller owns and closes that
        // handle.
        if (!cache)
            return open(wnd, className);
        cached = open(wnd, className);
    }
    return cached;
}

BOOL UGXPThemes::isThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int st) {
    auto fn = entry<PartialFn>("IsThemeBackgroundPartiallyTransparent", true);
    return fn ? fn(theme, part, st) : FALSE;
}

HRESULT UGXPThemes::drawThemeParentBackground(HWND wnd, HDC dc, const RECT* rect) {
    auto fn = entry<ParentBackgroundFn>("DrawThemeParentBackground", true);
    return fn ? fn(wnd, dc, rect) : E_FAIL;
}

HRESULT UGXPThemes::drawThemeBackground(HTHEME theme, HDC dc, int part, int st, const RECT* rect, const RECT* clip) {
    auto fn = entry<BackgroundFn>("DrawThemeBackground", true);
    return fn ? fn(theme, dc, part, st, rect, clip) : E_FAIL;
}

HRESULT UGXPThemes::closeThemeData(HTHEME theme) {
    auto fn = entry<CloseFn>("CloseThemeData", true);
    return fn ? fn(theme) : E_FAIL;
}

HRESULT UGXPThemes::drawThemeText(HTHEME theme, HDC dc, int part, int st, const wchar_t* text, int length,
                                  DWORD flags, DWORD flags2, const RECT* rect) {
    auto fn = entry<TextFn>("DrawThemeText", true);
    return fn ? fn(theme, dc, part, st, text, length, flags, flags2, rect) : E_FAIL;
}

HRESULT UGXPThemes::drawThemeEdge(HTHEME theme, HDC dc, int part, int st, const RECT* rect, UINT edge, UINT flags,
                                  RECT* content) {
    auto fn = entry<EdgeFn>("DrawThemeEdge", true);
    return fn ? fn(theme, dc, part, st, rect, edge, flags, content) : E_FAIL;
}

HRESULT UGXPThemes::getThemeMargins(HTHEME theme, HDC dc, int part, int st, int propId, const RECT* rect,
                                    void* margins) {
    // The getters pass no load request, so they fail until the library has been loaded, for
    // example by openThemeData.
    auto fn = entry<MarginsFn>("GetThemeMargins", false);
    return fn ? fn(theme, dc, part, st, propId, rect, margins) : E_FAIL;
}

HRESULT UGXPThemes::getThemeTextExtent(HTHEME theme, HDC dc, int part, int st, const wchar_t* text, int length,
                                       DWORD flags, const RECT* bounding, RECT* extent) {
    auto fn = entry<ExtentFn>("GetThemeTextExtent", false);
    return fn ? fn(theme, dc, part, st, text, length, flags, bounding, extent) : E_FAIL;
}

HRESULT UGXPThemes::getThemeRect(HTHEME theme, int part, int st, int propId, RECT* rect) {
    auto fn = entry<RectFn>("GetThemeRect", false);
    return fn ? fn(theme, part, st, propId, rect) : E_FAIL;
}

HRESULT UGXPThemes::getThemePartSize(HTHEME theme, HDC dc, int part, int st, const RECT* rect, int sizeType,
                                     SIZE* size) {
    auto fn = entry<PartSizeFn>("GetThemePartSize", false);
    return fn ? fn(theme, dc, part, st, rect, sizeType, size) : E_FAIL;
}

HRESULT UGXPThemes::getThemeString(HTHEME theme, int part, int st, int propId, wchar_t* buffer, int length) {
    auto fn = entry<StringFn>("GetThemeString", false);
    return fn ? fn(theme, part, st, propId, buffer, length) : E_FAIL;
}

// ---- element table -------------------------------------------------------

void UGXPThemes::buildStandardTable() {
    // For the classic look, tabs, the combo box, spin, progress, taskbar and window classes draw
    // the elements.
    addRows({
        {0x10, L"TAB", 1, {{1, 1}, {2, 3}, {4, 2}, {8, 4}, {6, 5}}},
        {0x100, L"COMBOBOX", 1, {{1, 0}, {2, 0}, {4, 0}, {6, 0}}},
        {0x10000, L"SPIN", 1, {{1, 1}, {2, 2}, {4, 2}, {0x10, 3}}},
        {0x20000, L"SPIN", 2, {{1, 1}, {2, 2}, {4, 2}, {0x10, 3}}},
        {0x40000, L"PROGRESS", 3, {{1, 0}, {2, 0}, {4, 0}, {6, 0}}},
        {0x80000, L"PROGRESS", 1, {{1, 1}, {2, 1}, {4, 1}, {6, 1}}},
    });
    // Elements 0x20, 0x40 and 0x80 pick a different part for each state.
    addPartRows(0x20, L"TASKBAR", {{1, 3}, {2, 7}});
    addPartRows(0x40, L"TASKBAR", {{1, 4}, {2, 8}});
    addPartRows(0x80, L"WINDOW", {{1, 11}});
    addButtonRows();
}

void UGXPThemes::buildExplorerTable() {
    // For the explorer style, list-view, explorer-bar and scroll-bar classes stand in for the same
    // element bits.
    addRows({
        {0x10, L"LISTVIEW", 1, {{1, 1}, {2, 3}, {4, 2}, {8, 4}, {6, 5}}},
        {0x100, L"EXPLORERBAR", 4, {{1, 1}, {2, 2}, {4, 3}, {6, 3}}},
        {0x10000, L"SCROLLBAR", 1, {{1, 1}, {2, 2}, {4, 2}, {0x10, 3}}},
        {0x20000, L"SCROLLBAR", 1, {{1, 5}, {2, 6}, {4, 6}, {0x10, 7}}},
        {0x40000, L"EXPLORERBAR", 12, {{1, 0}, {2, 0}, {4, 0}, {6, 0}}},
        {0x80000, L"EXPLORERBAR", 1, {{1, 0}, {2, 0}, {4, 0}, {6, 0}}},
    });
    addPartRows(0x20, L"EXPLORERBAR", {{1, 5}, {2, 9}});
    addPartRows(0x40, L"EXPLORERBAR", {{1, 1}, {2, 9}});
    addPartRows(0x80, L"EXPLORERBAR", {{1, 5}});
    addButtonRows();
}

// Any style other than the explorer style builds the standard table.
void UGXPThemes::buildElementTable() {
    if (state().style == themeStyleExplorer)
        buildExplorerTable();
    else
        buildStandardTable();
}

// A missing key triggers a rebuild, which adds only absent rows; a key no row covers still yields
// null.
const ThemePart* UGXPThemes::findElementPart(int element, int st) {
    auto& parts = state().parts;
    const int key = element | st;
    if (!parts.count(key))
        buildElementTable();
    return parts[key].get();  // a key still missing stays, empty
}

// Overwrites any table entry for the key; a null class becomes the empty name. Such an entry lasts
// until cleanUp empties the table.
void UGXPThemes::setElementPart(int element, int st, const wchar_t* className, int part, int themeState) {
    state().parts[element | st] = std::make_unique<ThemePart>(ThemePart{className ? className : L"", part, themeState});
}

// The table is emptied before the handles are closed, and the library is freed last. Otherwise
// closeThemeData could not reach its entry point.
void UGXPThemes::cleanUp() {
    state().parts.clear();
    for (auto& [name, handle] : state().handles)
        if (handle)
            closeThemeData(handle);
    state().handles.clear();
    if (state().library)
        FreeLibrary(state().library);
    state().library = nullptr;
}

// ---- drawing by element ----------------------------------------------------

HTHEME UGXPThemes::themeOfPart(HWND wnd, const ThemePart& part) {
    // Element parts always use the shared cached handle for their class.
    return openThemeData(wnd, part.className.c_str(), true);
}

// Returns false when themes are off, the element has no table entry or its class yields no theme
// handle. The caller then draws without themes.
bool UGXPThemes::drawElement(HWND wnd, HDC dc, int element, int st, const RECT* rect, const RECT* clip) {
    if (!isUseThemes())
        return false;
    const ThemePart* part = findElementPart(element, st);
    HTHEME theme = part ? themeOfPart(wnd, *part) : nullptr;
    if (!theme)
        return false;
    // A partly transparent part gets the data cell's background painted first so its gaps show a
    // cell.
    if (isThemeBackgroundPartiallyTransparent(theme, part->partId, part->stateId)) {
        // The data cell itself has no cell beneath it to fill the gaps, so it is left to unthemed
        // drawing.
        if (element == XPCellTypeData)
            return false;
        // The disabled and pressed states map to the normal cell background; every other state
        // keeps its own.
        const int cellState = (st == ThemeStateDisabled || st == ThemeStatePressed) ? ThemeStateNormal : st;
        if (const ThemePart* cell = findElementPart(XPCellTypeData, cellState))
            if (HTHEME cellTheme = themeOfPart(wnd, *cell))
                drawThemeBackground(cellTheme, dc, cell->partId, cell->stateId, rect, clip);
    }
    return SUCCEEDED(drawThemeBackground(theme, dc, part->partId, part->stateId, rect, clip));
}

bool UGXPThemes::drawElementText(HWND wnd, HDC dc, int element, int st, const wchar_t* text, int length,
                                 DWORD flags, const RECT* rect) {
    if (!isUseThemes())
        return false;
    const ThemePart* part = findElementPart(element, st);
    HTHEME theme = part ? themeOfPart(wnd, *part) : nullptr;
    if (!theme)
        return false;
    // The text call's result is ignored; success here means only that a theme was found.
    drawThemeText(theme, dc, part->partId, part->stateId, text, length, flags, 0, rect);
    return true;
}

bool UGXPThemes::drawElementEdge(HWND wnd, HDC dc, int element, int st, const RECT* rect, int borderStyle,
                                 UINT flags, RECT* content) {
    if (!isUseThemes())
        return false;
    const ThemePart* part = findElementPart(element, st);
    HTHEME theme = part ? themeOfPart(wnd, *part) : nullptr;
    if (!theme)
        return false;
    // Bit 0x2000 of the border style selects between the two edge values.
    const UINT edge = (borderStyle & 0x2000) ? 6u : 9u;
    RECT out{};
    if (FAILED(drawThemeEdge(theme, dc, part->partId, part->stateId, rect, edge, flags, &out)))
        return false;
    // The content rectangle is written only after the edge is drawn successfully.
    if (content)
        *content = out;
    return true;
}

bool UGXPThemes::getElementMargins(HWND wnd, HDC dc, int element, int st, int propId, const RECT* rect,
                                   void* margins) {
    if (!isUseThemes())
        return false;
    const ThemePart* part = findElementPart(element, st);
    HTHEME theme = part ? themeOfPart(wnd, *part) : nullptr;
    return theme && SUCCEEDED(getThemeMargins(theme, dc, part->partId, part->stateId, propId, rect, margins));
}

bool UGXPThemes::getElementTextExtent(HWND wnd, HDC dc, int element, int st, const char* text, int length,
                                      DWORD flags, const RECT* bounding, RECT* extent) {
    if (!isUseThemes() || !text)
        return false;
    const ThemePart* part = findElementPart(element, st);
    HTHEME theme = part ? themeOfPart(wnd, *part) : nullptr;
    if (!theme)
        return false;
    // A negative length means a zero-terminated text. The text is widened with the thread's code
    // page before measuring.
    const std::wstring wide = platform::multiByteToWide(std::string_view(text, length < 0 ? std::strlen(text)
                                                                                         : static_cast<std::size_t>(length)), CP_THREAD_ACP);
    return SUCCEEDED(getThemeTextExtent(theme, dc, part->partId, part->stateId, wide.c_str(),
                                        static_cast<int>(wide.size()), flags, bounding, extent));
}

// ---- drawing by class --------------------------------------------------------

bool UGXPThemes::drawClassBackground(HWND wnd, HDC dc, const wchar_t* className, int part, int st,
                                     const RECT* rect, const RECT* clip, bool cache) {
    if (!isUseThemes())
        return false;
    HTHEME theme = openThemeData(wnd, className, cache);
    if (!theme)
        return false;
    // As in drawElement, a partly transparent part is backed by the data cell, here always in its
    // normal state.
    if (isThemeBackgroundPartiallyTransparent(theme, part, st))
        if (const ThemePart* cell = findElementPart(XPCellTypeData, ThemeStateNormal))
            if (HTHEME cellTheme = themeOfPart(wnd, *cell))
                drawThemeBackground(cellTheme, dc, cell->partId, cell->stateId, rect, clip);
    const bool ok = SUCCEEDED(drawThemeBackground(theme, dc, part, st, rect, clip));
    // An uncached handle from openThemeData is closed here once the drawing is done.
    if (!cache)
        closeThemeData(theme);
    return ok;
}

bool UGXPThemes::drawClassText(HWND wnd, HDC dc, const wchar_t* className, int part, int st, const wchar_t* text,
                               int length, DWORD flags, const RECT* rect, bool cache) {
    if (!isUseThemes())
        return false;
    HTHEME theme = openThemeData(wnd, className, cache);
    if (!theme)
        return false;
    const bool ok = SUCCEEDED(drawThemeText(theme, dc, part, st, text, length, flags, 0, rect));
    if (!cache)
        closeThemeData(theme);
    return ok;
}

bool UGXPThemes::drawClassEdge(HWND wnd, HDC dc, const wchar_t* className, int part, int st, const RECT* rect,
                               UINT edge, UINT flags, RECT* content) {
    if (!isUseThemes())
        return false;
    // Edges always use the cached handle, so nothing is closed here.
    HTHEME theme = openThemeData(wnd, className, true);
    return theme && SUCCEEDED(drawThemeEdge(theme, dc, part, st, rect, edge, flags, content));
}

bool UGXPThemes::getClassString(const wchar_t* className, int part, int st, int propId, wchar_t* buffer,
                                int length) {
    if (!isUseThemes())
        return false;
    // With no window given, the handle is opened for a null window and then cached by class name.
    HTHEME theme = openThemeData(nullptr, className, true);
    return theme && SUCCEEDED(getThemeString(theme, part, st, propId, buffer, length));
}

bool UGXPThemes::getClassTextExtent(HWND wnd, HDC dc, const wchar_t* className, int part, int st, const char* text,
                                    int length, DWORD flags, const RECT* bounding, RECT* extent) {
    if (!isUseThemes() || !text)
        return false;
    HTHEME theme = openThemeData(wnd, className, true);
    if (!theme)
        return false;
    const std::wstring wide = platform::multiByteToWide(std::string_view(text, length < 0 ? std::strlen(text)
                                                                                         : static_cast<std::size_t>(length)), CP_THREAD_ACP);
    return SUCCEEDED(getThemeTextExtent(theme, dc, part, st, wide.c_str(), static_cast<int>(wide.size()), flags,
                                        bounding, extent));
}

bool UGXPThemes::getClassRect(const wchar_t* className, int part, int st, RECT* rect) {
    if (!isUseThemes())
        return false;
    HTHEME theme = openThemeData(nullptr, className, true);
    // Asks the theme for a rectangle property identified by 5002 for this part and state.
    return theme && SUCCEEDED(getThemeRect(theme, part, st, 5002, rect));
}

bool UGXPThemes::getClassPartSize(const wchar_t* className, HDC dc, int part, int st, const RECT* rect,
                                  int sizeType, SIZE* size) {
    if (!isUseThemes())
        return false;
    HTHEME theme = openThemeData(nullptr, className, true);
    // sizeType is passed through unchanged to select which part size the theme reports.
    return theme && SUCCEEDED(getThemePartSize(theme, dc, part, st, rect, sizeType, size));
}
