// System metrics and colours: the values of the standard desktop theme the
// program was designed for, with the screen size taken from Qt.

#include "GdiObject.h"
#include "ScreenLayout.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <cwchar>

namespace {

// Holds the layout given to setMonitorsForTesting; while it is non-empty, monitors() returns it
// instead of reading Qt's screens.
std::vector<platform::Monitor>& testLayout() {
    static std::vector<platform::Monitor> layout;
    return layout;
}

// Qt gives left, top, width and height, while RECT has exclusive right and bottom edges, so
// QRect(0, 0, 1920, 1080) becomes {0, 0, 1920, 1080}.
RECT toRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Takes front() without checking because monitors() never returns an empty list and puts the
// primary screen first. available selects the work area instead of the whole screen.
QRect screenRect(bool available) {
    const platform::Monitor primary = platform::monitors().front();
    const RECT& r = available ? primary.work : primary.area;
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The first area seeds the union so the result bounds only the monitors, not the zero rectangle;
// areas {0,0,1920,1080} and {1920,0,3200,1024} give {0,0,3200,1080}.
RECT virtualScreen() {
    RECT all{};
    bool first = true;
    for (const platform::Monitor& m : platform::monitors()) {
        if (first)
            all = m.area;
        else
            UnionRect(&all, &all, &m.area);
        first = false;
    }
    return all;
}

// Indexed directly by the colour index passed to GetSysColor and GetSysColorBrush, so its order
// must match those indices 0 to 30.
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

namespace platform {

// A test layout wins; otherwise the primary screen is inserted first and the others follow in Qt's
// order. Without a QGuiApplication or screens, one 1920x1080 monitor is returned.
std::vector<Monitor> monitors() {
    if (!testLayout().empty())
        return testLayout();
    std::vector<Monitor> result;
    if (qGuiApp) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        for (const QScreen* screen : QGuiApplication::screens()) {
            const Monitor m{toRect(screen->geometry()), toRect(screen->availableGeometry())};
            if (screen == primary)
                result.insert(result.begin(), m);
            else
                result.push_back(m);
        }
    }
    if (result.empty())
        result.push_back(Monitor{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}});
    return result;
}

// Passing an empty vector goes back to Qt's screens.
void setMonitorsForTesting(std::vector<Monitor> layout) {
    testLayout() = std::move(layout);
}

} // namespace platform

// Screen sizes come from the primary monitor and virtual-screen values from the union of all
// monitors; the rest are fixed theme values, and unknown indices return 0.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return screenRect(false).width();
    case SM_CYSCREEN:
        return screenRect(false).height();
    case SM_CXFULLSCREEN:
        return screenRect(true).width();
    case SM_CYFULLSCREEN:
        // Work area height less the 19-pixel caption: a 1040-pixel work area gives 1021.
        return screenRect(true).height() - GetSystemMetrics(SM_CYCAPTION);
    case SM_XVIRTUALSCREEN:
        return virtualScreen().left;
    case SM_YVIRTUALSCREEN:
        return virtualScreen().top;
    case SM_CXVIRTUALSCREEN:
        return virtualScreen().right - virtualScreen().left;
    case SM_CYVIRTUALSCREEN:
        return virtualScreen().bottom - virtualScreen().top;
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

// Out-of-range indices return 0.
DWORD GetSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(kSystemColors.size()))
        return 0;
    return kSystemColors[std::size_t(index)];
}

// One brush per colour index, created on first request and then returned again for every later
// call with that index.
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

// Copies at most LF_FACESIZE-1 characters into the zeroed struct, so the face name keeps its
// terminator.
LOGFONTW systemFont(LONG height, LONG weight) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(lf.lfFaceName, L"Segoe UI", LF_FACESIZE - 1);
    return lf;
}

} // namespace

// The second and fourth arguments are ignored; a null out buffer fails for every action.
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
        // The caller must set cbSize to exactly this struct's size; otherwise nothing is written.
        if (m->cbSize != sizeof(NONCLIENTMETRICSW))
            return FALSE;
        m->iBorderWidth = 1;
        m->iScrollWidth = m->iScrollHeight = GetSystemMetrics(SM_CXVSCROLL);
        // One less than the system metric: the 19-pixel caption gives 18.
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
