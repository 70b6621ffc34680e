// System metrics and colours: the values of the standard desktop theme the
// program was designed for, with the screen size taken from Qt.

#include "GdiObject.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <cwchar>

namespace {

QRect screenRect(bool available) {
    if (qGuiApp) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return available ? screen->availableGeometry() : screen->geometry();
    }
    return QRect(0, 0, 1920, 1080);
}

constexpr std::array<COLORREF, 31> kSystemColors = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
    RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
    RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255), RGB(240, 240, 240),
    RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234),
    RGB(215, 228, 242), RGB(51, 153, 255),  RGB(240, 240, 240)};

} // namespace

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return screenRect(false).width();
    case SM_CYSCREEN:
        return screenRect(false).height();
    case SM_CXFULLSCREEN:
        return screenRect(true).width();
    case SM_CYFULLSCREEN:
        return screenRect(true).height() - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXVIRTUALSCREEN:
        return screenRect(false).width();
    case SM_CYVIRTUALSCREEN:
        return screenRect(false).height();
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CYCAPTION:
        return 19;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CYMENU:
        return 19;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CXCURSOR:
    case SM_CYCURSOR:
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_MOUSEWHEELPRESENT:
    case SM_MOUSEPRESENT:
        return 1;
    default:
        return 0;
    }
}

DWORD GetSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(kSystemColors.size()))
        return 0;
    return kSystemColors[std::size_t(index)];
}

HBRUSH GetSysColorBrush(int index) {
    static std::array<HGDIOBJ, kSystemColors.size()> brushes{};
    if (index < 0 || index >= static_cast<int>(brushes.size()))
        return nullptr;
    HGDIOBJ& brush = brushes[std::size_t(index)];
    if (!brush) {
        auto object = std::make_unique<platform::GdiObject>();
        object->kind = platform::GdiObject::Kind::Brush;
        object->style = BS_SOLID;
        object->color = kSystemColors[std::size_t(index)];
        object->stock = true;
        brush = platform::insertGdiObject(std::move(object));
    }
    return reinterpret_cast<HBRUSH>(brush);
}

namespace {

LOGFONTW systemFont(LONG height, LONG weight) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(lf.lfFaceName, L"Segoe UI", LF_FACESIZE - 1);
    return lf;
}

} // namespace

BOOL SystemParametersInfoW(UINT action, UINT, void* out, UINT) {
    if (!out)
        return FALSE;
    switch (action) {
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETFLATMENU:
        *static_cast<BOOL*>(out) = TRUE;
        return TRUE;
    case SPI_GETWHEELSCROLLLINES:
        *static_cast<UINT*>(out) = 3;
        return TRUE;
    case SPI_GETWORKAREA: {
        const QRect r = screenRect(true);
        *static_cast<RECT*>(out) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
        auto* m = static_cast<NONCLIENTMETRICSW*>(out);
        if (m->cbSize != sizeof(NONCLIENTMETRICSW))
            return FALSE;
        m->iBorderWidth = 1;
        m->iScrollWidth = m->iScrollHeight = GetSystemMetrics(SM_CXVSCROLL);
        m->iCaptionWidth = m->iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
        m->iSmCaptionWidth = m->iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION) - 1;
        m->iMenuWidth = m->iMenuHeight = GetSystemMetrics(SM_CYMENU) - 1;
        m->lfCaptionFont = systemFont(-12, FW_NORMAL);
        m->lfSmCaptionFont = systemFont(-12, FW_NORMAL);
        m->lfMenuFont = systemFont(-12, FW_NORMAL);
        m->lfStatusFont = systemFont(-12, FW_NORMAL);
        m->lfMessageFont = systemFont(-12, FW_NORMAL);
        m->iPaddedBorderWidth = 0;
        return TRUE;
    }
    default:
        return FALSE;
    }
}
