// The list view ("SysListView32") in report mode on a QTreeWidget: columns,
// items with sub-item texts and data, selection and focus states, and
// LVN_ITEMCHANGING before and LVN_ITEMCHANGED after every state change, the
// program's own included; a parent that answers LVN_ITEMCHANGING with
// non-zero keeps the item's state as it was.

#include "Control.h"
#include "FocusCue.h"

#include "MessageApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace platform {
namespace {

// The style that hides the column header (LVS_NOCOLUMNHEADER).
constexpr DWORD noColumnHeader = 0x4000;

// Keeps, in m_states, the state last reported for each row. reportChanges compares the live states
// with it to decide which rows get LVN_ITEMCHANGING and LVN_ITEMCHANGED.
class ListViewControl : public Control {
public:
    explicit ListViewControl(HWND hwnd) : Control(hwnd) {}

    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CREATE:
            build();
            return handleDefault(msg, wParam, lParam);
        case LVM_INSERTCOLUMNW: {
            const auto* col = reinterpret_cast<const LVCOLUMNW*>(lParam);
            if (!col)
                return -1;
            // The column index is clamped: 5 with 2 columns inserts at 2. All the header labels
            // are then rebuilt from m_columns.
            const int at = std::clamp(static_cast<int>(static_cast<INT_PTR>(wParam)), 0, static_cast<int>(m_columns.size()));
            m_columns.insert(m_columns.begin() + at,
                             (col->mask & LVCF_TEXT) && col->pszText ? QString::fromWCharArray(col->pszText) : QString());
            tree()->setColumnCount(static_cast<int>(m_columns.size()));
            tree()->setHeaderLabels(QStringList(m_columns.begin(), m_columns.end()));
            if (col->mask & LVCF_WIDTH)
                tree()->setColumnWidth(at, col->cx);
            return at;
        }
        case LVM_DELETECOLUMN:
            return FALSE;
        case LVM_SETCOLUMNWIDTH:
            // The width is the low word read as a signed short.
            tree()->setColumnWidth(static_cast<int>(wParam), static_cast<int>(static_cast<short>(LOWORD(lParam))));
            return TRUE;
        case LVM_GETCOLUMNWIDTH:
            return tree()->columnWidth(static_cast<int>(wParam));
        case LVM_INSERTITEMW: {
            const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
            // Only a main item (iSubItem 0) can be inserted; the index is clamped, so 100 with 3
            // rows inserts at 3.
            if (!item || item->iSubItem != 0)
                return -1;
            const int at = std::clamp(item->iItem, 0, count());
            auto* row = new QTreeWidgetItem;
            // The blocker keeps the insertion from calling reportChanges through signals; setItem
            // reports once its fields are set.
            const QSignalBlocker quiet(tree());
            tree()->insertTopLevelItem(at, row);
            setItem(*item, at);
            return at;
        }
        case LVM_SETITEMW: {
            const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
            return item && row(item->iItem) ? (setItem(*item, item->iItem), TRUE) : FALSE;
        }
        case LVM_SETITEMTEXTW: {
            auto* item = reinterpret_cast<LVITEMW*>(lParam);
            if (!item || !row(static_cast<int>(wParam)))
                return FALSE;
            // A null pszText sets an empty text.
            row(static_cast<int>(wParam))->setText(item->iSubItem, QString::fromWCharArray(item->pszText ? item->pszText : L""));
            return TRUE;
        }
        case LVM_GETITEMTEXTW: {
            auto* item = reinterpret_cast<LVITEMW*>(lParam);
            QTreeWidgetItem* r = row(static_cast<int>(wParam));
            if (!item || !r || !item->pszText || item->cchTextMax <= 0)
                return 0;
            std::wstring text = r->text(item->iSubItem).toStdWString();
            // The text is cut to cchTextMax - 1 characters so the terminator fits: cchTextMax 4
            // and "column" give "col" and return 3.
            text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(item->cchTextMax - 1)));
            std::copy(text.begin(), text.end(), item->pszText);
            item->pszText[text.size()] = 0;
            return static_cast<LRESULT>(text.size());
        }
        case LVM_GETITEMW: {
            auto* item = reinterpret_cast<LVITEMW*>(lParam);
            QTreeWidgetItem* r = item ? row(item->iItem) : nullptr;
            if (!r)
                return FALSE;
            if (item->mask & LVIF_PARAM)
                item->lParam = static_cast<LPARAM>(r->data(0, Qt::UserRole).toLongLong());
            if (item->mask & LVIF_STATE)
                item->state = stateOf(item->iItem) & item->stateMask;
            if ((item->mask & LVIF_TEXT) && item->pszText)
                message(LVM_GETITEMTEXTW, static_cast<WPARAM>(item->iItem), lParam);
            return TRUE;
        }
        case LVM_GETITEMCOUNT:
            return count();
        case LVM_DELETEITEM: {
            const int i = static_cast<int>(wParam);
            if (!row(i))
                return FALSE;
            const QSignalBlocker quiet(tree());
            delete tree()->takeTopLevelItem(i);
            // Rebuilding m_states from the live states shifts the later rows' entries without
            // notifying about them.
            m_states = currentStates();
            return TRUE;
        }
        case LVM_DELETEALLITEMS: {
            const QSignalBlocker quiet(tree());
            tree()->clear();
            m_states.clear();
            return TRUE;
        }
        case LVM_SETITEMSTATE: {
            const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
            if (!item)
                return FALSE;
            const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            const QSignalBlocker quiet(tree());
            // An index of -1 applies the change to every row.
            for (int k = i == -1 ? 0 : i; k < (i == -1 ? count() : i + 1); ++k) {
                if (QTreeWidgetItem* r = row(k)) {
                    if (item->stateMask & LVIS_SELECTED)
                        r->setSelected(item->state & LVIS_SELECTED);
                    // This message can only give the focus to a row; a focus bit of 0 leaves the
                    // focus where it is.
                    if ((item->stateMask & LVIS_FOCUSED) && (item->state & LVIS_FOCUSED))
                        tree()->setCurrentItem(r, 0, QItemSelectionModel::NoUpdate);
                }
            }
            // Changes made with signals blocked are reported only here, each row checked against
            // m_states.
            reportChanges();
            return TRUE;
        }
        case LVM_GETITEMSTATE:
            return static_cast<LRESULT>(stateOf(static_cast<int>(wParam)) & static_cast<UINT>(lParam));
        case LVM_GETSELECTEDCOUNT:
            return static_cast<LRESULT>(tree()->selectedItems().size());
        case LVM_GETNEXTITEM: {
            const int start = static_cast<int>(static_cast<INT_PTR>(wParam));
            // Only the selected and focused flags are honoured. With neither, the next row
            // matches. A start of -1 begins at row 0.
            const UINT flags = static_cast<UINT>(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
            for (int k = start + 1; k < count(); ++k) {
                if ((stateOf(k) & flags) == flags)
                    return k;
            }
            return -1;
        }
        case LVM_ENSUREVISIBLE:
            if (QTreeWidgetItem* r = row(static_cast<int>(wParam)))
                tree()->scrollToItem(r);
            return TRUE;
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD previous = m_exStyle;
            // A mask of 0 replaces every bit: the previous style is returned and lParam becomes
            // the style.
            const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
            m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
            return previous;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return m_exStyle;
        default:
            return handleDefault(msg, wParam, lParam);
        }
    }

