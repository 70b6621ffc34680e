#pragma once
// A light tooltip that follows the mouse over its owner window and shows a
// text the owner changes as the mouse moves (a value under the cursor). It
// is a pop-up "STATIC" window that the tooltip subclasses and paints itself:
// a frame in the text colour filled with the background colour, the text
// inside. It shows nothing until the owner activates it; an empty text
// hides it (except while a window holds the mouse capture, during a drag).
//
// All tooltips share one WH_GETMESSAGE hook of the thread, installed with
// the first window and removed with the last: when the mouse leaves an
// owner, that owner's tooltip is hidden. The hook hands every message on to
// the next hook, the ones it acted on included.

#include "WinGeometry.h"
#include "WinUserTypes.h"

#include <string>

class CTrackTooltip {
public:
    static constexpr std::size_t kMaxText = 511;

    CTrackTooltip();
    virtual ~CTrackTooltip();
    CTrackTooltip(const CTrackTooltip&) = delete;
    CTrackTooltip& operator=(const CTrackTooltip&) = delete;

    // Makes the pop-up for this owner (after destroying an earlier one);
    // false when the window cannot be made, and then nothing shows.
    bool create(HWND owner);
    // Stores the text (cut to 511 characters) and shows, moves or hides the
    // tooltip: just below the cursor, kept on the screen.
    void setText(const std::wstring& text);
    // Hides the tooltip and deactivates it, unless a window holds the capture.
    void hide();
    void setBackgroundColour(COLORREF colour);
    void setTextColour(COLORREF colour);
    void getWindowRect(RECT* rect) const;
    SIZE measureText(const std::wstring& text) const;
    // Leaves the shared hook (removing it after the last tooltip) and
    // forgets owner, text and the active and rounded flags.
    void reset();

    // Activating lets setText show; deactivating hides nothing by itself.
    void setActive(bool active) { m_active = active ? 1 : 0; }
    bool isActive() const { return m_active != 0; }
    void setRounded(bool rounded) { m_rounded = rounded ? 1 : 0; }
    HWND window() const { return m_window; }
    const std::wstring& text() const { return m_text; }

private:
    static LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT hookProc(int code, WPARAM wParam, LPARAM lParam);
    void paint();
    void unregister();
    void place();

    HWND m_window = nullptr;
    HWND m_owner = nullptr;
    int m_active = 0;
    int m_rounded = 0;
    COLORREF m_backgroundColour;
    COLORREF m_textColour;
    HBRUSH m_brush = nullptr;
    HPEN m_pen = nullptr;
    std::wstring m_text;
    HFONT m_font;
    WNDPROC m_previousProc = nullptr;
    LONG_PTR m_previousUserData = 0;
    int m_screenWidthLimit;
    int m_screenHeightLimit;
    int m_cursorWidth;
    int m_cursorHeight;
};
