/*
 * The message box's template is built from its style and options. The constructor copies and
 * bounds the parameters, resolves texts given as string ids, picks the button captions, then
 * build() measures everything with the system message font in a memory DC and lays out icon, text,
 * button row and check box in pixels. Each control is added through addItem(), which converts
 * pixels to dialog units and marks the nth button as the default. templateImage() then serialises
 * the header and the items in the order they were added. fillCaptions() must run before
 * buttonSet() and measureCaptions(), and layoutText() loads the icon that the rest of build()
 * reads.
 */
#include "CXDialogTemplate.h"

#include "DialogApi.h"
#include "GdiApi.h"
#include "IconApi.h"
#include "Resources.h"
#include "TextApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kMaxText = 65535;
constexpr std::size_t kMaxTemplateCaption = 1023;
constexpr std::size_t kMaxButtonCaption = 99;
constexpr int kButtonGap = 6;

// String resource and default text of each caption index.
struct BuiltInCaption {
    UINT resource;
    const wchar_t* text;
};
// Indexed by the Caption enum, so the entries must stay in the enum's order.
constexpr std::array<BuiltInCaption, XMB_CAPTION_COUNT> kCaptions = {{
    {9005, L"&Abort"}, {9002, L"Cancel"}, {9009, L"&Continue"}, {9010, L"Don't ask me again"},
    {9011, L"Don't tell me again"}, {9012, L"Don't show again"}, {9006, L"&Help"}, {9003, L"&Ignore"},
    {9017, L"I&gnore All"}, {9008, L"&No"}, {9014, L"N&o to All"}, {9001, L"OK"}, {9016, L"Re&port"},
    {9004, L"&Retry"}, {9018, L"&Skip"}, {9019, L"S&kip All"}, {9015, L"&Try Again"}, {9007, L"&Yes"},
    {9013, L"Y&es to All"},
}};

// A text given as a string id is looked up; a missing one is empty.
std::wstring textOrResource(LPCWSTR text) {
    if (!text)
        return {};
    // A pointer value that fits in the low word is a string id; a missing resource gives an empty
    // text through value_or.
    if (IS_INTRESOURCE(text)) {
        const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text));
        return platform::loadResourceString(id).value_or(L"").substr(0, kMaxText);
    }
    return std::wstring(text).substr(0, kMaxText);
}

// Reads at most capacity characters, stopping at the first terminator, so a full buffer without
// one still yields its whole content.
std::wstring boundedText(const wchar_t* text, std::size_t capacity) {
    return std::wstring(text, std::find(text, text + capacity, L'\0'));
}

int textWidth(HDC dc, const std::wstring& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

} // namespace

CXDialogTemplate::CXDialogTemplate(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style,
                                   const XMessageBoxParams& params)
    : m_owner(owner), m_style(style), m_countdown(params.countdownSeconds), m_disable(params.disableSeconds),
      m_x(params.x), m_y(params.y), m_helpContextId(params.helpContextId),
      m_valueName(params.valueName ? params.valueName : L""), m_valueNumber(params.valueNumber),
      m_registrySubKey(boundedText(params.registrySubKey, XMB_TEXT_SIZE)), m_reportCallback(params.reportCallback),
      m_reportData(params.reportData), m_rightJustify(params.options & XMB_OPT_RIGHT_JUSTIFY),
      m_twoTone(params.options & XMB_OPT_TWO_TONE), m_narrow(params.options & XMB_OPT_NARROW),
      m_iconId(params.iconId & 0xFFFF), m_iconName(boundedText(params.iconName, XMB_TEXT_SIZE)),
      m_useCustomCaptions(params.useCustomCaptions != FALSE),
      m_noResourceCaptions(style & XMB_NO_RESOURCE_CAPTIONS), m_textColour(params.textColour),
      m_backgroundColour(params.backgroundColour) {
    // A custom-buttons string id wins; when it is zero or its resource is missing or empty, the
    // literal text is used.
    m_customButtons = params.customButtonsId ? textOrResource(MAKEINTRESOURCEW(params.customButtonsId)) : L"";
    if (m_customButtons.empty())
        m_customButtons = boundedText(params.customButtons, XMB_TEXT_SIZE);
    if (params.reportCaptionId)
        m_reportCaption = textOrResource(MAKEINTRESOURCEW(params.reportCaptionId)).substr(0, kMaxButtonCaption);
    if (m_reportCaption.empty())
        m_reportCaption = boundedText(params.reportCaption, XMB_TEXT_SIZE).substr(0, kMaxButtonCaption);
    // All custom captions are copied even when they are not enabled; fillCaptions() decides
    // whether they are used.
    for (int i = 0; i < XMB_CAPTION_COUNT; ++i)
        m_customCaptions[i] = boundedText(params.customCaptions[i], XMB_TEXT_SIZE).substr(0, kMaxButtonCaption);
    // One check box, chosen in the order ask, tell, show.
    if (style & XMB_CHECK_DONT_ASK)
        m_flags |= CheckAsk;
    else if (style & XMB_CHECK_DONT_TELL)
        m_flags |= CheckTell;
    else if (style & XMB_CHECK_DONT_SHOW)
        m_flags |= CheckShow;
    fillTexts(text, caption);
    fillCaptions();
    build();
}