protected:
    UINT dialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

private:
    QTreeWidget* tree() const { return static_cast<QTreeWidget*>(widget()); }
    int count() const { return tree() ? tree()->topLevelItemCount() : 0; }
    QTreeWidgetItem* row(int i) const { return i >= 0 && i < count() ? tree()->topLevelItem(i) : nullptr; }

    UINT stateOf(int i) const {
        QTreeWidgetItem* r = row(i);
        if (!r)
            return 0;
        // A row is focused when it is the tree's current item.
        return (r->isSelected() ? LVIS_SELECTED : 0u) | (tree()->currentItem() == r ? LVIS_FOCUSED : 0u);
    }

    std::vector<UINT> currentStates() const {
        std::vector<UINT> states;
        for (int k = 0; k < count(); ++k)
            states.push_back(stateOf(k));
        return states;
    }

    void setItem(const LVITEMW& item, int at) {
        QTreeWidgetItem* r = row(at);
        // LPSTR_TEXTCALLBACKW leaves the text unchanged.
        if ((item.mask & LVIF_TEXT) && item.pszText && item.pszText != LPSTR_TEXTCALLBACKW)
            r->setText(item.iSubItem, QString::fromWCharArray(item.pszText));
        if (item.mask & LVIF_PARAM)
            r->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(item.lParam));
        if (item.mask & LVIF_STATE) {
            const QSignalBlocker quiet(tree());
            if (item.stateMask & LVIS_SELECTED)
                r->setSelected(item.state & LVIS_SELECTED);
        }
        // The new row gets a 0 entry at its index, clamped to m_states' size, so any state set on
        // it is reported as a change.
        m_states.insert(m_states.begin() + std::min<std::size_t>(static_cast<std::size_t>(at), m_states.size()), 0u);
        reportChanges();
    }

    // Asks the parent about every item whose state differs from the last
    // one reported, puts the refused ones back, and sends LVN_ITEMCHANGED
    // for the others.
    void reportChanges() {
        const std::vector<UINT> now = currentStates();
        // Rows without an entry are padded with 0.
        m_states.resize(now.size(), 0u);
        for (std::size_t k = 0; k < now.size(); ++k) {
            if (now[k] == m_states[k])
                continue;
            NMLISTVIEW nm;
            nm.iItem = static_cast<int>(k);
            nm.uOldState = m_states[k];
            nm.uNewState = now[k];
            nm.uChanged = LVIF_STATE;
            nm.lParam = static_cast<LPARAM>(row(static_cast<int>(k))->data(0, Qt::UserRole).toLongLong());
            const bool refused = notify(nm.hdr, LVN_ITEMCHANGING) != 0;
            // The parent's handler may destroy the window and this control with it, so nothing
            // more is touched then.
            if (!IsWindow(hwnd()))
                return;
            if (refused) {
                // A refused row is put back and keeps its m_states entry, so it is not reported
                // again.
                restoreState(static_cast<int>(k), m_states[k]);
                continue;
            }
            m_states[k] = now[k];
            notify(nm.hdr, LVN_ITEMCHANGED);
            if (!IsWindow(hwnd()))
                return;
        }
    }

    void restoreState(int k, UINT state) {
        const QSignalBlocker quiet(tree());
        QTreeWidgetItem* r = row(k);
        r->setSelected(state & LVIS_SELECTED);
        // The focus is moved only when it differs from the state restored; clearing it leaves no
        // current item.
        const bool focused = tree()->currentItem() == r;
        if (focused && !(state & LVIS_FOCUSED))
            tree()->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        else if (!focused && (state & LVIS_FOCUSED))
            tree()->setCurrentItem(r, 0, QItemSelectionModel::NoUpdate);
    }

    void build() {
        auto* t = new QTreeWidget;
        drawFocusCue(t);
        t->setRootIsDecorated(false);
        t->setUniformRowHeights(true);
        t->setSelectionMode((style() & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                      : QAbstractItemView::ExtendedSelection);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setColumnCount(0);
        t->header()->setSectionsClickable(!(style() & LVS_NOSORTHEADER));
        t->setHeaderHidden((style() & noColumnHeader) != 0);
        const HWND h = hwnd();
        // Both selection and current-item changes go through reportChanges, which reports each row
        // only once it differs from m_states.
        QObject::connect(t, &QTreeWidget::itemSelectionChanged, [h] {
            if (auto* self = findControlAs<ListViewControl>(h))
                self->reportChanges();
        });
        QObject::connect(t, &QTreeWidget::currentItemChanged, [h] {
            if (auto* self = findControlAs<ListViewControl>(h))
                self->reportChanges();
        });
        setWidget(t);
    }

    std::vector<QString> m_columns;
    std::vector<UINT> m_states;
    DWORD m_exStyle = 0;
};

} // namespace

std::unique_ptr<Control> makeListView(HWND hwnd) {
    return std::make_unique<ListViewControl>(hwnd);
}

} // namespace platform
