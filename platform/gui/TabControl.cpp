// The tab control ("SysTabControl32"): a QTabBar strip along the top of the
// window and the frame of the display area below it; the pages inside the
// frame are the program's own windows. A click asks the parent first
// (TCN_SELCHANGING may refuse), then reports TCN_SELCHANGE.

#include "Control.h"
#include "FocusCue.h"

#include "MessageApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace platform {
namespace {

// The whole face of the control: the strip at the top and the frame of the
// display area, drawn as the style draws a tab widget's pane, joined to the
// strip.
class TabFace : public QWidget {
public:
    // The base line is off because paintEvent draws the pane frame joined to the strip;
    // non-expanding tabs keep their hinted widths instead of stretching across the control.
    TabFace() : m_strip(new QTabBar(this)) {
        m_strip->setDrawBase(false);
        drawFocusCue(m_strip);
        m_strip->setExpanding(false);
    }

    QTabBar* strip() const { return m_strip; }
    // Used for the strip's geometry, the frame's top edge and TCM_ADJUSTRECT.
    int stripHeight() const { return m_strip->sizeHint().height(); }

protected:
    void resizeEvent(QResizeEvent*) override { m_strip->setGeometry(0, 0, width(), stripHeight()); }
    // Tabs added or changed while the control is shown change the strip's
    // height too.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest)
            m_strip->setGeometry(0, 0, width(), stripHeight());
        return QWidget::event(event);
    }
    void paintEvent(QPaintEvent*) override {
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        frame.shape = QTabBar::RoundedNorth;
        frame.tabBarSize = m_strip->sizeHint();
        // The frame starts one pixel above the strip's bottom so the pane's top edge meets the
        // tabs: with a 24-pixel strip the frame begins at y = 23.
        frame.rect = rect().adjusted(0, stripHeight() - 1, 0, 0);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
    }

private:
    QTabBar* m_strip;
};

// Turns TCM_* messages into QTabBar calls. m_params holds each tab's lParam at the same index as
// the tab in the bar, so every insert and removal updates both.
class TabControl : public Control {
public:
    explicit TabControl(HWND hwnd) : Control(hwnd) {}

    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CREATE:
            // Until WM_CREATE sets the face, bar() is null and count() and stripHeight() return 0.
            setWidget(new TabFace);
            return handleDefault(msg, wParam, lParam);
        case TCM_INSERTITEMW: {
            const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
            // Indices past the end append, so 10 with 3 tabs inserts at 3; a negative index or
            // null item returns -1.
            int at = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (!item || at < 0)
                return -1;
            at = std::min(at, count());
            // Blocks the bar's signals, such as currentChanged, while the tab goes in.
            const QSignalBlocker quiet(bar());
            bar()->insertTab(at, (item->mask & TCIF_TEXT) && item->pszText ? QString::fromWCharArray(item->pszText) : QString());
            m_params.insert(m_params.begin() + at, (item->mask & TCIF_PARAM) ? item->lParam : 0);
            // The first tab is selected explicitly so a fresh control has a current tab.
            if (count() == 1)
                bar()->setCurrentIndex(0);
            return at;
        }
        case TCM_SETITEMW:
        case TCM_GETITEMW: {
            // One bounds check serves both get and set: a null item or out-of-range index returns
            // FALSE.
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            auto* item = reinterpret_cast<TCITEMW*>(lParam);
            if (!item || i < 0 || i >= count())
                return FALSE;
            if (msg == TCM_SETITEMW) {
                if ((item->mask & TCIF_TEXT) && item->pszText)
                    bar()->setTabText(i, QString::fromWCharArray(item->pszText));
                if (item->mask & TCIF_PARAM)
                    m_params[static_cast<std::size_t>(i)] = item->lParam;
                return TRUE;
            }
            // Copies at most cchTextMax-1 characters plus a terminator: "Settings" with cchTextMax
            // 5 gives "Sett".
            if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
                std::wstring text = bar()->tabText(i).toStdWString();
                text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(item->cchTextMax - 1)));
                std::copy(text.begin(), text.end(), item->pszText);
                item->pszText[text.size()] = 0;
            }
            if (item->mask & TCIF_PARAM)
                item->lParam = m_params[static_cast<std::size_t>(i)];
            return TRUE;
        }
        case TCM_DELETEITEM: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (i < 0 || i >= count())
                return FALSE;
            const QSignalBlocker quiet(bar());
            // Removed with signals blocked, so no TCN notification is sent even if the selection
            // moves.
            bar()->removeTab(i);
            m_params.erase(m_params.begin() + i);
            return TRUE;
        }
        case TCM_DELETEALLITEMS: {
            const QSignalBlocker quiet(bar());
            while (count() > 0)
                bar()->removeTab(0);
            m_params.clear();
            return TRUE;
        }
        case TCM_GETITEMCOUNT:
            return count();
        case TCM_GETCURSEL:
            return bar()->currentIndex();
        // Returns the previous selection, or -1 for a bad index; the parent gets no TCN
        // notifications, since only clicks send them.
        case TCM_SETCURSEL: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (i < 0 || i >= count())
                return -1;
            const int previous = bar()->currentIndex();
            const QSignalBlocker quiet(bar());
            bar()->setCurrentIndex(i);
            return previous;
        }
        case TCM_GETITEMRECT: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (i < 0 || i >= count() || !lParam)
                return FALSE;
            const QRect r = bar()->tabRect(i);
            *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            return TRUE;
        }
        case TCM_ADJUSTRECT: {
            // The display area is the window below the strip, inside a
            // margin of kMargin; fLarger gives the window for a display area.
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r)
                return 0;
            const int strip = stripHeight();
            // wParam non-zero turns a display rectangle into the window rectangle; zero does the
            // reverse. With a 24-pixel strip, window {0,0,300,200} gives display area
            // {2,26,298,198}.
            if (wParam) {
                r->left -= kMargin;
                r->right += kMargin;
                r->top -= strip + kMargin;
                r->bottom += kMargin;
            } else {
                r->left += kMargin;
                r->right -= kMargin;
                r->top += strip + kMargin;
                r->bottom -= kMargin;
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // Clicks off every tab, or on the tab already selected, do nothing.
            const int i = bar()->tabAt(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            if (i < 0 || i == bar()->currentIndex())
                return 0;
            NMHDR header;
            // A non-zero reply from the parent refuses the change.
            if (notify(header, TCN_SELCHANGING) != 0)
                return 0;
            // The parent may have destroyed this window while handling TCN_SELCHANGING, so stop
            // before touching the bar.
            if (!IsWindow(hwnd()))
                return 0;
            {
                const QSignalBlocker quiet(bar());
                bar()->setCurrentIndex(i);
            }
            NMHDR changed;
            notify(changed, TCN_SELCHANGE);
            return 0;
        }
        // Swallowed here so they never reach handleDefault.
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
            return 0;
        default:
            return handleDefault(msg, wParam, lParam);
        }
    }

protected:
    // Asks the dialog to leave arrow keys to the control.
    UINT dialogCode() const override { return DLGC_WANTARROWS; }

private:
    static constexpr int kMargin = 2;
    TabFace* face() const { return static_cast<TabFace*>(widget()); }
    QTabBar* bar() const { return face() ? face()->strip() : nullptr; }
    int count() const { return bar() ? bar()->count() : 0; }
    int stripHeight() const { return face() ? face()->stripHeight() : 0; }

    std::vector<LPARAM> m_params;
};

} // namespace

std::unique_ptr<Control> makeTabControl(HWND hwnd) {
    return std::make_unique<TabControl>(hwnd);
}

} // namespace platform
