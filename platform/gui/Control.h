#pragma once
// The layer's standard controls. Each control window has one Control object,
// made when the window is created and freed after WM_NCDESTROY; the class's
// window procedure hands it every message. A control is shown by a Qt widget
// covering its client area, or drawn by the layer into the window's image.
//
// Input reaches a control the way it reaches every window: as messages
// through the queue and the window procedure, so that a subclassing
// procedure sees them first. The Qt widget's own input events are turned
// back into layer input; what the control's procedure receives it replays
// to the widget, which then reacts as Qt widgets do (and the control reports
// the result to its parent as WM_COMMAND, WM_NOTIFY or a scroll message).

#include "WinControlTypes.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace platform {

class Control {
public:
    explicit Control(HWND hwnd) : m_hwnd(hwnd) {}
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND hwnd() const { return m_hwnd; }
    // The control's own handling of a message; what it does not take goes
    // to handleDefault.
    virtual LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    LRESULT handleDefault(UINT msg, WPARAM wParam, LPARAM lParam);
    // Makes the widget the one that shows the control (the control owns it).
    void setWidget(QWidget* widget);
    QWidget* widget() const { return m_widget; }
    // Replays an input message to the widget as the Qt event it stands for.
    void replayInput(UINT msg, WPARAM wParam, LPARAM lParam);

    DWORD style() const;
    int id() const;
    HWND parent() const;
    // WM_COMMAND with the notification code to the parent.
    void command(int code) const;
    // WM_NOTIFY to the parent, with the header filled in; returns its answer.
    LRESULT notify(NMHDR& header, UINT code) const;
    // WM_HSCROLL or WM_VSCROLL to the parent.
    void scrollNotify(bool vertical, int code, int position) const;

    // The font given by WM_SETFONT as Qt shows it; Qt's own font without one.
    QFont font() const;

    virtual UINT dialogCode() const { return DLGC_WANTARROWS; }
    virtual bool takesFocusOnClick() const { return true; }
    virtual void onTextSet() {}
    virtual void onFocus(bool /*gained*/) {}

private:
    HWND m_hwnd;
    QPointer<QWidget> m_widget;
    HFONT m_font = nullptr;
};

// The check list box's messages, private to the layer: a list box shows
// check marks from kCheckListEnable on; the others set (lParam 0, 1 or 2)
// and get the mark of item wParam.
constexpr UINT kCheckListEnable = 0x01E9;
constexpr UINT kCheckListSetCheck = kCheckListEnable + 1;
constexpr UINT kCheckListGetCheck = kCheckListEnable + 2;

// The window classes of the controls, registered with every window table.
std::vector<WNDCLASSW> controlClasses();
// The Control object of a control window, null for other windows.
Control* findControl(HWND hwnd);
template <class T>
T* findControlAs(HWND hwnd) {
    return dynamic_cast<T*>(findControl(hwnd));
}

// Text a control shows, kept in the window's text as well.
void storeWindowText(HWND hwnd, const std::wstring& text);
// The text a tooltip control shows now (empty while hidden).
std::wstring tooltipShownText(HWND tooltip);
// A GDI bitmap's pixels as a pixmap (null for anything else).
QPixmap pixmapOfBitmap(HANDLE bitmap);

std::unique_ptr<Control> makeButton(HWND hwnd);
std::unique_ptr<Control> makeStatic(HWND hwnd);
std::unique_ptr<Control> makeEdit(HWND hwnd);
std::unique_ptr<Control> makeListBox(HWND hwnd);
std::unique_ptr<Control> makeComboBox(HWND hwnd);
std::unique_ptr<Control> makeScrollBar(HWND hwnd);
std::unique_ptr<Control> makeTrackbar(HWND hwnd);
std::unique_ptr<Control> makeUpDown(HWND hwnd);
std::unique_ptr<Control> makeProgress(HWND hwnd);
std::unique_ptr<Control> makeTabControl(HWND hwnd);
std::unique_ptr<Control> makeListView(HWND hwnd);
std::unique_ptr<Control> makeTooltip(HWND hwnd);
std::unique_ptr<Control> makeAnimate(HWND hwnd);

} // namespace platform

namespace platform {
// The control's group among its siblings: from the nearest sibling at or
// before it with WS_GROUP up to the next one with WS_GROUP, in z-order.
std::vector<HWND> groupOf(HWND control);
} // namespace platform
