// The "ListBox" class on a QListWidget: strings with item data, single and
// multiple selection, and the check list box's check marks.

#include "Control.h"
#include "FocusCue.h"

#include "GdiApi.h"
#include "MessageApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QListWidget>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include <cwctype>

namespace platform {
namespace {

// Compares only the first prefix.size() characters, each lowered with towlower, so "ab" matches
// "ABC"; a prefix longer than the string never matches.
bool startsWithNoCase(const std::wstring& s, const std::wstring& prefix) {
    if (prefix.size() > s.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::towlower(s[i]) != std::towlower(prefix[i]))
            return false;
    }
    return true;
}

} // namespace

// Shared by the list box and the combo box: Windows' search from the item
// after start, wrapping round, case-insensitively, by prefix or exactly.
int findListString(const std::vector<std::wstring>& items, int start, const std::wstring& text, bool exact) {
    // An empty list returns -1 at once, which also keeps the modulo below from dividing by zero.
    const int n = static_cast<int>(items.size());
    if (n == 0)
        return -1;
    // A start of -1 or one out of range begins at item 0; otherwise the search begins after start.
    // Example: n = 4, start = 2 gives the order 3, 0, 1, 2, so start itself is tried last.
    const int first = (start < -1 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        // An exact match is a prefix match of equal length, so "Ab" matches "ab" exactly but not
        // "abc".
        const bool match = exact ? items[static_cast<std::size_t>(i)].size() == text.size() &&
                                       startsWithNoCase(items[static_cast<std::size_t>(i)], text)
                                 : startsWithNoCase(items[static_cast<std::size_t>(i)], text);
        if (match)
            return i;
    }
    return -1;
}

namespace {

// Draws an item of an owner-drawn list box through its parent's
// WM_DRAWITEM: the parent draws into a bitmap of the item's size whose DC
// takes the item's client coordinates, and the painter shows it. An item of
// -1 is the place of the first item of an empty list box, where its owner
// draws the focus rectangle alone (ODA_FOCUS).
void drawOwnerItem(HWND hwnd, QListWidget* list, QPainter* painter, const QRect& r, int item, UINT state,
                   ULONG_PTR data) {
    // With an empty rectangle nothing is drawn and no DC or bitmap is made.
    if (r.isEmpty())
        return;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(r.width(), r.height(), 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The viewport's position adds the frame's offset. Shifting the DC's origin by it lets the
    // parent draw at rcItem's coordinates and still land at the bitmap's 0,0. Example: item at
    // (0,18), viewport at (1,1): origin (1,19), and drawing at (1,19) hits bitmap pixel (0,0).
    const QPoint origin = r.topLeft() + list->viewport()->pos();
    SetViewportOrgEx(dc, -origin.x(), -origin.y(), nullptr);
    if (item < 0) {
        // Only the focus rectangle is drawn: the list's ground is kept.
        const RECT whole{origin.x(), origin.y(), origin.x() + r.width(), origin.y() + r.height()};
        // The bitmap starts undefined, so for the focus-only case it is filled with the list's
        // base colour first; otherwise the owner paints the whole item.
        const QColor base = list->viewport()->palette().color(QPalette::Base);
        HBRUSH ground = CreateSolidBrush(RGB(base.red(), base.green(), base.blue()));
        FillRect(dc, &whole, ground);
        DeleteObject(ground);
    }
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    // -1 becomes the all-ones value, which Windows sends as itemID for an empty list box.
    dis.itemID = static_cast<UINT>(item);
    dis.itemAction = item < 0 ? ODA_FOCUS : ODA_DRAWENTIRE;
    dis.itemState = state;
    // The disabled state is taken from the window, not from Qt's option.
    if (!IsWindowEnabled(hwnd))
        dis.itemState |= ODS_DISABLED;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = RECT{origin.x(), origin.y(), origin.x() + r.width(), origin.y() + r.height()};
    dis.itemData = data;
    // The parent draws synchronously into dc. The bitmap is then deselected before it becomes a
    // pixmap, and the DC is deleted before the bitmap it held.
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    SelectObject(dc, old);
    painter->drawPixmap(r.topLeft(), pixmapOfBitmap(bitmap));
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// Paints the items of an owner-drawn list box (drawOwnerItem).
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the list, so Qt deletes it with the list.
    OwnerDrawDelegate(HWND hwnd, QListWidget* list) : QStyledItemDelegate(list), m_hwnd(hwnd), m_list(list) {}

    // Maps Qt's view state to ODS_* bits and passes the item data stored under Qt::UserRole
    // (LB_SETITEMDATA) as itemData.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        UINT state = 0;
        if (option.state & QStyle::State_Selected)
            state |= ODS_SELECTED;
        // The list's own focus, not Qt's: the caret item of the list box
        // that has the keys.
        if (hasMarkedFocus(m_list) && index == m_list->currentIndex())
            state |= ODS_FOCUS;
        drawOwnerItem(m_hwnd, m_list, painter, option.rect, index.row(), state,
                      static_cast<ULONG_PTR>(index.data(Qt::UserRole).toLongLong()));
    }

private:
    HWND m_hwnd;
    QListWidget* m_list;
};

// The list of a list box. An empty list box with the keys shows the focus
// rectangle where its first item would be.
class ListBoxWidget : public QListWidget {
public:
    // ownerDrawn can be cleared later when the list becomes a check list box.
    ListBoxWidget(HWND hwnd, bool ownerDrawn) : ownerDrawn(ownerDrawn), m_hwnd(hwnd) {}

