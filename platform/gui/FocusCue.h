#pragma once
// What shows which control has the keys. The controls' Qt widgets never get
// Qt's focus (SetFocus decides which control has the keys), so Qt's styles
// would never draw a focus cue on them. The control that has the focus marks
// its widget, and the widgets that draw a cue use a style that draws it for
// the marked widget: the dotted rectangle of push buttons, check boxes,
// radio buttons, trackbars and the current item of lists and tab strips, and
// the highlighted field of a drop-down list. An edit shows its selection,
// or the caret where nothing is selected. Qt's own dialogs that the layer
// shows draw the same cues for the widget that has Qt's focus.

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace platform {

// Makes the widget draw its focus cue through the focus style (a widget's
// style does not pass to its children: each widget that draws one is set).
void drawFocusCue(QWidget* widget);
// Marks the control's widget as the one with the focus, or not, and has it
// drawn again with its children.
void markFocus(QWidget* root, bool focused);
// Whether the widget, or the control widget it belongs to, has the focus.
bool hasMarkedFocus(const QWidget* widget);

// Has Qt's own widgets under root (the parts of a Qt dialog), those made
// later included, draw their cues through the focus style for the widget
// with Qt's focus, from the moment it has it (not only once Tab was used).
void drawFocusCues(QWidget* root);

// Line and text edits that draw the caret while their control has the
// focus and nothing is selected (Qt draws its own only with Qt's focus).
// The caret does not blink, so that what an edit shows does not depend on
// the moment it is looked at.
QLineEdit* newLineEdit();
QPlainTextEdit* newTextEdit();

// Shows or hides a line or text edit's selection without changing it: an
// edit without the focus does not show what is selected.
void showSelection(QWidget* edit, bool shown);

} // namespace platform
