// The "ComboBox" class on a QComboBox: drop-down lists, editable drop-downs
// and item data.

#include "Control.h"
#include "FocusCue.h"

#include "MessageApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace platform {

// A non-negative result is taken as the index found; anything else means no match.
int findListString(const std::vector<std::wstring>& items, int start, const std::wstring& text, bool exact);

namespace {

class ComboBoxControl : public Control {
public:
    explicit ComboBoxControl(HWND hwnd) : Control(hwnd) {}

    // Translates the ComboBox messages into calls on the QComboBox; anything else goes to the
    // shared default handling.
    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CREATE: {
            // The height given is that of the dropped list; the window itself
            // is only as tall as the selection field, so that it neither
            // hides nor takes the clicks meant for what lies under the list.
            m_droppedHeight = reinterpret_cast<const CREATESTRUCTW*>(lParam)->cy;
            build();
            const LRESULT result = handleDefault(msg, wParam, lParam);
            // The default handling runs with the widget already built; only then is the window cut
            // to the field's height.
            fitField();
            return result;
        }
        case WM_SETFONT: {
            const LRESULT result = handleDefault(msg, wParam, lParam);
            fitField();
            return result;
        }
        // A size set from outside is taken as the dropped height; the window keeps the field's
        // height. E.g. a size of 200 with a field of 24 and rows of 18 stores 200, sets cy to 24
        // and allows (200 - 24) / 18 = 9 visible rows. m_fitting keeps fitField's own resize from
        // being taken as a new dropped height.
        case WM_WINDOWPOSCHANGING:
            if (auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
                pos && !(pos->flags & SWP_NOSIZE) && !m_fitting && hasDropDown()) {
                m_droppedHeight = pos->cy;
                pos->cy = fieldHeight();
                fitList();
            }
            return handleDefault(msg, wParam, lParam);
        case CB_GETDROPPEDCONTROLRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect)
                return CB_ERR;
            GetWindowRect(hwnd(), rect);
            if (hasDropDown())
                rect->bottom = rect->top + std::max<int>(m_droppedHeight, rect->bottom - rect->top);
            return TRUE;
        }
        case CB_GETITEMHEIGHT:
            // An index of -1 asks for the selection field's height; any other index gets the list
            // rows' height.
            return static_cast<INT_PTR>(wParam) == -1 ? fieldHeight() : itemHeight();
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            const QString text = QString::fromWCharArray(reinterpret_cast<LPCWSTR>(lParam));
            // CB_ADDSTRING appends; for CB_INSERTSTRING, -1 also means the end, and any other
            // index outside 0..count fails.
            int at = msg == CB_INSERTSTRING ? static_cast<int>(static_cast<INT_PTR>(wParam)) : count();
            if (at < 0 || at > count()) {
                if (msg == CB_INSERTSTRING && at != -1)
                    return CB_ERR;
                at = count();
            }
            // Only CB_ADDSTRING sorts. The new text goes after every item that compares equal or
            // lower ignoring case, so equal texts keep the order they were added in; e.g. "banana"
            // added to "apple", "Cherry" lands at 1.
            if (msg == CB_ADDSTRING && (style() & CBS_SORT)) {
                at = 0;
                while (at < count() && box()->itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
                    ++at;
            }
            // Blocking the signals keeps programmatic changes from reaching the handlers that send
            // CBN_SELCHANGE.
            const QSignalBlocker quiet(box());
            box()->insertItem(at, text);
            // Qt selects the first item put into an empty non-editable box; the list is put back
            // to no selection.
            if (box()->count() == 1 && !box()->isEditable())
                box()->setCurrentIndex(-1);
            return at;
        }
        case CB_DELETESTRING: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (i < 0 || i >= count())
                return CB_ERR;
            const QSignalBlocker quiet(box());
            box()->removeItem(i);
            // The result is the number of items left.
            return count();
        }
        case CB_RESETCONTENT: {
            const QSignalBlocker quiet(box());
            box()->clear();
            return CB_OKAY;
        }
        case CB_GETCOUNT:
            return count();
        case CB_GETCURSEL:
            return box()->currentIndex();
        case CB_SETCURSEL: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            const QSignalBlocker quiet(box());
            // An index out of range clears the selection and still answers CB_ERR; e.g. -1 empties
            // the selection and returns CB_ERR.
            box()->setCurrentIndex(i >= 0 && i < count() ? i : -1);
            syncText();
            return i >= 0 && i < count() ? i : CB_ERR;
        }
        case CB_GETLBTEXT:
        case CB_GETLBTEXTLEN: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (i < 0 || i >= count())
                return CB_ERR;
            const std::wstring text = box()->itemText(i).toStdWString();
            // The returned length excludes the terminator that CB_GETLBTEXT writes after the text.
            if (msg == CB_GETLBTEXT && lParam) {
                auto* out = reinterpret_cast<LPWSTR>(lParam);
                std::copy(text.begin(), text.end(), out);
                out[text.size()] = 0;
            }
            return static_cast<LRESULT>(text.size());
        }
        case CB_SETITEMDATA:
        case CB_GETITEMDATA: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (i < 0 || i >= count())
                return CB_ERR;
            if (msg == CB_GETITEMDATA)
                return static_cast<LRESULT>(box()->itemData(i).toLongLong());
            box()->setItemData(i, QVariant::fromValue<qlonglong>(lParam));
            return CB_OKAY;
        }
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
        case CB_SELECTSTRING: {
            std::vector<std::wstring> items;
            for (int k = 0; k < count(); ++k)
                items.push_back(box()->itemText(k).toStdWString());
            const int i = findListString(items, static_cast<int>(static_cast<INT_PTR>(wParam)),
                                         reinterpret_cast<LPCWSTR>(lParam), msg == CB_FINDSTRINGEXACT);
            if (i >= 0 && msg == CB_SELECTSTRING)
                message(CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return i >= 0 ? i : CB_ERR;
        }
        case CB_SETDROPPEDWIDTH:
            m_droppedWidth = static_cast<int>(wParam);
            // The list view gets at least this width; the width reported is never less than the
            // client width.
            box()->view()->setMinimumWidth(m_droppedWidth);
            return std::max(m_droppedWidth, clientWidth());
        case CB_GETDROPPEDWIDTH:
            return std::max(m_droppedWidth, clientWidth());
        case CB_SHOWDROPDOWN:
            if (wParam)
                box()->showPopup();
            else
                box()->hidePopup();
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return box()->view()->isVisible() ? TRUE : FALSE;
        case CB_LIMITTEXT:
            if (box()->lineEdit())
                box()->lineEdit()->setMaxLength(wParam ? static_cast<int>(wParam) : 0x7FFFFFFE);
            return TRUE;
        // The edit selection is not tracked: getting it reads 0, and setting it only reports
        // whether there is an edit field.
        case CB_GETEDITSEL:
            return 0;
        case CB_SETEDITSEL:
            return box()->isEditable() ? TRUE : CB_ERR;
        default:
            return handleDefault(msg, wParam, lParam);
        }
    }