    bool ownerDrawn;     // the owner draws the items (not a check list box)
    // Mirrors the control's item height; here it is used only to size the empty list's focus
    // rectangle.
    int itemHeight = 0;  // 0: the font's

protected:
    void paintEvent(QPaintEvent* event) override {
        QListWidget::paintEvent(event);
        // Only an empty list that has the marked focus needs more than the base paint.
        if (count() > 0 || !hasMarkedFocus(this))
            return;
        QPainter painter(viewport());
        // The fallback height is the font's height plus 2, as LB_GETITEMHEIGHT reports: a 16-pixel
        // font gives an 18-pixel rectangle.
        const QRect first(0, 0, viewport()->width(), itemHeight > 0 ? itemHeight : fontMetrics().height() + 2);
        if (ownerDrawn) {
            drawOwnerItem(m_hwnd, this, &painter, first, -1, ODS_FOCUS, 0);
            return;
        }
        // Without an owner, the style's own focus frame is drawn in that place.
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = first;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }

private:
    HWND m_hwnd;
};

// Translates LB_* messages into calls on its ListBoxWidget. The widget is made on WM_CREATE, so
// before then list() is null and count() reports 0.
class ListBoxControl : public Control {
public:
    explicit ListBoxControl(HWND hwnd) : Control(hwnd) {}

    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CREATE:
            build();
            return handleDefault(msg, wParam, lParam);
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            const std::wstring text = reinterpret_cast<LPCWSTR>(lParam) ? reinterpret_cast<LPCWSTR>(lParam) : L"";
            // LB_ADDSTRING appends. For LB_INSERTSTRING, -1 appends and any other out-of-range
            // index fails. Example: with 3 items, wParam 5 returns LB_ERR and wParam -1 inserts at
            // 3.
            int at = msg == LB_INSERTSTRING ? static_cast<int>(static_cast<INT_PTR>(wParam)) : count();
            if (at < 0 || at > count()) {
                if (msg == LB_INSERTSTRING && at != -1)
                    return LB_ERR;
                at = count();
            }
            // Only LB_ADDSTRING honours LBS_SORT. The linear search places the item after every
            // item that compares less or equal, ignoring case, so equal strings keep their order
            // of adding. Example: "a", "c" plus "B" gives index 1.
            if (msg == LB_ADDSTRING && (style() & LBS_SORT)) {
                at = 0;
                const QString q = QString::fromStdWString(text);
                while (at < count() && list()->item(at)->text().compare(q, Qt::CaseInsensitive) <= 0)
                    ++at;
            }
            auto* item = new QListWidgetItem(QString::fromStdWString(text));
            // A check list box gives every new item an unchecked box; fixed heights are applied
            // here as well.
            if (m_checks)
                item->setCheckState(Qt::Unchecked);
            if (m_itemHeight > 0)
                item->setSizeHint(QSize(0, m_itemHeight));
            list()->insertItem(at, item);
            return at;
        }
        case LB_DELETESTRING: {
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (i < 0 || i >= count())
                return LB_ERR;
            // Signals are blocked so a deletion sends no LBN_SELCHANGE. The remaining count is
            // returned.
            const QSignalBlocker quiet(list());
            delete list()->takeItem(i);
            return count();
        }
        case LB_RESETCONTENT:
            list()->clear();
            return 0;
        case LB_GETCOUNT:
            return count();
        case LB_GETTEXTLEN:
        case LB_GETTEXT: {
            QListWidgetItem* item = itemAt(wParam);
            if (!item)
                return LB_ERR;
            const std::wstring text = item->text().toStdWString();
            // LB_GETTEXT copies the text with its terminator, so the caller's buffer must hold
            // length + 1 characters. Both messages return the length without the terminator.
            if (msg == LB_GETTEXT && lParam) {
                auto* out = reinterpret_cast<LPWSTR>(lParam);
                std::copy(text.begin(), text.end(), out);
                out[text.size()] = 0;
            }
            return static_cast<LRESULT>(text.size());
        }
        case LB_SETITEMDATA:
            if (QListWidgetItem* item = itemAt(wParam)) {
                // The value is kept as a qlonglong; the owner-draw delegate reads it back as
                // itemData.
                item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(lParam));
                return TRUE;
            }
            return LB_ERR;
        case LB_GETITEMDATA:
            if (QListWidgetItem* item = itemAt(wParam))
                return static_cast<LRESULT>(item->data(Qt::UserRole).toLongLong());
            return LB_ERR;
        case LB_SETCURSEL: {
            // LB_SETCURSEL is refused on multiple- and extended-selection lists.
            if (multiple())
                return LB_ERR;
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            const QSignalBlocker quiet(list());
            // Any index out of range, -1 included, clears the caret and the selection and returns
            // LB_ERR. Signals stay blocked, so a change made by the program sends no
            // LBN_SELCHANGE.
            if (i < 0 || i >= count()) {
                list()->setCurrentRow(-1);
                list()->clearSelection();
                return LB_ERR;
            }
            list()->setCurrentRow(i);
            return i;
        }
        case LB_GETCURSEL:
            if (multiple())
                return list()->currentRow() >= 0 ? list()->currentRow() : LB_ERR;
            // A single-selection list answers LB_ERR when nothing is selected, even if there is a
            // caret (onFocus sets one without selecting).
            return list()->selectedItems().isEmpty() ? LB_ERR : list()->currentRow();
        case LB_SETSEL: {
            if (!multiple())
                return LB_ERR;
            const int i = static_cast<int>(static_cast<INT_PTR>(lParam));
            const QSignalBlocker quiet(list());
            // An index of -1 selects or clears every item.
            if (i == -1) {
                for (int k = 0; k < count(); ++k)
                    list()->item(k)->setSelected(wParam != 0);
                return 0;
            }
            QListWidgetItem* item = itemAt(static_cast<WPARAM>(i));
            if (!item)
                return LB_ERR;
            item->setSelected(wParam != 0);
            return 0;
        }
        case LB_GETSEL:
            if (QListWidgetItem* item = itemAt(wParam))
                return item->isSelected() ? 1 : 0;
            return LB_ERR;
        case LB_GETSELCOUNT:
            return multiple() ? static_cast<LRESULT>(list()->selectedItems().size()) : LB_ERR;
        case LB_GETSELITEMS: {
            if (!multiple())
                return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            int n = 0;
            // Fills at most wParam indices, in ascending order, into the caller's array.
            for (int k = 0; k < count() && n < static_cast<int>(wParam); ++k) {
                if (list()->item(k)->isSelected())
                    out[n++] = k;
            }
            return n;
        }
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING: {
            // wParam is the index to search after; texts() copies every item's string for the
            // search.
            const int i = findListString(texts(), static_cast<int>(static_cast<INT_PTR>(wParam)),
                                         reinterpret_cast<LPCWSTR>(lParam), msg == LB_FINDSTRINGEXACT);
            if (i >= 0 && msg == LB_SELECTSTRING)
                message(LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return i >= 0 ? i : LB_ERR;
        }
        case LB_GETTOPINDEX: {
            // The top index is found by hit-testing the point (2,2) in the viewport; an empty list
            // or no item there gives 0.
            const QListWidgetItem* top = list()->itemAt(2, 2);
            return top ? list()->row(top) : 0;
        }
        case LB_SETTOPINDEX:
            if (QListWidgetItem* item = itemAt(wParam)) {
                list()->scrollToItem(item, QAbstractItemView::PositionAtTop);
                return 0;
            }
            return LB_ERR;
        case LB_GETITEMHEIGHT:
            return m_itemHeight > 0 ? m_itemHeight : list()->fontMetrics().height() + 2;
        case LB_SETITEMHEIGHT:
            // Only the low word counts. The height is kept for new items and for the widget's
            // empty-list focus rectangle, and is applied to every existing item.
            m_itemHeight = LOWORD(lParam);
            list()->itemHeight = m_itemHeight;
            for (int k = 0; k < count(); ++k)
                list()->item(k)->setSizeHint(QSize(0, m_itemHeight));
            return 0;
        case LB_GETITEMRECT: {
            QListWidgetItem* item = itemAt(wParam);
            if (!item || !lParam)
                return LB_ERR;
            // visualItemRect is relative to the viewport, so it is moved by the viewport's
            // position. QRect's right() and bottom() are inclusive while RECT's are exclusive,
            // hence the +1: QRect(0,0,100,18) gives right 100, bottom 18.
            const QRect r = list()->visualItemRect(item).translated(list()->viewport()->pos());
            *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            return 0;
        }
        case LB_SETCARETINDEX:
            // NoUpdate moves the caret and leaves the selection as it is.
            list()->setCurrentRow(static_cast<int>(static_cast<INT_PTR>(wParam)), QItemSelectionModel::NoUpdate);
            return 0;
        case LB_GETCARETINDEX:
            return list()->currentRow();
        default:
            // The check list messages are constants rather than case labels, so they are matched
            // here.
            if (msg == kCheckListEnable || msg == kCheckListSetCheck || msg == kCheckListGetCheck)
                return checkMessage(msg, wParam, lParam);
            return handleDefault(msg, wParam, lParam);
        }
    }