CXDialogTemplate::~CXDialogTemplate() {
    if (m_font)
        DeleteObject(m_font);
    if (m_brush)
        DeleteObject(m_brush);
    if (m_icon)
        DestroyIcon(m_icon);
}

void CXDialogTemplate::fillTexts(LPCWSTR text, LPCWSTR caption) {
    m_text = textOrResource(text);
    // Only a null caption becomes "Error"; a string id whose resource is missing gives an empty
    // title.
    m_caption = caption ? textOrResource(caption) : L"Error";
}

// Precedence per caption: the built-in text, replaced by a non-empty custom caption when custom
// captions are on, otherwise by the resource string unless XMB_NO_RESOURCE_CAPTIONS is set. A
// report caption overrides Report in either case.
void CXDialogTemplate::fillCaptions() {
    for (int i = 0; i < XMB_CAPTION_COUNT; ++i) {
        m_captions[i] = kCaptions[static_cast<std::size_t>(i)].text;
        if (m_useCustomCaptions) {
            if (!m_customCaptions[i].empty())
                m_captions[i] = m_customCaptions[i];
        } else if (!m_noResourceCaptions) {
            if (auto s = platform::loadResourceString(kCaptions[static_cast<std::size_t>(i)].resource))
                m_captions[i] = s->substr(0, kMaxButtonCaption);
        }
    }
    if (!m_reportCaption.empty())
        m_captions[Report] = m_reportCaption;
}

