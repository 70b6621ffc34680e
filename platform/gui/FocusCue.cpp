#include "FocusCue.h"

#include "WindowWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace platform {
namespace {

constexpr const char* kFocusProperty = "platformHasFocus";

// The dotted rectangle the system draws around what has the focus: every
// other pixel along the edges.
void drawDottedRect(QPainter* painter, const QRect& rect, const QColor& colour) {
    if (rect.width() < 2 || rect.height() < 2)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour, 0, Qt::CustomDashLine);
    pen.setDashPattern({1.0, 1.0});
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

// The application's style, with the focus cues drawn for the control that
// has the layer's focus as Qt draws them for the widget with Qt's focus.
class FocusCueStyle : public QProxyStyle {
public:
    // A style of the application's kind of its own: a proxy owns its base.
    FocusCueStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) {
            // On a selected item the rectangle is drawn in the colour of its
            // text, so that it shows on the highlight.
            const bool onHighlight = option->state & State_Selected;
            drawDottedRect(painter, option->rect,
                           option->palette.color(onHighlight ? QPalette::HighlightedText : QPalette::WindowText));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const bool focused = hasCue(option, widget);
        switch (element) {
        case CE_PushButton:
            // Some styles show a push button's focus by its frame alone: the
            // dotted rectangle goes inside it here.
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option); button && focused) {
                const auto shown = withFocus(*button);
                QProxyStyle::drawControl(element, &shown, painter, widget);
                drawDottedRect(painter, button->rect.adjusted(4, 4, -4, -4), shown.palette.color(QPalette::ButtonText));
                return;
            }
            break;
        case CE_CheckBox:
        case CE_RadioButton:
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option); button && focused) {
                const auto shown = withFocus(*button);
                QProxyStyle::drawControl(element, &shown, painter, widget);
                return;
            }
            break;
        case CE_TabBarTab:
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
                tab && focused && (tab->state & State_Selected)) {
                const auto shown = withFocus(*tab);
                QProxyStyle::drawControl(element, &shown, painter, widget);
                // The tab strip draws the focus of its current tab itself,
                // and only with Qt's focus.
                drawDottedRect(painter, tab->rect.adjusted(3, 3, -3, -3), tab->palette.color(QPalette::WindowText));
                return;
            }
            break;
        case CE_ItemViewItem:
            if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
                item && focused && isCurrent(*item, widget)) {
                const auto shown = withFocus(*item);
                QProxyStyle::drawControl(element, &shown, painter, widget);
                return;
            }
            break;
        case CE_ShapedFrame:
            // An empty list of a Qt dialog shows the keys by a dotted
            // rectangle inside its frame, where the viewport leaves room for
            // one (a list box draws it where its first item would be).
            if (const auto* view = qobject_cast<const QAbstractItemView*>(widget);
                view && view->hasFocus() && view->frameWidth() >= 2 && view->model() &&
                view->model()->rowCount(view->rootIndex()) == 0) {
                QProxyStyle::drawControl(element, option, painter, widget);
                const int inset = view->frameWidth() - 1;
                drawDottedRect(painter, option->rect.adjusted(inset, inset, -inset, -inset),
                               option->palette.color(QPalette::WindowText));
                return;
            }
            break;
        case CE_ComboBoxLabel:
            if (const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
                box && focused && !box->editable) {
                drawFocusedListField(*box, painter, widget);
                return;
            }
            break;
        default:
            break;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_Slider && hasCue(option, widget)) {
            if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
                const auto shown = withFocus(*slider);
                QProxyStyle::drawComplexControl(control, &shown, painter, widget);
                drawDottedRect(painter, option->rect, option->palette.color(QPalette::WindowText));
                return;
            }
        }
        if (control == CC_ToolButton && hasCue(option, widget)) {
            if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
                // The rectangle goes round the icon, not onto its edge (a
                // 16-pixel icon in a 22-pixel button has its frame where
                // the style would draw it).
                QStyleOptionToolButton shown = *button;
                shown.state &= ~State_HasFocus;
                QProxyStyle::drawComplexControl(control, &shown, painter, widget);
                drawDottedRect(painter, option->rect.adjusted(1, 1, -1, -1), option->palette.color(QPalette::ButtonText));
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    static constexpr State kFocusState = State_HasFocus | State_KeyboardFocusChange;

    // The layer's focus, or Qt's for the parts of Qt's own dialogs (the
    // controls' own widgets never have it).
    static bool hasCue(const QStyleOption* option, const QWidget* widget) {
        return hasMarkedFocus(widget) || (option->state & State_HasFocus) || (widget && widget->hasFocus());
    }

    // A copy of a control's option that draws it as Qt draws its focus.
    template <class Option>
    static Option withFocus(const Option& option) {
        Option shown = option;
        shown.state |= kFocusState;
        return shown;
    }

    // The item the keys act on: the current one, or without one, the first.
    static bool isCurrent(const QStyleOptionViewItem& item, const QWidget* widget) {
        const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        if (!view || !item.index.isValid())
            return false;
        const QModelIndex current = view->currentIndex();
        if (current.isValid())
            return item.index == current;
        return item.index.row() == 0 && item.index.column() == 0 && item.index.parent() == view->rootIndex();
    }

    // A drop-down list with the focus shows its field selected, with the
    // dotted rectangle inside.
    void drawFocusedListField(const QStyleOptionComboBox& box, QPainter* painter, const QWidget* widget) const {
        const QRect field = subControlRect(CC_ComboBox, &box, SC_ComboBoxEditField, widget);
        const QPalette::ColorGroup group = box.state & State_Enabled ? QPalette::Normal : QPalette::Disabled;
        painter->fillRect(field, box.palette.brush(group, QPalette::Highlight));
        QStyleOptionComboBox shown = box;
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            shown.palette.setBrush(role, box.palette.brush(group, QPalette::HighlightedText));
        QProxyStyle::drawControl(CE_ComboBoxLabel, &shown, painter, widget);
        drawDottedRect(painter, field, box.palette.color(group, QPalette::HighlightedText));
    }
};

