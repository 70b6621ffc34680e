// The "ScrollBar" class on a QScrollBar; SetScrollInfo and its companions
// reach it with the SBM_ messages. Like the Windows control, the bar does not move by itself: it
// reports the user's request to its parent, which sets the new position.

#include "Control.h"

#include "InputApi.h"
#include "MessageApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QScrollBar>

#include <algorithm>

namespace platform {

// The Windows-side state of the control, kept apart from the QScrollBar, which only mirrors it.
// After apply, pos always lies in [min, max - page + 1].
struct ScrollState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;

    // Windows' rules for a change: what the mask names is taken, then the
    // page and the position are brought into the range.
    void apply(const SCROLLINFO& info) {
        if (info.fMask & SIF_RANGE) {
            min = info.nMin;
            max = std::max(info.nMin, info.nMax);
        }
        if (info.fMask & SIF_PAGE)
            page = info.nPage;
        // The span is computed in long long because min INT_MIN with max INT_MAX gives 2^32, which
        // an int cannot hold. The page is re-capped even when only the range changed.
        const long long span = static_cast<long long>(max) - min + 1;
        page = static_cast<UINT>(std::min<long long>(page, span));
        if (info.fMask & SIF_POS)
            pos = info.nPos;
        // top is the last position at which a full page fits: min 0, max 99 and page 10 give 90.
        // The outer max keeps the clamp bounds ordered.
        const long long top = static_cast<long long>(max) - std::max<long long>(static_cast<long long>(page) - 1, 0);
        pos = static_cast<int>(std::clamp<long long>(pos, min, std::max<long long>(min, top)));
    }
    void fill(SCROLLINFO& info) const {
        if (info.fMask & SIF_RANGE) {
            info.nMin = min;
            info.nMax = max;
        }
        if (info.fMask & SIF_PAGE)
            info.nPage = page;
        if (info.fMask & SIF_POS)
            info.nPos = pos;
        if (info.fMask & SIF_TRACKPOS)
            info.nTrackPos = trackPos;
    }
};

namespace {

class ScrollBarControl : public Control {
public:
    explicit ScrollBarControl(HWND hwnd) : Control(hwnd) {}

    ScrollState state;

    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CREATE:
            build();
            return handleDefault(msg, wParam, lParam);
        // Replies with the position after clamping.
        case SBM_SETSCROLLINFO:
            if (lParam)
                state.apply(*reinterpret_cast<const SCROLLINFO*>(lParam));
            show();
            return state.pos;
        case SBM_GETSCROLLINFO:
            if (lParam)
                state.fill(*reinterpret_cast<SCROLLINFO*>(lParam));
            return TRUE;
        // Goes through apply with a position-only mask, so it clamps exactly as SBM_SETSCROLLINFO
        // does, and returns the earlier position.
        case SBM_SETPOS: {
            const int previous = state.pos;
            SCROLLINFO info{};
            info.fMask = SIF_POS;
            info.nPos = static_cast<int>(wParam);
            state.apply(info);
            show();
            return previous;
        }
        case SBM_GETPOS:
            return state.pos;
        // A new range also re-caps the page and re-clamps the position; the reply is the position
        // from before.
        case SBM_SETRANGE: {
            SCROLLINFO info{};
            info.fMask = SIF_RANGE;
            info.nMin = static_cast<int>(wParam);
            info.nMax = static_cast<int>(lParam);
            const int previous = state.pos;
            state.apply(info);
            show();
            return previous;
        }
        case SBM_GETRANGE:
            if (wParam)
                *reinterpret_cast<int*>(wParam) = state.min;
            if (lParam)
                *reinterpret_cast<int*>(lParam) = state.max;
            return 0;
        // Default handling runs first so the QScrollBar finishes its click. SB_ENDSCROLL is sent
        // only when an arrow or track action happened since the last release.
        case WM_LBUTTONUP: {
            handleDefault(msg, wParam, lParam);
            if (m_acted) {
                m_acted = false;
                scrollNotify(vertical(), SB_ENDSCROLL, 0);
            }
            return 0;
        }
        default:
            return handleDefault(msg, wParam, lParam);
        }
    }

protected:
    UINT dialogCode() const override { return 0; }
    bool takesFocusOnClick() const override { return false; }

private:
    QScrollBar* bar() const { return static_cast<QScrollBar*>(widget()); }
    bool vertical() const { return style() & SBS_VERT; }

    // Qt's maximum is the last thumb position, not Windows' max, so min 0, max 99 and page 10
    // become Qt range 0..90 with page step 10. Signals are blocked so that setting the value does
    // not echo back as a user action. The call is skipped during a drag so that the parent's
    // updates do not fight the thumb under the mouse.
    void show() {
        if (!bar() || m_dragging)
            return;
        const QSignalBlocker quiet(bar());
        const int page = static_cast<int>(state.page);
        bar()->setRange(state.min, std::max(state.min, state.max - std::max(page - 1, 0)));
        bar()->setPageStep(std::max(page, 1));
        bar()->setValue(state.pos);
    }

    void build() {
        auto* b = new QScrollBar(vertical() ? Qt::Vertical : Qt::Horizontal);
        const HWND h = hwnd();
        // The lambdas capture the HWND, not this, and look the control up on every signal, so a
        // signal that arrives after the control is gone does nothing.
        QObject::connect(b, &QScrollBar::actionTriggered, [h](int action) {
            auto* self = findControlAs<ScrollBarControl>(h);
            if (!self)
                return;
            int code = -1;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
            case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
            case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
            case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
            case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
            case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
            case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
            default: return;
            }
            // Only non-drag actions mark the bar as acted on; a drag is finished through
            // sliderReleased instead.
            self->m_acted = code != SB_THUMBTRACK;
            // When actionTriggered fires, sliderPosition already holds where the action would move
            // the thumb; it is reported to the parent as a request only.
            self->state.trackPos = self->bar()->sliderPosition();
            self->scrollNotify(self->vertical(), code, self->state.trackPos);
            // The parent moved the bar, or not: show what it decided.
            if (code != SB_THUMBTRACK)
                self->bar()->setSliderPosition(self->state.pos);
        });
        QObject::connect(b, &QScrollBar::sliderPressed, [h] {
            if (auto* self = findControlAs<ScrollBarControl>(h))
                self->m_dragging = true;
        });
        QObject::connect(b, &QScrollBar::sliderReleased, [h] {
            auto* self = findControlAs<ScrollBarControl>(h);
            if (!self)
                return;
            self->m_dragging = false;
            // On release the parent gets SB_THUMBPOSITION with the last tracked position, then
            // SB_ENDSCROLL, and show() syncs the bar now that m_dragging is clear.
            self->scrollNotify(self->vertical(), SB_THUMBPOSITION, self->state.trackPos);
            self->scrollNotify(self->vertical(), SB_ENDSCROLL, 0);
            self->show();
        });
        setWidget(b);
        show();
    }

    bool m_acted = false;
    bool m_dragging = false;
};

} // namespace

std::unique_ptr<Control> makeScrollBar(HWND hwnd) {
    return std::make_unique<ScrollBarControl>(hwnd);
}

} // namespace platform
