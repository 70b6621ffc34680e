#pragma once
// The message box while it exists: built from the style and the options
// into an in-memory dialog template (sized in pixels from the message font
// and the screen, then converted to dialog units), then shown by display()
// with its own modal loop, countdown and delay timers, Ctrl+C copying and
// remembered answers. See XMessageBox.h for the results.

#include "CXDialogItem.h"
#include "XMessageBox.h"

#include "WinUserTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CXDialogTemplate {
public:
    // Caption indices of the built-in button captions.
    enum Caption {
        Abort, Cancel, Continue, DontAsk, DontTell, DontShow, Help, Ignore, IgnoreAll, No, NoToAll, Ok,
        Report, Retry, Skip, SkipAll, TryAgain, Yes, YesToAll
    };
    static constexpr UINT kIconId = 1000;
    static constexpr UINT kTextId = 1001;
    static constexpr UINT kHelpId = 300;
    static constexpr UINT kReportId = 301;
    static constexpr UINT kCheckBoxId = 5555;
    static constexpr std::size_t kMaxItems = 20;

    // text and caption are texts or string ids; a null caption is "Error".
    CXDialogTemplate(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style, const XMessageBoxParams& params);
    ~CXDialogTemplate();
    CXDialogTemplate(const CXDialogTemplate&) = delete;
    CXDialogTemplate& operator=(const CXDialogTemplate&) = delete;

    // Shows the box and returns its result once it has gone.
    int display();
    // Hands the box to the installed message-box handler (a test's capture
    // or a replacement of the program's) instead of showing it, and takes
    // its answer as the box's result: a check-box bit counts with any
    // button but Cancel, and is remembered as a ticked box's would be.
    int passToHandler();

    // The template as built: header style and size in dialog units, the
    // items in template order, the default button's id.
    DWORD dialogStyle() const { return m_dialogStyle; }
    SIZE dialogSize() const { return {m_cx, m_cy}; }
    const std::vector<std::unique_ptr<CXDialogItem>>& items() const { return m_items; }
    UINT defaultId() const { return m_defaultId; }
    const std::wstring& caption() const { return m_caption; }
    // The template memory image that display() hands the dialog manager.
    std::vector<std::uint8_t> templateImage() const;

private:
    struct ButtonSpec {
        int caption;  // caption index, or -1 for a custom caption
        UINT id;
        std::wstring text;
        int width = 0;
    };
    enum Flags : UINT { CheckAsk = 1, CheckTell = 2, CheckShow = 4, HasCancel = 8, OkOnly = 16 };

    // Building.
    void fillTexts(LPCWSTR text, LPCWSTR caption);
    void fillCaptions();
    std::vector<ButtonSpec> buttonSet() const;
    void measureCaptions(HDC dc);
    int maxTextWidth() const;
    HICON loadIcon() const;
    void build();
    RECT layoutText(HDC dc, RECT& iconRect);
    void addButtons(std::vector<ButtonSpec>& buttons, int rowTop, int clientWidth, int rowWidth);
    void addItem(CXDialogItem::Kind kind, UINT id, const RECT& pixels, const std::wstring& title);
    UINT checkBoxKind() const { return m_flags & (CheckAsk | CheckTell | CheckShow); }

    // Running (CXDialogTemplateRun.cpp).
    static INT_PTR dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT iconProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void runLoop();
    BOOL onInitDialog();
    void setControlFonts();
    void enableButtons(bool enable);
    void enableClose(bool enable);
    void placeBox();
    void onCountdownTick();
    void onDelayTick();
    void stopCountdown();
    void onCommand(WPARAM wParam);
    void endWith(int result);
    INT_PTR onCtlColorStatic(HDC dc, HWND control);
    BOOL onEraseBackground(HDC dc);
    bool copyHandler(const MSG& msg);
    std::wstring clipboardText() const;

    HWND m_owner;
    UINT m_style;
    int m_countdown = 0;
    int m_disable = 0;
    int m_x = 0;
    int m_y = 0;
    UINT m_helpContextId = 0;
    std::wstring m_valueName;
    int m_valueNumber = 0;
    std::wstring m_registrySubKey;
    XMessageBoxReportFunction m_reportCallback = nullptr;
    DWORD m_reportData = 0;
    bool m_rightJustify = false;
    bool m_twoTone = false;
    bool m_narrow = false;
    UINT m_iconId = 0;
    std::wstring m_iconName;

    std::wstring m_text;
    std::wstring m_caption;
    std::wstring m_customButtons;
    std::wstring m_reportCaption;
    std::wstring m_captions[XMB_CAPTION_COUNT];
    int m_captionWidths[XMB_CAPTION_COUNT]{};
    bool m_useCustomCaptions = false;
    std::wstring m_customCaptions[XMB_CAPTION_COUNT];
    bool m_noResourceCaptions = false;

    HICON m_icon = nullptr;
    HFONT m_font = nullptr;
    COLORREF m_textColour = XMB_NO_COLOUR;
    COLORREF m_backgroundColour = XMB_NO_COLOUR;
    HBRUSH m_brush = nullptr;
    int m_minButtonWidth = 0;
    int m_buttonHeight = 0;
    int m_countdownExtra = 0;
    int m_checkBoxHeight = 0;
    int m_baseX = 1;
    int m_baseY = 1;

    std::wstring m_savedCaption;  // of the default button, while the countdown shows
    bool m_captionSaved = false;
    bool m_buttonsWaiting = false;  // the delay has the answer buttons disabled
    int m_defaultPosition = 1;
    UINT m_defaultId = IDOK;
    int m_buttonCount = 0;
    int m_result = XMB_NO_WINDOW;
    bool m_ended = false;
    UINT m_flags = 0;
    DWORD m_dialogStyle = 0;
    short m_cx = 0;
    short m_cy = 0;
    std::vector<std::unique_ptr<CXDialogItem>> m_items;

    HWND m_hwnd = nullptr;
    WNDPROC m_previousIconProc = nullptr;
};
