#pragma once
// What a user sees of the keyboard's place in a window: the control that has
// the keys shows a cue, and no other control does. A cue is the dotted
// rectangle (push buttons, check boxes, radio buttons, trackbars, tabs, the
// current item of a list, a drop-down list's field), or for a control that
// takes text (an edit, the field of a combo box that takes text) its
// selection or caret, which are told apart from the text by how the edit
// looks once the keys have left it.

#include <memory>
#include <string>

class QWidget;

namespace dravo::test {

// Follows the keys through a window as they move (Tab presses, Enter, a
// click) and checks at each place what the window shows.
class FocusCues {
public:
    // The window's picture is the widget's, grabbed with its children (a
    // layer window's widget, or a Qt dialog).
    explicit FocusCues(QWidget* window);
    ~FocusCues();

    // The widget of the control with the keys: the layer's focus window
    // when it is a control of this window that shows on screen, else the
    // part of a Qt dialog that has Qt's focus (the parts of a file dialog
    // stand for one window of the layer). Null when neither lies in the
    // window.
    QWidget* withKeys() const;
    // A name of that control for messages: its id and class, or the Qt
    // part's name and class.
    static std::string nameOf(const QWidget* control);

    // Checks the window as it is now: empty when what it shows is right,
    // else what is wrong. Right is: the control with the keys shows a
    // dotted rectangle inside its place (when it is of a kind that draws
    // one) and no other place shows one; and the control that had the keys
    // at the last check, if they have left it, looks different now (its
    // cue went with them).
    std::string check();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace dravo::test
