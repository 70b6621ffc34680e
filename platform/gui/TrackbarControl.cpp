// The trackbar ("msctls_trackbar32") on a QSlider. Keys and the wheel are
// handled here with the trackbar's own codes, and so is a press beside the
// thumb: the thumb moves a page towards the press, and again while the
// button stays down until it reaches the mouse. A press on the thumb goes to
// the slider, whose drag is reported as the matching codes. The trackbar
// holds the capture while the button is down and tells its parent
// (NM_RELEASEDCAPTURE) when it lets go.

#include "Control.h"
#include "FocusCue.h"

#include "InputApi.h"
#include "MessageApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace platform {
namespace {

// Keeps range, position, page, line, ticks and selection in members and mirrors range, position
// and steps into a TrackbarSlider with its signals blocked. Keys, the wheel and paging presses go
// through step(), which moves the position and sends the matching TB_* code to the parent. A press
// beside the thumb sets m_pageDirection and holds the capture. The page timer then repeats
// pageTowards() with the latest mouse point until the button comes up or the capture goes
// elsewhere, and endPaging() undoes all of it. Thumb drags come from the slider's signals as
// TB_THUMBTRACK, then TB_THUMBPOSITION and TB_ENDTRACK on release.
constexpr UINT_PTR kPageTimer = 1;
// Interval between repeated pages while the button stays down beside the thumb.
constexpr UINT kPageRepeatMs = 200;

// The slider with the geometry of its thumb, for the trackbar's own paging.
class TrackbarSlider : public QSlider {
public:
    explicit TrackbarSlider(Qt::Orientation orientation) : QSlider(orientation) {}

    // Taken from the slider's current style option, so it follows the value.
    QRect thumbRect() const { return part(QStyle::SC_SliderHandle); }

    // The value whose thumb would be centred on the point.
    int valueAt(QPoint point) const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove = part(QStyle::SC_SliderGroove);
        const QRect thumb = thumbRect();
        const bool horizontal = orientation() == Qt::Horizontal;
        const int length = horizontal ? thumb.width() : thumb.height();
        const int first = horizontal ? groove.x() : groove.y();
        // The span the thumb's leading edge can take: groove start to groove end less one thumb
        // length.
        const int last = (horizontal ? groove.right() : groove.bottom()) - length + 1;
        const int at = (horizontal ? point.x() : point.y()) - length / 2;
        // Example: groove x 0..199, thumb 20 wide, range 0..100. A press at x 100 gives at 90 over
        // a span of 180, so value 50. upsideDown accounts for the inverted vertical look.
        return QStyle::sliderValueFromPosition(minimum(), maximum(), at - first, last - first, option.upsideDown);
    }

    // Whether the point lies in the band the thumb runs along.
    bool inThumbBand(QPoint point) const {
        const QRect thumb = thumbRect();
        // Only across the track: in a horizontal bar a press above or below the thumb's rows is
        // not paging.
        return orientation() == Qt::Horizontal ? point.y() >= thumb.top() && point.y() <= thumb.bottom()
                                               : point.x() >= thumb.left() && point.x() <= thumb.right();
    }

private:
    QRect part(QStyle::SubControl control) const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, control, this);
    }
};