// The buttons from left to right: custom captions (ids 23 to 26) or the
// style's set, then Help and Report.
std::vector<CXDialogTemplate::ButtonSpec> CXDialogTemplate::buttonSet() const {
    std::vector<ButtonSpec> set;
    if (!m_customButtons.empty()) {
        std::size_t start = 0;
        // Splits on newlines, skips empty segments and keeps at most four buttons. Ids follow the
        // kept buttons, so "Save\n\nDiscard" gives Save IDCUSTOM1 and Discard IDCUSTOM1 + 1.
        // Without a newline, find returns npos, end becomes the size and start passes it, ending
        // the loop.
        while (start <= m_customButtons.size() && set.size() < 4) {
            const std::size_t end = std::min(m_customButtons.find(L'\n', start), m_customButtons.size());
            if (end > start)
                set.push_back({-1, IDCUSTOM1 + static_cast<UINT>(set.size()),
                               m_customButtons.substr(start, end - start).substr(0, kMaxButtonCaption)});
            start = end + 1;
        }
    } else {
        const bool yesToAll = m_style & XMB_YES_TO_ALL;
        const bool noToAll = m_style & XMB_NO_TO_ALL;
        switch (m_style & MB_TYPEMASK) {
        case MB_OKCANCEL: set = {{Ok, IDOK, {}}, {Cancel, IDCANCEL, {}}}; break;
        case MB_ABORTRETRYIGNORE: set = {{Abort, IDABORT, {}}, {Retry, IDRETRY, {}}, {Ignore, IDIGNORE, {}}}; break;
        case MB_YESNOCANCEL:
        case MB_YESNO:
            set.push_back({Yes, IDYES, {}});
            if (yesToAll)
                set.push_back({YesToAll, IDYESTOALL, {}});
            set.push_back({No, IDNO, {}});
            if (noToAll)
                set.push_back({NoToAll, IDNOTOALL, {}});
            if ((m_style & MB_TYPEMASK) == MB_YESNOCANCEL)
                set.push_back({Cancel, IDCANCEL, {}});
            break;
        case MB_RETRYCANCEL: set = {{Retry, IDRETRY, {}}, {Cancel, IDCANCEL, {}}}; break;
        case MB_CANCELTRYCONTINUE:
            set = {{Cancel, IDCANCEL, {}}, {TryAgain, IDTRYAGAIN, {}}, {Continue, IDCONTINUE, {}}};
            break;
        case XMB_CONTINUEABORT: set = {{Continue, IDCONTINUE, {}}, {Abort, IDABORT, {}}}; break;
        case XMB_SKIPSKIPALLCANCEL: set = {{Skip, IDSKIP, {}}, {SkipAll, IDSKIPALL, {}}, {Cancel, IDCANCEL, {}}}; break;
        case XMB_IGNOREIGNOREALLCANCEL:
            set = {{Ignore, IDIGNORE, {}}, {IgnoreAll, IDIGNOREALL, {}}, {Cancel, IDCANCEL, {}}};
            break;
        // Covers MB_OK and any type value not listed.
        default: set = {{Ok, IDOK, {}}}; break;
        }
    }
    // Help and Report come after the four-button limit and count in the default-button numbering.
    if (m_style & MB_HELP)
        set.push_back({Help, kHelpId, {}});
    if (m_reportCallback)
        set.push_back({Report, kReportId, {}});
    // Custom buttons (caption -1) keep the text parsed above.
    for (ButtonSpec& b : set)
        if (b.caption >= 0)
            b.text = m_captions[b.caption];
    return set;
}

void CXDialogTemplate::measureCaptions(HDC dc) {
    for (int i = 0; i < XMB_CAPTION_COUNT; ++i)
        m_captionWidths[i] = std::max(m_minButtonWidth, textWidth(dc, m_captions[i]) + 20) +
                             (m_countdown ? m_countdownExtra : 0);
}

int CXDialogTemplate::maxTextWidth() const {
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    // On a 1920-pixel screen this gives 1040, or 950 for two-tone and 640 for narrow, less the
    // icon width and 16 when the style asks for an icon.
    int limit = m_twoTone ? screen / 2 - 10 : screen / 2 + 80;
    if (m_narrow)
        limit = screen / 3;
    if (m_style & MB_ICONMASK)
        limit -= GetSystemMetrics(SM_CXICON) + 16;
    return limit;
}

HICON CXDialogTemplate::loadIcon() const {
    // An explicit icon id wins over an icon name, which wins over the style's icon bits.
    if (m_iconId)
        return LoadIconW(nullptr, MAKEINTRESOURCEW(m_iconId));
    if (!m_iconName.empty())
        return LoadIconW(nullptr, m_iconName.c_str());
    switch (m_style & MB_ICONMASK) {
    case 0: return nullptr;
    case MB_ICONHAND: return LoadIconW(nullptr, IDI_HAND);
    case MB_ICONQUESTION: return LoadIconW(nullptr, IDI_QUESTION);
    case MB_ICONASTERISK: return LoadIconW(nullptr, IDI_ASTERISK);
    default: return LoadIconW(nullptr, IDI_EXCLAMATION);
    }
}

