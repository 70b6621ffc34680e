#include "FocusCues.h"

#include "InputApi.h"
#include "Win32.h"
#include "WindowApi.h"
#include "WindowWidget.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QTextEdit>
#include <QWidget>

#include <cwctype>
#include <sstream>

namespace dravo::test {
namespace {

HWND hwndOf(const QWidget* control) {
    const auto* window = dynamic_cast<const platform::WindowWidget*>(control);
    return window ? window->hwnd() : nullptr;
}

std::wstring classOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    std::wstring lower(name);
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return lower;
}

// Whether the control's cue is a dotted rectangle: all but the controls that
// take text, whose cue is their selection or caret, and owner-drawn
// buttons, which draw their own.
bool drawsDottedCue(const QWidget* control) {
    if (HWND hwnd = hwndOf(control)) {
        const std::wstring name = classOf(hwnd);
        const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
        if (name == L"edit")
            return false;
        if (name == L"combobox")
            return (style & 3) == CBS_DROPDOWNLIST;
        if (name == L"button")
            return (style & BS_TYPEMASK) != BS_OWNERDRAW;
        return true;
    }
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
        qobject_cast<const QTextEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control))
        return false;
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return !box->isEditable();
    return true;
}

// The longest run of alternating pixels from `from`, `step` apart, inside
// `count` pixels: a, b, a, b, ... with a != b.
int alternatingRun(const QImage& picture, QPoint from, QPoint step, int count) {
    int best = 0;
    int run = 1;
    QRgb before2 = 0;
    QRgb before = picture.pixel(from);
    for (int i = 1; i < count; ++i) {
        const QRgb here = picture.pixel(from + step * i);
        if (here != before && (run < 2 || here == before2))
            ++run;
        else
            run = here != before ? 2 : 1;
        best = std::max(best, run);
        before2 = before;
        before = here;
    }
    return best;
}

// Whether the picture holds a dotted line (every other pixel of one colour,
// the others of another) of at least `length` pixels along a row or a
// column inside `area`, or outside it when `outside` is set.
bool hasDottedLine(const QImage& picture, const QRect& area, bool outside = false, int length = 10) {
    const QRect whole = picture.rect();
    const QRect inside = area.intersected(whole);
    // Runs along rows and columns of the whole picture, counting only the
    // pixels inside (or outside) the area.
    const auto search = [&](QPoint origin, QPoint step, int count) {
        int from = 0;
        for (int i = 0; i <= count; ++i) {
            if (i < count && inside.contains(origin + step * i) != outside)
                continue;
            if (i - from >= length && alternatingRun(picture, origin + step * from, step, i - from) >= length)
                return true;
            from = i + 1;
        }
        return false;
    };
    for (int y = 0; y < whole.height(); ++y) {
        if (search(QPoint(0, y), QPoint(1, 0), whole.width()))
            return true;
    }
    for (int x = 0; x < whole.width(); ++x) {
        if (search(QPoint(x, 0), QPoint(0, 1), whole.height()))
            return true;
    }
    return false;
}

QRect placeIn(const QWidget* window, const QWidget* control) {
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

} // namespace

struct FocusCues::State {
    QPointer<QWidget> window;
    // The control that had the keys at the last check, its place and how it
    // looked.
    QPointer<QWidget> last;
    QRect lastRect;
    QImage lastShown;
};

FocusCues::FocusCues(QWidget* window) : m_state(std::make_unique<State>()) {
    m_state->window = window;
}

FocusCues::~FocusCues() = default;

QWidget* FocusCues::withKeys() const {
    QWidget* window = m_state->window;
    if (!window)
        return nullptr;
    if (HWND focus = GetFocus()) {
        QWidget* control = platform::windowWidget(focus);
        if (control && window->isAncestorOf(control) && control->isVisible() && !control->size().isEmpty())
            return control;
    }
    QWidget* part = window->focusWidget();
    if (part && part != window && window->isAncestorOf(part) && !hwndOf(part))
        return part;
    return nullptr;
}

std::string FocusCues::nameOf(const QWidget* control) {
    std::ostringstream out;
    if (!control) {
        out << "nothing";
    } else if (HWND hwnd = hwndOf(control)) {
        const std::wstring name = classOf(hwnd);
        out << "control " << GetDlgCtrlID(hwnd) << " (" << std::string(name.begin(), name.end()) << ")";
    } else {
        out << "part '" << control->objectName().toStdString() << "' (" << control->metaObject()->className() << ")";
    }
    return out.str();
}

std::string FocusCues::check() {
    State& s = *m_state;
    if (!s.window)
        return "the window is gone";
    QWidget* control = withKeys();
    const QImage shown = s.window->grab().toImage();
    std::ostringstream problems;
    if (s.last && s.last != control && s.last->isVisible() && placeIn(s.window, s.last) == s.lastRect &&
        shown.copy(s.lastRect) == s.lastShown)
        problems << nameOf(s.last) << " looks the same after the keys left it for " << nameOf(control)
                 << ": it did not show them. ";
    if (!control) {
        problems << "no control of the window has the keys. ";
        s.last = nullptr;
        return problems.str();
    }
    const QRect rect = placeIn(s.window, control);
    if (drawsDottedCue(control) && !hasDottedLine(shown, rect))
        problems << nameOf(control) << " has the keys but shows no dotted rectangle. ";
    if (hasDottedLine(shown, rect, true))
        problems << "a dotted rectangle shows outside " << nameOf(control) << ", which has the keys. ";
    s.last = control;
    s.lastRect = rect;
    s.lastShown = shown.copy(rect);
    return problems.str();
}

} // namespace dravo::test