class TrackbarControl : public Control {
public:
    explicit TrackbarControl(HWND hwnd) : Control(hwnd) {}

    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CREATE:
            build();
            return handleDefault(msg, wParam, lParam);
        case TBM_GETPOS:
            return m_pos;
        case TBM_SETPOS:
            setPos(static_cast<int>(lParam));
            return 0;
        case TBM_GETRANGEMIN:
            return m_min;
        case TBM_GETRANGEMAX:
            return m_max;
        case TBM_SETRANGE:
            // The minimum is the signed low word, the maximum the signed high word.
            setRange(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case TBM_SETRANGEMIN:
            setRange(static_cast<int>(lParam), m_max);
            return 0;
        case TBM_SETRANGEMAX:
            setRange(m_min, static_cast<int>(lParam));
            return 0;
        case TBM_SETTICFREQ:
            // A frequency under 1 becomes 1, which keeps numTicks() from dividing by zero.
            m_tickFrequency = std::max(1, static_cast<int>(wParam));
            slider()->setTickInterval(m_tickFrequency);
            return 0;
        case TBM_SETTIC: {
            const int tick = static_cast<int>(lParam);
            // Ticks outside the range are refused; duplicates are kept.
            if (tick < m_min || tick > m_max)
                return FALSE;
            m_ticks.push_back(tick);
            return TRUE;
        }
        case TBM_CLEARTICS:
            m_ticks.clear();
            return 0;
        case TBM_GETNUMTICS:
            return numTicks();
        case TBM_GETTIC: {
            const auto i = static_cast<std::size_t>(wParam);
            // An index past the list answers -1.
            return i < m_ticks.size() ? m_ticks[i] : -1;
        }
        case TBM_SETPAGESIZE: {
            const int previous = m_page;
            m_page = static_cast<int>(lParam);
            // From here on setRange() no longer derives the page from the range.
            m_pageSet = true;
            slider()->setPageStep(m_page);
            return previous;
        }
        case TBM_GETPAGESIZE:
            return m_page;
        case TBM_SETLINESIZE: {
            const int previous = m_line;
            m_line = static_cast<int>(lParam);
            slider()->setSingleStep(m_line);
            return previous;
        }
        case TBM_GETLINESIZE:
            return m_line;
        case TBM_SETSEL:
            m_selStart = static_cast<short>(LOWORD(lParam));
            m_selEnd = static_cast<short>(HIWORD(lParam));
            return 0;
        case TBM_SETSELSTART:
            m_selStart = static_cast<int>(lParam);
            return 0;
        case TBM_SETSELEND:
            m_selEnd = static_cast<int>(lParam);
            return 0;
        case TBM_CLEARSEL:
            m_selStart = m_selEnd = 0;
            return 0;
        case WM_KEYDOWN:
            key(static_cast<UINT>(wParam));
            return 0;
        case WM_KEYUP:
            // Only navigation keys report the end of a track on release.
            if (codeOfKey(static_cast<UINT>(wParam)) >= 0)
                scrollNotify(vertical(), TB_ENDTRACK, 0);
            return 0;
        case WM_MOUSEWHEEL:
            // Each wheel event moves one line whatever its delta: forward lowers the position,
            // back raises it.
            step(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? TB_LINEUP : TB_LINEDOWN);
            scrollNotify(vertical(), TB_ENDTRACK, 0);
            return 0;
        case WM_LBUTTONDOWN:
            // Presses on the thumb or off its band go to the slider.
            if (!pressBesideThumb(lParam))
                return handleDefault(msg, wParam, lParam);
            return 0;
        case WM_MOUSEMOVE:
            // While paging, moves only update the point the timer pages towards.
            if (m_pageDirection != 0)
                m_pagePoint = pointOf(lParam);
            else
                handleDefault(msg, wParam, lParam);
            return 0;
        case WM_TIMER:
            if (wParam == kPageTimer && m_pageDirection != 0)
                pageTowards(m_pagePoint);
            return 0;
        case WM_LBUTTONUP:
            if (m_pageDirection != 0)
                endPaging();
            else
                handleDefault(msg, wParam, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            // A capture change back to this same window does not end paging.
            if (m_pageDirection != 0 && reinterpret_cast<HWND>(lParam) != hwnd())
                endPaging();
            return 0;
        default:
            return handleDefault(msg, wParam, lParam);
        }
    }

protected:
    // Asks the dialog to leave the arrow keys to the trackbar.
    UINT dialogCode() const override { return DLGC_WANTARROWS; }

private:
    TrackbarSlider* slider() const { return static_cast<TrackbarSlider*>(widget()); }

    static QPoint pointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

    // A press on the track beside the thumb pages towards it and holds the
    // capture; true when the press was taken here.
    bool pressBesideThumb(LPARAM lParam) {
        TrackbarSlider* s = slider();
        const QPoint point = pointOf(lParam);
        if (!s || !s->isEnabled() || s->thumbRect().contains(point) || !s->inThumbBand(point))
            return false;
        if (GetFocus() != hwnd())
            SetFocus(hwnd());
        const int at = s->valueAt(point);
        // A press where the thumb would already be centred is taken but starts no paging.
        if (at == m_pos)
            return true;
        m_pageDirection = at > m_pos ? 1 : -1;
        m_pagePoint = point;
        // The first page happens at once; the timer repeats it every kPageRepeatMs.
        pageTowards(point);
        SetCapture(hwnd());
        SetTimer(hwnd(), kPageTimer, kPageRepeatMs, nullptr);
        return true;
    }

    // One page towards the point while the thumb has not passed it.
    void pageTowards(QPoint point) {
        const int at = slider()->valueAt(point);
        // The direction is fixed at the press. Once a page carries the thumb to or past the point,
        // later ticks step no further, even if the thumb overshot by up to a page.
        if (m_pageDirection > 0 && at > m_pos)
            step(TB_PAGEDOWN);
        else if (m_pageDirection < 0 && at < m_pos)
            step(TB_PAGEUP);
    }

    void endPaging() {
        m_pageDirection = 0;
        KillTimer(hwnd(), kPageTimer);
        scrollNotify(vertical(), TB_ENDTRACK, 0);
        releaseCapture();
    }

    void releaseCapture() {
        // The parent hears NM_RELEASEDCAPTURE only when this control really held the capture.
        if (GetCapture() != hwnd())
            return;
        ReleaseCapture();
        NMHDR header{};
        notify(header, NM_RELEASEDCAPTURE);
    }
    bool vertical() const { return style() & TBS_VERT; }

