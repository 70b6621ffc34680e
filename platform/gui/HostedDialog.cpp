#include "HostedDialog.h"

#include "FocusCue.h"
#include "InputApi.h"
#include "MessageApi.h"
#include "WindowInternals.h"
#include "WindowWidget.h"

#include <QApplication>
#include <QThread>

namespace platform {

namespace {

void runInLayerLoop(QDialog& dialog) {
    // The end of the dialog wakes the loop.
    bool finished = false;
    const QMetaObject::Connection ended = QObject::connect(&dialog, &QDialog::finished, [&finished] {
        finished = true;
        PostMessageW(nullptr, WM_NULL, 0, 0);
    });
    dialog.open();
    MSG msg;
    while (!finished) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            dialog.reject();
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    QObject::disconnect(ended);
}

} // namespace

int runHostedDialog(QDialog& dialog, HWND owner, HostedLoop loop, ModalWindows*& running) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return QDialog::Rejected;
    ModalWindows waiting(owner, [&dialog] { dialog.reject(); });
    if (ModalWindows::closing())
        return QDialog::Rejected;
    // The desktop keeps the dialog above the window it was asked from.
    if (const Window* w = findWindow(owner); w && w->widget && !dialog.parentWidget())
        dialog.setParent(w->widget.get(), dialog.windowFlags());
    // Its widget with the keys shows them from the start.
    drawFocusCues(&dialog);
    running = &waiting;
    if (loop == HostedLoop::Qt)
        dialog.exec();
    else
        runInLayerLoop(dialog);
    running = nullptr;
    if (waiting.enableAgain())
        SetActiveWindow(owner);
    return dialog.result();
}

} // namespace platform