protected:
    // Arrow keys and characters stay with the box instead of moving dialog focus.
    UINT dialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void onTextSet() override {
        if (box() && box()->isEditable()) {
            // The text WM_SETTEXT just stored is read back; the buffer has room for the terminator
            // and is cut to the count copied.
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd())) + 1, L'\0');
            text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd(), text.data(), static_cast<int>(text.size()))));
            const QSignalBlocker quiet(box());
            box()->setEditText(QString::fromStdWString(text));
        }
    }
    void onFocus(bool gained) override {
        // The field of a combo box that takes text has its text selected
        // while the box has the keys, and shows no selection otherwise.
        if (QLineEdit* field = box() ? box()->lineEdit() : nullptr) {
            if (gained)
                field->selectAll();
            showSelection(field, gained);
        }
        // Every focus change is reported to the parent, with or without an edit field.
        command(gained ? CBN_SETFOCUS : CBN_KILLFOCUS);
    }

private:
    static constexpr LRESULT CB_OKAY = 0;
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    int count() const { return box() ? box()->count() : 0; }
    // The client rectangle starts at 0, so right is the width.
    int clientWidth() const {
        RECT r;
        GetClientRect(hwnd(), &r);
        return r.right;
    }
    // Stores the text directly rather than through WM_SETTEXT, so onTextSet does not run again.
    void syncText() { storeWindowText(hwnd(), box()->currentText().toStdWString()); }
    // A simple combo box shows its list always, inside its window.
    bool hasDropDown() const { return (style() & 3) != CBS_SIMPLE; }
    int fieldHeight() const { return box() ? box()->sizeHint().height() : 0; }
    int itemHeight() const { return box() ? QFontMetrics(box()->font()).height() + 2 : 0; }

    // The window takes the field's height for the current font; the list
    // drops as Qt's own popup, above every window, with as many rows as the
    // dropped height leaves room for under the field.
    void fitField() {
        if (!box())
            return;
        box()->setFixedHeight(fieldHeight());
        fitList();
        RECT r;
        // Nothing to resize for a simple box or one already at the field's height.
        if (!hasDropDown() || !GetWindowRect(hwnd(), &r) || r.bottom - r.top == fieldHeight())
            return;
        m_fitting = true;
        SetWindowPos(hwnd(), nullptr, 0, 0, r.right - r.left, fieldHeight(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_fitting = false;
    }
    void fitList() {
        if (box() && itemHeight() > 0)
            box()->setMaxVisibleItems(std::max(1, (m_droppedHeight - fieldHeight()) / itemHeight()));
    }

    void build() {
        auto* b = new QComboBox;
        drawFocusCue(b);
        // Every style but the drop-down list has an editable field, which starts with no selection
        // shown.
        if ((style() & 3) != CBS_DROPDOWNLIST) {
            b->setEditable(true);
            b->setLineEdit(newLineEdit());
            showSelection(b->lineEdit(), false);
        }
        // Text typed and entered is never added to the list.
        b->setInsertPolicy(QComboBox::NoInsert);
        // The handlers hold the window handle, not the control, and look the control up on each
        // signal, so a signal after the control is gone does nothing.
        const HWND h = hwnd();
        // A choice the user makes in the list is reported as CBN_SELENDOK.
        QObject::connect(b, &QComboBox::activated, [h](int) {
            if (auto* self = findControlAs<ComboBoxControl>(h))
                self->command(CBN_SELENDOK);
        });
        QObject::connect(b, &QComboBox::currentIndexChanged, [h](int) {
            // Only the user's changes reach here: the layer's own changes
            // block the signal, as Windows does not notify them.
            if (auto* self = findControlAs<ComboBoxControl>(h)) {
                self->syncText();
                self->command(CBN_SELCHANGE);
            }
        });
        if (b->lineEdit()) {
            // Fires only for typing, not for text set by the program; the window text is updated
            // before the parent hears of the change.
            QObject::connect(b->lineEdit(), &QLineEdit::textEdited, [h](const QString& text) {
                if (auto* self = findControlAs<ComboBoxControl>(h)) {
                    storeWindowText(h, text.toStdWString());
                    self->command(CBN_EDITUPDATE);
                    self->command(CBN_EDITCHANGE);
                }
            });
        }
        // setWidget parents the box to the window's widget and gives it the client area.
        setWidget(b);
    }

    // Zero until CB_SETDROPPEDWIDTH sets it; reports fall back to the client width.
    int m_droppedWidth = 0;
    // The full height asked for with the list dropped, from creation or the latest resize.
    int m_droppedHeight = 0;
    // True only during fitField's own SetWindowPos.
    bool m_fitting = false;
};

} // namespace

// Used by the "ComboBox" window class to make the control at WM_NCCREATE.
std::unique_ptr<Control> makeComboBox(HWND hwnd) {
    return std::make_unique<ComboBoxControl>(hwnd);
}

} // namespace platform
