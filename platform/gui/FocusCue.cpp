#include "FocusCue.h"

#include "WindowWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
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
        const bool focused = hasMarkedFocus(widget);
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
        if (control == CC_Slider && hasMarkedFocus(widget)) {
            if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
                const auto shown = withFocus(*slider);
                QProxyStyle::drawComplexControl(control, &shown, painter, widget);
                drawDottedRect(painter, option->rect, option->palette.color(QPalette::WindowText));
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    static constexpr State kFocusState = State_HasFocus | State_KeyboardFocusChange;

    // A copy of a control's option that draws it as Qt draws its focus.
    template <class Option>
    static Option withFocus(const Option& option) {
        Option shown = option;
        shown.state |= kFocusState;
        return shown;
    }

    static bool isCurrent(const QStyleOptionViewItem& item, const QWidget* widget) {
        const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        return view && item.index.isValid() && item.index == view->currentIndex();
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
