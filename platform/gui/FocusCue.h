#pragma once
// What shows which control has the keys. The controls' Qt widgets never get
// Qt's focus (SetFocus decides which control has the keys), so Qt's styles
// would never draw a focus cue on them. The control that has the focus marks
// its widget, and the widgets that draw a cue use a style that draws it for
// the marked widget: the dotted rectangle of push buttons, check boxes,
// radio buttons, trackbars and the current item of lists and tab strips, and
// the highlighted field of a drop-down list.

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

// Shows or hides a line or text edit's selection without changing it: an
// edit without the focus does not show what is selected.
void showSelection(QWidget* edit, bool shown);

} // namespace platform