void CXDialogTemplate::build() {
    // Two-tone forces right-justified buttons and a background colour, so a brush always exists
    // for it.
    if (m_twoTone) {
        m_rightJustify = true;
        if (m_backgroundColour == XMB_NO_COLOUR)
            m_backgroundColour = GetSysColor(COLOR_WINDOW);
    }
    if (m_backgroundColour != XMB_NO_COLOUR)
        m_brush = CreateSolidBrush(m_backgroundColour);

    const LONG units = GetDialogBaseUnits();
    // The base units are clamped to 1, so the pixel-to-unit divisions below never divide by zero.
    m_baseX = std::max(1, static_cast<int>(LOWORD(units)));
    m_baseY = std::max(1, static_cast<int>(HIWORD(units)));
    // Dialog units become pixels at baseX/4 horizontally and baseY/8 vertically; with baseX 8 the
    // minimum button is 76 pixels, or 88 for two-tone.
    m_minButtonWidth = MulDiv(38, m_baseX, 4) + (m_twoTone ? MulDiv(6, m_baseX, 4) : 0);
    m_buttonHeight = MulDiv(12, m_baseY, 8) + (m_twoTone ? MulDiv(1, m_baseY, 8) : 0);
    m_countdownExtra = MulDiv(13, m_baseX, 4);
    m_checkBoxHeight = MulDiv(10, m_baseY, 8);

    const UINT defaultBits = (m_style & MB_DEFMASK) >> 8;
    // DEFBUTTON1 gives 0, DEFBUTTON2 gives 1, and so on; this becomes a 1-based position, and
    // anything above 5 falls back to the first button.
    m_defaultPosition = defaultBits <= 5 ? static_cast<int>(defaultBits) + 1 : 1;

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    m_font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    measureCaptions(dc);

    RECT iconRect{0, 0, 0, 0};
    // Must run before m_icon is read below, since layoutText() loads it.
    const RECT textRect = layoutText(dc, iconRect);
    // The text rectangle is 12 pixels wider than the measured text.
    const int measuredWidth = width(textRect) - 12;
    int clientWidth = m_icon ? textRect.right + (m_twoTone ? 24 : 8) : measuredWidth + (m_twoTone ? 44 : 28);

    std::vector<ButtonSpec> buttons = buttonSet();
    int rowWidth = 0;
    for (ButtonSpec& b : buttons) {
        b.width = b.caption >= 0 ? m_captionWidths[b.caption]
                                 : std::max(m_minButtonWidth, textWidth(dc, b.text) + 20) +
                                       (m_countdown ? m_countdownExtra : 0);
        rowWidth += b.width;
    }
    rowWidth += kButtonGap * static_cast<int>(buttons.size() - 1);
    // The row starts under whichever of text and icon ends lower, with a 14-pixel gap when there
    // is an icon or a background brush and 5 otherwise.
    const int rowTop = std::max(textRect.bottom, iconRect.bottom) + (m_icon || m_brush ? 14 : 5);
    // A default position beyond the last button reverts to the first.
    if (m_defaultPosition > static_cast<int>(buttons.size()))
        m_defaultPosition = 1;

    // With no check box this picks DontShow, whose width is then unused.
    const int checkCaption = (m_flags & CheckAsk) ? DontAsk : (m_flags & CheckTell) ? DontTell : DontShow;
    const int checkWidth = m_captionWidths[checkCaption] + m_checkBoxHeight;
    int clientHeight = rowTop + m_buttonHeight + 12;
    clientWidth = std::max(clientWidth, rowWidth + 32);
    if (checkBoxKind() && clientWidth < checkWidth)
        clientWidth = checkWidth + 16;

    // Items go in as icon, text, buttons, check box; only buttons advance the default-button
    // count.
    if (m_icon)
        addItem(CXDialogItem::Kind::Static, kIconId, iconRect, L"");
    addItem(CXDialogItem::Kind::Static, kTextId, textRect, m_text);
    addButtons(buttons, rowTop, clientWidth, rowWidth);
    if (checkBoxKind()) {
        const RECT check{17, rowTop + m_buttonHeight + 12, 17 + checkWidth,
                         rowTop + m_buttonHeight + 12 + m_checkBoxHeight};
        addItem(CXDialogItem::Kind::CheckBox, kCheckBoxId, check, m_captions[checkCaption]);
        clientHeight = check.bottom + 8;
        clientWidth = std::max<int>(clientWidth, check.right);
    }
    SelectObject(dc, oldFont);
    DeleteDC(dc);

    m_dialogStyle = 0x90C80880u | ((m_style & MB_SYSTEMMODAL) ? DS_SYSMODAL : 0u);
    // Pixels to dialog units: 300 pixels at baseX 8 become 150.
    m_cx = static_cast<short>(clientWidth * 4 / m_baseX);
    m_cy = static_cast<short>(clientHeight * 8 / m_baseY);
}

