// The "Static" class, drawn by the layer into the window's image so that a
// subclass may paint it itself and the parent's WM_CTLCOLORSTATIC answer
// (brush and colours) decides its background and text.

#include "Control.h"

#include "DeviceContext.h"
#include "GdiApi.h"
#include "IconApi.h"
#include "IconInternals.h"
#include "MessageApi.h"
#include "PaintApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QPainter>

#include <cwchar>

namespace platform {

namespace {

QColor qColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

class StaticControl : public Control {
public:
    explicit StaticControl(HWND hwnd) : Control(hwnd) {}

    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_NCHITTEST:
            // Without SS_NOTIFY the static answers HTTRANSPARENT so that the mouse goes to the
            // window beneath; with it, clicks become STN_CLICKED and STN_DBLCLK notifications.
            return (style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        case WM_LBUTTONDOWN:
            if (style() & SS_NOTIFY)
                command(STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (style() & SS_NOTIFY)
                command(STN_DBLCLK);
            return 0;
        case WM_CREATE:
            loadTemplateIcon(*reinterpret_cast<const CREATESTRUCTW*>(lParam));
            return handleDefault(msg, wParam, lParam);
        case WM_ERASEBKGND:
            // Erasing is left to WM_PAINT so that the background comes from the brush the parent
            // returns.
            return TRUE;  // WM_PAINT fills with the parent's brush
        case WM_PAINT:
            paint();
            return 0;
        case STM_SETIMAGE:
        case STM_SETICON: {
            // STM_SETICON carries the handle in wParam and STM_SETIMAGE in lParam. Both share
            // m_image and return the previous handle; the handle is only stored, and nothing here
            // destroys the old one.
            HANDLE previous = m_image;
            m_image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : lParam);
            InvalidateRect(hwnd(), nullptr, TRUE);
            return reinterpret_cast<LRESULT>(previous);
        }
        case STM_GETIMAGE:
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(m_image);
        default:
            return handleDefault(msg, wParam, lParam);
        }
    }

protected:
    UINT dialogCode() const override { return DLGC_STATIC; }
    bool takesFocusOnClick() const override { return false; }
    void onTextSet() override { InvalidateRect(hwnd(), nullptr, TRUE); }

private:
    // An icon static whose text is "#n" shows icon n from the start.
    void loadTemplateIcon(const CREATESTRUCTW& cs) {
        // Only an SS_ICON whose name is a string beginning with '#' qualifies; integer-resource
        // names are skipped. "#12" loads icon 12, while "#0", non-numeric text (wcstol gives 0)
        // and values above 0xFFFF load nothing.
        if ((cs.style & SS_TYPEMASK) != SS_ICON || !cs.lpszName || IS_INTRESOURCE(cs.lpszName) ||
            cs.lpszName[0] != L'#')
            return;
        const long id = std::wcstol(cs.lpszName + 1, nullptr, 10);
        if (id > 0 && id <= 0xFFFF)
            m_image = LoadIconW(nullptr, MAKEINTRESOURCEW(static_cast<WORD>(id)));
    }

    void paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd(), &ps);
        if (!dc)
            return;
        RECT client;
        GetClientRect(hwnd(), &client);
        const DWORD kind = style() & SS_TYPEMASK;
        // The parent may also set the DC's text colour while handling WM_CTLCOLORSTATIC;
        // drawContent reads it back. A null brush leaves the background unfilled.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(parent(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd())));
        // The three rectangle kinds fill with system colours and ignore the parent's brush.
        if (kind == SS_BLACKRECT || kind == SS_GRAYRECT || kind == SS_WHITERECT) {
            const int color = kind == SS_BLACKRECT ? COLOR_WINDOWFRAME
                              : kind == SS_GRAYRECT ? COLOR_BTNSHADOW
                                                    : COLOR_WINDOW;
            FillRect(dc, &client, GetSysColorBrush(color));
        } else if (brush) {
            FillRect(dc, &client, brush);
        }
        drawContent(dc, client, kind);
        EndPaint(hwnd(), &ps);
    }

    void drawContent(HDC dc, RECT client, DWORD kind) {
        // The content is drawn straight onto the DC's surface image in image coordinates: the
        // client rectangle is shifted by the surface origin and clipped to the DC's clip.
        DeviceContext* d = findDc(dc);
        QPoint origin;
        QImage* image = d ? d->surface(origin) : nullptr;
        if (!image)
            return;
        QPainter painter(image);
        painter.setClipRegion(d->clipInImage(*image, origin));
        const QRect r = QRect(client.left, client.top, client.right - client.left, client.bottom - client.top)
                            .translated(origin);
        if (kind == SS_BITMAP || kind == SS_ICON) {
            // m_image is taken as an icon handle or a bitmap handle according to the kind; a null
            // pixmap draws nothing.
            const QPixmap pixmap = kind == SS_ICON ? QPixmap::fromImage(iconImage(static_cast<HICON>(m_image)))
                                                   : pixmapOfBitmap(m_image);
            if (!pixmap.isNull())
                painter.drawPixmap(r.topLeft(), pixmap);
        } else if (kind == SS_ETCHEDHORZ || kind == SS_ETCHEDVERT || kind == SS_ETCHEDFRAME ||
                   kind == SS_BLACKFRAME || kind == SS_GRAYFRAME || kind == SS_WHITEFRAME) {
            painter.setPen(qColor(GetSysColor(kind == SS_WHITEFRAME ? COLOR_WINDOW : COLOR_BTNSHADOW)));
            if (kind == SS_ETCHEDHORZ)
                painter.drawLine(r.left(), r.top(), r.right(), r.top());
            else if (kind == SS_ETCHEDVERT)
                painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
            else
                painter.drawRect(r.adjusted(0, 0, -1, -1));
        } else if (kind <= SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP) {
            // The buffer holds the text length plus the terminator, then shrinks to the count that
            // GetWindowTextW reports.
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd())) + 1, L'\0');
            text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd(), text.data(), static_cast<int>(text.size()))));
            QString shown = QString::fromStdWString(text);
            // "&" underlines the letter after it (the dialog's mnemonic),
            // "&&" shows one ampersand; SS_NOPREFIX shows the text as it is.
            int flags = kind == SS_CENTER ? Qt::AlignHCenter : kind == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
            if (!(style() & SS_NOPREFIX))
                flags |= Qt::TextShowMnemonic;
            flags |= (style() & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
            // Only SS_LEFTNOWORDWRAP and SS_SIMPLE keep the text on one line.
            if (kind != SS_LEFTNOWORDWRAP && kind != SS_SIMPLE)
                flags |= Qt::TextWordWrap;
            painter.setFont(font());
            // The text pen takes the DC's text colour, so a colour set by the parent during
            // WM_CTLCOLORSTATIC applies.
            painter.setPen(qColor(GetTextColor(dc)));
            painter.drawText(r, flags, shown);
        }
        // The sunken edge uses shadow on the top and left and highlight on the bottom and right,
        // drawn over any content.
        if (style() & SS_SUNKEN) {
            painter.setPen(qColor(GetSysColor(COLOR_BTNSHADOW)));
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            painter.setPen(qColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
        }
        // Reports the drawn rectangle, in image coordinates, to the DC as changed.
        d->surfaceChanged(r);
    }

    HANDLE m_image = nullptr;
};

} // namespace

std::unique_ptr<Control> makeStatic(HWND hwnd) {
    return std::make_unique<StaticControl>(hwnd);
}

} // namespace platform