protected:
    UINT dialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    // Setting the caret with NoUpdate shows the focus on row 0 without selecting it or sending
    // LBN_SELCHANGE.
    void onFocus(bool gained) override {
        // The caret of a list box that never had one is on its first item,
        // which shows the focus (selecting nothing).
        if (gained && list() && list()->currentRow() < 0 && count() > 0)
            list()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        if (style() & LBS_NOTIFY)
            command(gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
    }

private:
    ListBoxWidget* list() const { return static_cast<ListBoxWidget*>(widget()); }
    int count() const { return list() ? list()->count() : 0; }
    // Either LBS_MULTIPLESEL or LBS_EXTENDEDSEL counts as a multiple-selection list.
    bool multiple() const { return style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
    QListWidgetItem* itemAt(WPARAM index) const {
        // The WPARAM is read as signed, so an index of (WPARAM)-1 is out of range and yields null.
        const auto i = static_cast<INT_PTR>(index);
        return i >= 0 && i < count() ? list()->item(static_cast<int>(i)) : nullptr;
    }
    std::vector<std::wstring> texts() const {
        std::vector<std::wstring> out;
        for (int k = 0; k < count(); ++k)
            out.push_back(list()->item(k)->text().toStdWString());
        return out;
    }

    LRESULT checkMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
        // Enabling replaces any owner-draw delegate with a plain one and clears ownerDrawn, so the
        // empty list's focus uses the style frame. Every existing item gets an unchecked box;
        // later items get one through m_checks.
        if (msg == kCheckListEnable) {
            // The marks are the list's own: a check list box draws itself.
            m_checks = true;
            list()->setItemDelegate(new QStyledItemDelegate(list()));
            list()->ownerDrawn = false;
            for (int k = 0; k < count(); ++k)
                list()->item(k)->setCheckState(Qt::Unchecked);
            return 0;
        }
        QListWidgetItem* item = itemAt(wParam);
        if (!item)
            return LB_ERR;
        if (msg == kCheckListGetCheck)
            return item->checkState() == Qt::Checked ? 1 : item->checkState() == Qt::PartiallyChecked ? 2 : 0;
        // Blocking signals keeps a check set by the program from raising itemChanged, and so
        // CLBN_CHKCHANGE.
        const QSignalBlocker quiet(list());
        // Any lParam other than 1 or 2 unchecks the item.
        item->setCheckState(lParam == 1 ? Qt::Checked : lParam == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        return 0;
    }

    void build() {
        const bool ownerDrawn = style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
        auto* l = new ListBoxWidget(hwnd(), ownerDrawn);
        drawFocusCue(l);
        // LBS_NOSEL wins over LBS_EXTENDEDSEL, which wins over LBS_MULTIPLESEL.
        l->setSelectionMode((style() & LBS_NOSEL)           ? QAbstractItemView::NoSelection
                            : (style() & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                            : (style() & LBS_MULTIPLESEL)   ? QAbstractItemView::MultiSelection
                                                            : QAbstractItemView::SingleSelection);
        l->setFrameShape((style() & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
        const HWND h = hwnd();
        // The lambdas capture the HWND, not this, and look the control up on each signal, so a
        // signal that comes after the control is gone does nothing.
        QObject::connect(l, &QListWidget::itemSelectionChanged, [h] {
            auto* self = findControlAs<ListBoxControl>(h);
            if (self && (self->style() & LBS_NOTIFY))
                self->command(LBN_SELCHANGE);
        });
        QObject::connect(l, &QListWidget::itemDoubleClicked, [h] {
            auto* self = findControlAs<ListBoxControl>(h);
            if (self && (self->style() & LBS_NOTIFY))
                self->command(LBN_DBLCLK);
        });
        // While checks are on, any itemChanged from the user, not only a check, reports
        // CLBN_CHKCHANGE.
        QObject::connect(l, &QListWidget::itemChanged, [h] {
            if (auto* self = findControlAs<ListBoxControl>(h); self && self->m_checks)
                self->command(CLBN_CHKCHANGE);
        });
        setWidget(l);
        if (ownerDrawn) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_LISTBOX;
            mis.CtlID = static_cast<UINT>(id());
            // The parent is offered the font's height plus 2 and may overwrite it. Its answer
            // becomes the one height for every item, hence uniform item sizes.
            mis.itemHeight = static_cast<UINT>(l->fontMetrics().height() + 2);
            SendMessageW(parent(), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
            m_itemHeight = static_cast<int>(mis.itemHeight);
            l->itemHeight = m_itemHeight;
            l->setUniformItemSizes(true);
            l->setItemDelegate(new OwnerDrawDelegate(hwnd(), l));
        }
    }

    bool m_checks = false;
    int m_itemHeight = 0;
};

} // namespace

std::unique_ptr<Control> makeListBox(HWND hwnd) {
    return std::make_unique<ListBoxControl>(hwnd);
}

} // namespace platform