// The message text's rectangle in pixels, moved beside the icon when the box
// has one (whose control rectangle goes to iconRect).
RECT CXDialogTemplate::layoutText(HDC dc, RECT& iconRect) {
    const int limit = maxTextWidth();
    RECT measured{0, 0, limit, limit};
    DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &measured,
              DT_NOPREFIX | DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
    const int w = width(measured);
    const int h = height(measured);
    SIZE line{0, 0};
    // The height of "My" serves as one line's height, so only multi-line two-tone text is moved up
    // to the icon's margin.
    GetTextExtentPoint32W(dc, L"My", 2, &line);

    // Right is w + 28 with left 16, making the rectangle 12 pixels wider than the measured text,
    // as build() assumes.
    RECT text{16, m_twoTone ? 32 : 16, w + 28, h + (m_twoTone ? 61 : 29)};
    m_icon = loadIcon();
    if (m_icon) {
        const int margin = m_twoTone ? 24 : 8;
        const int iconWidth = GetSystemMetrics(SM_CXICON);
        OffsetRect(&text, margin + iconWidth, 0);
        // The icon control is 2 pixels larger than the system icon in each direction.
        iconRect = {margin, margin, margin + iconWidth + 2, margin + GetSystemMetrics(SM_CYICON) + 2};
        if (m_twoTone && h > line.cy)
            OffsetRect(&text, 0, margin - text.top);
    }
    return text;
}

void CXDialogTemplate::addButtons(std::vector<ButtonSpec>& buttons, int rowTop, int clientWidth, int rowWidth) {
    // With clientWidth 300 and rowWidth 158, a centred row starts at 71 and a right-justified one
    // at 126, leaving 16 pixels on the right.
    int x = m_rightJustify ? clientWidth - rowWidth - 16 : (clientWidth - rowWidth) / 2;
    for (const ButtonSpec& b : buttons) {
        addItem(CXDialogItem::Kind::Button, b.id, RECT{x, rowTop, x + b.width, rowTop + m_buttonHeight}, b.text);
        x += b.width + kButtonGap;
    }
    // OkOnly is set only for a plain MB_OK without custom buttons, and HasCancel for any Cancel
    // button; the closing rules of the running box read both.
    if ((m_style & MB_TYPEMASK) == MB_OK && m_customButtons.empty())
        m_flags |= OkOnly;
    for (const ButtonSpec& b : buttons)
        if (b.id == IDCANCEL)
            m_flags |= HasCancel;
}

void CXDialogTemplate::addItem(CXDialogItem::Kind kind, UINT id, const RECT& pixels, const std::wstring& title) {
    // Items beyond kMaxItems are dropped, and a dropped button does not count toward the default.
    if (m_items.size() >= kMaxItems)
        return;
    bool isDefault = false;
    // Buttons are counted in the order they are added, so the button whose count equals the
    // default position becomes the default.
    if (kind == CXDialogItem::Kind::Button && ++m_buttonCount == m_defaultPosition) {
        isDefault = true;
        m_defaultId = id;
    }
    m_items.push_back(std::make_unique<CXDialogItem>(
        kind, id, static_cast<short>(pixels.left * 4 / m_baseX), static_cast<short>(pixels.top * 8 / m_baseY),
        static_cast<short>(width(pixels) * 4 / m_baseX), static_cast<short>(height(pixels) * 8 / m_baseY), title,
        isDefault));
}

// Header fields in order: style, extended style, item count, x and y (zero), size in dialog units,
// menu, class, then the caption cut to 1023 characters. Each item aligns itself before writing.
std::vector<std::uint8_t> CXDialogTemplate::templateImage() const {
    std::vector<std::uint8_t> image;
    appendDword(image, m_dialogStyle);
    appendDword(image, 0);
    appendWord(image, static_cast<WORD>(m_items.size()));
    appendWord(image, 0);
    appendWord(image, 0);
    appendWord(image, static_cast<WORD>(m_cx));
    appendWord(image, static_cast<WORD>(m_cy));
    appendWord(image, 0);  // no menu
    appendWord(image, 0);  // the dialog class
    appendText(image, m_caption.substr(0, kMaxTemplateCaption));
    for (const auto& item : m_items)
        item->write(image);
    return image;
}