QStyle* focusCueStyle() {
    static FocusCueStyle* style = new FocusCueStyle;
    return style;
}

// Gives the focus style to the widgets of a Qt dialog as they are made
// (a part may be made when first needed).
class CueStyler : public QObject {
public:
    static CueStyler* instance() {
        static CueStyler* styler = new CueStyler;
        return styler;
    }

    void style(QWidget* widget) {
        if (widget->style() != focusCueStyle())
            widget->setStyle(focusCueStyle());
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            style(child);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A child is polished once it is made whole, before it is shown.
        if (event->type() == QEvent::ChildPolished) {
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
                child && child->style() != focusCueStyle())
                style(child);
        }
        return false;
    }
};

// Where the caret of a line edit is, Qt's cursor rectangle being wider
// than the caret it is drawn for.
constexpr int kLineCursorMargin = 5;

void drawCaret(QWidget* on, const QRect& caret) {
    QPainter painter(on);
    painter.fillRect(caret, on->palette().color(QPalette::Text));
}

class CaretLineEdit : public QLineEdit {
public:
    CaretLineEdit() {
        // Qt draws a line edit again where its caret is only while the
        // caret blinks.
        connect(this, &QLineEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
        connect(this, &QLineEdit::selectionChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        if (hasFocus() || hasSelectedText() || !hasMarkedFocus(this))
            return;
        const QRect r = cursorRect();
        drawCaret(this, QRect(r.left() + kLineCursorMargin, r.top(), 1, r.height() - 1));
    }
};

class CaretTextEdit : public QPlainTextEdit {
public:
    CaretTextEdit() {
        connect(this, &QPlainTextEdit::cursorPositionChanged, viewport(), qOverload<>(&QWidget::update));
        connect(this, &QPlainTextEdit::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPlainTextEdit::paintEvent(event);
        if (hasFocus() || textCursor().hasSelection() || !hasMarkedFocus(this))
            return;
        const QRect r = cursorRect();
        drawCaret(viewport(), QRect(r.left(), r.top(), 1, r.height()));
    }
};

} // namespace

void drawFocusCue(QWidget* widget) {
    widget->setStyle(focusCueStyle());
}

void markFocus(QWidget* root, bool focused) {
    if (!root)
        return;
    root->setProperty(kFocusProperty, focused);
    root->update();
    for (QWidget* child : root->findChildren<QWidget*>())
        child->update();
}

void drawFocusCues(QWidget* root) {
    if (!root)
        return;
    CueStyler::instance()->style(root);
    // Qt's styles draw the cue of most widgets with Qt's focus only once
    // the keyboard moved it there; here it shows from the start, as on the
    // layer's own controls.
    root->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

QLineEdit* newLineEdit() {
    return new CaretLineEdit;
}

QPlainTextEdit* newTextEdit() {
    return new CaretTextEdit;
}

bool hasMarkedFocus(const QWidget* widget) {
    for (const QWidget* w = widget; w && !dynamic_cast<const WindowWidget*>(w); w = w->parentWidget()) {
        const QVariant marked = w->property(kFocusProperty);
        if (marked.isValid())
            return marked.toBool();
    }
    return false;
}

void showSelection(QWidget* edit, bool shown) {
    if (!edit)
        return;
    // The selection is drawn in the highlight colours: without the focus
    // they are those of the text itself.
    const QPalette normal = QApplication::palette(edit);
    QPalette palette = edit->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Highlight, normal.brush(group, shown ? QPalette::Highlight : QPalette::Base));
        palette.setBrush(group, QPalette::HighlightedText,
                         normal.brush(group, shown ? QPalette::HighlightedText : QPalette::Text));
    }
    edit->setPalette(palette);
}

} // namespace platform