    int numTicks() const {
        if (style() & TBS_NOTICKS)
            return 0;
        int n = static_cast<int>(m_ticks.size()) + 2;
        if (style() & TBS_AUTOTICKS)
            n = std::max(2, (m_max - m_min + m_tickFrequency - 1) / m_tickFrequency + 1);
        return n;
    }

    void setPos(int pos) {
        // If max lies below min, both bounds are min, so every position becomes min.
        m_pos = std::clamp(pos, m_min, std::max(m_min, m_max));
        if (slider()) {
            // Blocked so that a programmatic move is not reported back as a drag.
            const QSignalBlocker quiet(slider());
            slider()->setValue(m_pos);
        }
    }

    void setRange(int min, int max) {
        m_min = min;
        m_max = max;
        // Until the program sets one, a page is a fifth of the range.
        if (!m_pageSet) {
            // Range 0..100 gives 20; any range narrower than 10 gives 1.
            m_page = std::max(1, (m_max - m_min) / 5);
            if (slider())
                slider()->setPageStep(m_page);
        }
        if (slider()) {
            const QSignalBlocker quiet(slider());
            slider()->setRange(m_min, std::max(m_min, m_max));
        }
        // Re-clamps the old position into the new range.
        setPos(m_pos);
    }

    static int codeOfKey(UINT vk) {
        switch (vk) {
        case VK_LEFT:
        case VK_UP:
            return TB_LINEUP;
        case VK_RIGHT:
        case VK_DOWN:
            return TB_LINEDOWN;
        case VK_PRIOR:
            return TB_PAGEUP;
        case VK_NEXT:
            return TB_PAGEDOWN;
        case VK_HOME:
            return TB_TOP;
        case VK_END:
            return TB_BOTTOM;
        default:
            return -1;
        }
    }

    void key(UINT vk) {
        const int code = codeOfKey(vk);
        if (code >= 0)
            step(code);
    }

    void step(int code) {
        int pos = m_pos;
        switch (code) {
        // Line and page steps come from the stored sizes, then setPos() clamps. The code is
        // reported even when clamping left the position unchanged.
        case TB_LINEUP: pos -= m_line; break;
        case TB_LINEDOWN: pos += m_line; break;
        case TB_PAGEUP: pos -= m_page; break;
        case TB_PAGEDOWN: pos += m_page; break;
        case TB_TOP: pos = m_min; break;
        case TB_BOTTOM: pos = m_max; break;
        default: break;
        }
        setPos(pos);
        scrollNotify(vertical(), code, m_pos);
    }

    void build() {
        auto* s = new TrackbarSlider(vertical() ? Qt::Vertical : Qt::Horizontal);
        drawFocusCue(s);
        // Windows puts a vertical trackbar's minimum at the top.
        s->setInvertedAppearance(vertical());
        s->setRange(m_min, m_max);
        s->setPageStep(m_page);
        s->setTickPosition((style() & TBS_NOTICKS) ? QSlider::NoTicks
                           : (style() & TBS_BOTH)  ? QSlider::TicksBothSides
                           : (style() & TBS_TOP)   ? QSlider::TicksAbove
                                                   : QSlider::TicksBelow);
        const HWND h = hwnd();
        QObject::connect(s, &QSlider::actionTriggered, [h](int action) {
            // Looks the control up by its window each time, so a signal arriving after the control
            // is gone does nothing.
            auto* self = findControlAs<TrackbarControl>(h);
            if (!self)
                return;
            const int position = self->slider()->sliderPosition();
            int code = -1;
            switch (action) {
            case QAbstractSlider::SliderMove: code = TB_THUMBTRACK; break;
            // Only the thumb drag is reported; the slider's other actions are dropped.
            default: return;
            }
            self->setPos(position);
            self->scrollNotify(self->vertical(), code, self->m_pos);
        });
        // The capture keeps the release with the trackbar while dragging outside it.
        QObject::connect(s, &QSlider::sliderPressed, [h] { SetCapture(h); });
        QObject::connect(s, &QSlider::sliderReleased, [h] {
            auto* self = findControlAs<TrackbarControl>(h);
            if (!self)
                return;
            // On release the parent gets the final position, then the end of the track, then the
            // capture notice.
            self->scrollNotify(self->vertical(), TB_THUMBPOSITION, self->m_pos);
            self->scrollNotify(self->vertical(), TB_ENDTRACK, 0);
            self->releaseCapture();
        });
        setWidget(s);
    }

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    // Matches a fifth of the default 0..100 range.
    int m_page = 20;
    int m_line = 1;
    int m_tickFrequency = 1;
    int m_selStart = 0;
    int m_selEnd = 0;
    std::vector<int> m_ticks;
    bool m_pageSet = false;
    // While the button is held beside the thumb: +1 or -1 and the mouse.
    int m_pageDirection = 0;
    QPoint m_pagePoint;
};

} // namespace

std::unique_ptr<Control> makeTrackbar(HWND hwnd) {
    return std::make_unique<TrackbarControl>(hwnd);
}

} // namespace platform
