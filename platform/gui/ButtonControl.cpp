// The "Button" class: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons.

#include "Control.h"

#include "DialogApi.h"
#include "FocusCue.h"
#include "GdiApi.h"
#include "IconInternals.h"
#include "InputApi.h"
#include "MessageApi.h"
#include "PaintApi.h"
#include "Win32.h"
#include "WindowApi.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>

#include <cwchar>
#include <functional>

namespace platform {
namespace {

// Asks the window itself for its dialog code, so any window that reports either push-button flag
// counts.
bool isPushButton(HWND h) {
    return h && (SendMessageW(h, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

// Only an exact match with the dialog class name counts. A longer name is cut short to the
// 16-character buffer and fails the compare.
bool isDialog(HWND h) {
    wchar_t name[16] = {};
    return h && GetClassNameW(h, name, 16) > 0 && std::wcscmp(name, WC_DIALOG) == 0;
}

// BM_SETSTYLE is sent, asking for a redraw, only when the type actually changes.
void setButtonType(HWND button, DWORD type) {
    if ((static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK) != type)
        SendMessageW(button, BM_SETSTYLE, type, TRUE);
}

// A Qt button whose next check state on a click is the Windows button's.
template <class Base>
class DecidingButton : public Base {
public:
    // Runs instead of Qt's own toggle. When it is empty, a click leaves the Qt check state as it
    // was.
    std::function<void()> onNextState;

protected:
    void nextCheckState() override {
        if (onNextState)
            onNextState();
    }
};

// Builds a Qt widget to suit the button style on WM_CREATE. The check state lives in m_check, and
// the Qt widget only mirrors it, so BM_GETCHECK answers from m_check. Owner-drawn buttons get no
// widget and do their pressing, clicking and painting through the messages here.
class ButtonControl : public Control {
public:
    explicit ButtonControl(HWND hwnd) : Control(hwnd) {}

    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_CREATE:
            build();
            return handleDefault(msg, wParam, lParam);
        case WM_NCHITTEST:
            // A group box lets the mouse through to the controls it surrounds.
            if (type() == BS_GROUPBOX)
                return HTTRANSPARENT;
            return handleDefault(msg, wParam, lParam);
        case BM_GETCHECK:
            // A button that cannot be checked always reports unchecked.
            return isCheckable() ? m_check : BST_UNCHECKED;
        case BM_SETCHECK:
            setCheck(static_cast<int>(wParam));
            return 0;
        case BM_GETSTATE:
            return (isCheckable() ? m_check : 0) | (m_pushed ? BST_PUSHED : 0) |
                   (GetFocus() == hwnd() ? BST_FOCUS : 0);
        case BM_SETSTATE:
            // Only the pushed look changes; no click follows.
            m_pushed = wParam != 0;
            if (auto* b = qobject_cast<QAbstractButton*>(widget()))
                b->setDown(m_pushed);
            return 0;
        case BM_SETSTYLE: {
            // Only the type bits are replaced, and the other style bits stay. The Qt push button's
            // default look follows the new type.
            const DWORD s = (style() & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
            SetWindowLongW(hwnd(), GWL_STYLE, static_cast<LONG>(s));
            if (auto* b = qobject_cast<QPushButton*>(widget()))
                b->setDefault(type() == BS_DEFPUSHBUTTON);
            return 0;
        }
        // A disabled button ignores BM_CLICK. With a Qt button the click runs nextState and then
        // the clicked signal, which sends BN_CLICKED; an owner-drawn button sends BN_CLICKED
        // directly.
        case BM_CLICK:
            if (IsWindowEnabled(hwnd())) {
                if (auto* b = qobject_cast<QAbstractButton*>(widget()))
                    b->click();
                else
                    command(BN_CLICKED);
            }
            return 0;
        case BM_SETIMAGE: {
            // Icons and bitmaps have separate slots. The earlier handle of the same kind is
            // returned, and this code does not free it. A null handle gives a null pixmap, which
            // clears the Qt icon but keeps the old icon size.
            HANDLE& slot = wParam == IMAGE_ICON ? m_icon : m_bitmap;
            HANDLE previous = slot;
            slot = reinterpret_cast<HANDLE>(lParam);
            if (auto* b = qobject_cast<QAbstractButton*>(widget())) {
                const QPixmap image = wParam == IMAGE_ICON
                                          ? QPixmap::fromImage(iconImage(static_cast<HICON>(slot)))
                                          : pixmapOfBitmap(slot);
                b->setIcon(QIcon(image));
                if (!image.isNull())
                    b->setIconSize(image.size());
            }
            return reinterpret_cast<LRESULT>(previous);
        }
        case BM_GETIMAGE:
            return reinterpret_cast<LRESULT>(wParam == IMAGE_ICON ? m_icon : m_bitmap);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // wParam names the other window: the one losing the keys on WM_SETFOCUS, or the one
            // getting them on WM_KILLFOCUS.
            moveDefaultFrame(msg == WM_SETFOCUS, reinterpret_cast<HWND>(wParam));
            return handleDefault(msg, wParam, lParam);
        case WM_PAINT:
            if (type() == BS_OWNERDRAW) {
                paintOwnerDrawn();
                return 0;
            }
            return handleDefault(msg, wParam, lParam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // Focus and capture come first, so the release is seen even outside the button; the
            // redraw then shows it as selected.
            if (type() == BS_OWNERDRAW) {
                SetFocus(hwnd());
                SetCapture(hwnd());
                m_pushed = true;
                InvalidateRect(hwnd(), nullptr, FALSE);
                return 0;
            }
            return handleDefault(msg, wParam, lParam);
        case WM_LBUTTONUP:
            if (type() == BS_OWNERDRAW) {
                const bool wasPushed = m_pushed;
                m_pushed = false;
                if (GetCapture() == hwnd())
                    ReleaseCapture();
                InvalidateRect(hwnd(), nullptr, FALSE);
                RECT client;
                GetClientRect(hwnd(), &client);
                const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                // A click counts only when the press began here and the release falls inside the
                // client area, so releasing outside cancels it.
                if (wasPushed && PtInRect(&client, p))
                    command(BN_CLICKED);
                return 0;
            }
            return handleDefault(msg, wParam, lParam);
        default:
            return handleDefault(msg, wParam, lParam);
        }
    }

protected:
    // Only the two push-button types carry a push-button flag, and isPushButton and
    // moveDefaultFrame rely on that. A group box reports itself as static.
    UINT dialogCode() const override {
        switch (type()) {
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    }
    bool takesFocusOnClick() const override { return type() != BS_GROUPBOX; }
    // A group box takes the text as its title. An owner-drawn button has no widget and keeps the
    // text only in the window.
    void onTextSet() override {
        // An image button shows its image alone; its text stays the window's.
        const QString text = (style() & (BS_ICON | BS_BITMAP)) ? QString() : QString::fromStdWString(windowText());
        if (auto* b = qobject_cast<QAbstractButton*>(widget()))
            b->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(widget()))
            g->setTitle(text);
    }
    // BN_SETFOCUS and BN_KILLFOCUS go to the parent only with BS_NOTIFY.
    void onFocus(bool gained) override {
        // An owner-drawn button is drawn again with or without ODS_FOCUS.
        if (type() == BS_OWNERDRAW)
            InvalidateRect(hwnd(), nullptr, FALSE);
        if (style() & BS_NOTIFY)
            command(gained ? BN_SETFOCUS : BN_KILLFOCUS);
    }

private:
    DWORD type() const { return style() & BS_TYPEMASK; }

    // In a dialog the push button that has the keys is drawn as the default
    // one, since Enter presses it; while they are on any other control the
    // dialog's default button is drawn so again.
    void moveDefaultFrame(bool gained, HWND other) {
        // Only push buttons whose parent has the dialog class move the frame.
        const HWND dialog = parent();
        if (!isPushButton(hwnd()) || !isDialog(dialog))
            return;
        // On gaining the keys, every other child of the dialog with the default flag becomes a
        // plain push button first, so at most one frame shows.
        if (gained) {
            for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
                if (h != hwnd() && (SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
                    setButtonType(h, BS_PUSHBUTTON);
            }
            setButtonType(hwnd(), BS_DEFPUSHBUTTON);
            return;
        }
        // A push button taking the keys takes the frame itself.
        if (other && GetParent(other) == dialog && isPushButton(other))
            return;
        // The high word is DC_HASDEFID when the dialog has a default id, and that id is in the low
        // word.
        const auto def = static_cast<DWORD>(SendMessageW(dialog, DM_GETDEFID, 0, 0));
        const HWND defButton = HIWORD(def) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(def)) : nullptr;
        // This button keeps the frame only if it is the dialog's default itself. The dialog's
        // default button gets the frame back when it is a push button.
        if (defButton != hwnd())
            setButtonType(hwnd(), BS_PUSHBUTTON);
        if (defButton && isPushButton(defButton))
            setButtonType(defButton, BS_DEFPUSHBUTTON);
    }
    bool isCheckable() const {
        switch (type()) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return true;
        default:
            return false;
        }
    }

    // The buffer is one longer than the text, for the terminator, and is then cut to the count
    // GetWindowTextW copied.
    std::wstring windowText() const {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd())) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd(), text.data(), static_cast<int>(text.size()))));
        return text;
    }

    // Every Qt button made here sends its next-check step to nextState, so the Windows rules for
    // the button type, not Qt's, decide the state.
    template <class Base>
    DecidingButton<Base>* deciding() {
        auto* b = new DecidingButton<Base>;
        b->onNextState = [this] { nextState(); };
        return b;
    }

    void build() {
        QAbstractButton* button = nullptr;
        switch (type()) {
        // An owner-drawn button gets no widget; the parent paints it through WM_DRAWITEM.
        case BS_OWNERDRAW:
            return;
        case BS_GROUPBOX:
            setWidget(new QGroupBox);
            onTextSet();
            return;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: {
            auto* box = deciding<QCheckBox>();
            box->setTristate(type() == BS_3STATE || type() == BS_AUTO3STATE);
            button = box;
            break;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            auto* radio = deciding<QRadioButton>();
            // Qt's own exclusive grouping is off; nextState unchecks the other auto radio buttons
            // of the group.
            radio->setAutoExclusive(false);
            button = radio;
            break;
        }
        default: {
            auto* push = deciding<QPushButton>();
            // Qt's own default handling is off; the default look follows BS_DEFPUSHBUTTON, which
            // moveDefaultFrame changes.
            push->setAutoDefault(false);
            push->setDefault(type() == BS_DEFPUSHBUTTON);
            button = push;
            break;
        }
        }
        // Push buttons are not checkable, so setCheck leaves their Qt state alone.
        button->setCheckable(isCheckable());
        drawFocusCue(button);
        // The handler finds the control by its handle when the click comes and sends nothing when
        // no ButtonControl is found.
        QObject::connect(button, &QAbstractButton::clicked, [h = hwnd()] {
            if (auto* self = findControlAs<ButtonControl>(h))
                self->command(BN_CLICKED);
        });
        setWidget(button);
        onTextSet();
    }

    // What a click does to the check state before BN_CLICKED goes out.
    void nextState() {
        // An auto check box toggles, and an auto three-state box cycles through unchecked,
        // checked, indeterminate and back to unchecked. An auto radio button unchecks its group
        // and then checks itself. Every other type keeps its state.
        switch (type()) {
        case BS_AUTOCHECKBOX:
            setCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            break;
        case BS_AUTO3STATE:
            setCheck(m_check == BST_UNCHECKED ? BST_CHECKED
                     : m_check == BST_CHECKED ? BST_INDETERMINATE
                                              : BST_UNCHECKED);
            break;
        case BS_AUTORADIOBUTTON:
            // Only auto radio buttons of the group are unchecked; plain radio buttons there are
            // left to their owner.
            for (HWND other : groupOf(hwnd())) {
                if (other != hwnd() && (GetWindowLongW(other, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
            }
            setCheck(BST_CHECKED);
            break;
        default:
            setCheck(m_check);  // the owner decides; Qt must not toggle
            break;
        }
    }

    void setCheck(int check) {
        // Any value but checked or indeterminate reads as unchecked, and indeterminate is kept
        // only on three-state types: BST_INDETERMINATE sent to a plain check box gives unchecked.
        const bool three = type() == BS_3STATE || type() == BS_AUTO3STATE;
        m_check = check == BST_CHECKED ? BST_CHECKED
                  : check == BST_INDETERMINATE && three ? BST_INDETERMINATE
                                                        : BST_UNCHECKED;
        if (auto* box = qobject_cast<QCheckBox*>(widget()))
            box->setCheckState(m_check == BST_CHECKED         ? Qt::Checked
                               : m_check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
        else if (auto* b = qobject_cast<QAbstractButton*>(widget()); b && b->isCheckable())
            b->setChecked(m_check == BST_CHECKED);
    }

    // The parent draws into the DC from BeginPaint over the whole client rectangle. The item state
    // shows the button as selected while pressed, focused while it has the keys, and disabled
    // while the window is disabled.
    void paintOwnerDrawn() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd(), &ps);
        if (!dc)
            return;
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(id());
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (m_pushed ? ODS_SELECTED : 0) | (GetFocus() == hwnd() ? ODS_FOCUS : 0) |
                        (IsWindowEnabled(hwnd()) ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd();
        dis.hDC = dc;
        GetClientRect(hwnd(), &dis.rcItem);
        SendMessageW(parent(), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        EndPaint(hwnd(), &ps);
    }

    // Holds BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE, as setCheck leaves it.
    int m_check = BST_UNCHECKED;
    bool m_pushed = false;
    // Kept only so that BM_GETIMAGE can return them; this control never frees them.
    HANDLE m_bitmap = nullptr;
    HANDLE m_icon = nullptr;
};

} // namespace

std::unique_ptr<Control> makeButton(HWND hwnd) {
    return std::make_unique<ButtonControl>(hwnd);
}

} // namespace platform
