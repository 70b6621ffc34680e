/*
 * Implements ChooseColorW by calling an installed handler when one is set, and otherwise Qt's
 * non-native colour dialog, run in a layer loop under the modal owner. The program's 16 custom
 * colours are copied into Qt's custom colour slots before the dialog and read back only when it is
 * accepted. CColorDialog fills a CHOOSECOLORW from its constructor and shares the static
 * clrSavedCustom array with every dialog.
 */
#include "ColorDialog.h"

#include "CWnd.h"
#include "DialogApi.h"
#include "HostedDialog.h"
#include "WindowApi.h"

#include <QApplication>
#include <QColorDialog>
#include <QThread>

namespace platform {
namespace {

constexpr int kCustomColors = 16;

// Empty until setColorDialogHandler installs one; an empty handler means Qt's dialog is used.
ColorDialogHandler& handler() {
    static ColorDialogHandler instance;
    return instance;
}

QColor toQt(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF fromQt(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

BOOL runQtColorDialog(CHOOSECOLORW& cc) {
    // Without the widget application, or away from its thread, the dialog
    // cannot be shown: it answers as cancelled.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return FALSE;
    HWND owner = modalOwner(cc.hwndOwner);
    HostedDialog<QColorDialog> dialog(owner ? windowWidget(owner) : nullptr);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (cc.lpCustColors) {
        // Qt's custom colour slots are shared by every QColorDialog; only as many as both sides
        // have are copied.
        for (int i = 0; i < kCustomColors && i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, toQt(cc.lpCustColors[i]));
    }
    // Without CC_RGBINIT the dialog starts at black, whatever rgbResult holds.
    dialog.setCurrentColor(toQt((cc.Flags & CC_RGBINIT) ? cc.rgbResult : RGB(0, 0, 0)));
    if (dialog.run(owner, HostedLoop::Layer) != QDialog::Accepted)
        return FALSE;
    cc.rgbResult = fromQt(dialog.selectedColor());
    // Custom colours are written back only on OK; a cancelled dialog leaves the caller's array as
    // it was.
    if (cc.lpCustColors) {
        for (int i = 0; i < kCustomColors && i < QColorDialog::customCount(); ++i)
            cc.lpCustColors[i] = fromQt(QColorDialog::customColor(i));
    }
    return TRUE;
}

} // namespace

ColorDialogHandler setColorDialogHandler(ColorDialogHandler next) {
    // The swap leaves the old handler in next, which is returned.
    std::swap(handler(), next);
    return next;
}

} // namespace platform

BOOL ChooseColorW(CHOOSECOLORW* cc) {
    // A wrong structure size is refused before any dialog is shown.
    if (!cc || cc->lStructSize != sizeof(CHOOSECOLORW))
        return FALSE;
    const auto& handler = platform::handler();
    return handler ? handler(*cc) : platform::runQtColorDialog(*cc);
}

// Every custom colour starts white.
COLORREF CColorDialog::clrSavedCustom[16] = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
};

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) {
    m_cc.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    m_cc.rgbResult = initial;
    // CC_RGBINIT is added only for a non-zero colour; an initial black starts at black either way.
    m_cc.Flags = flags | (initial ? CC_RGBINIT : 0);
    m_cc.lpCustColors = clrSavedCustom;
}

INT_PTR CColorDialog::DoModal() {
    return ChooseColorW(&m_cc) ? IDOK : IDCANCEL;
}
