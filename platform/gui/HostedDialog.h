#pragma once
// Qt's own dialogs that the layer shows (print, print set-up, print preview)
// run as the layer's modal dialogs do: the window they were asked from (and
// the main window above a tool window) waits, the program's close ends them
// as Cancel does (ModalWindows), and as they end, their owner takes the
// keyboard back before they go.

#include "DialogApi.h"

#include <QDialog>

namespace platform {

// How a hosted dialog runs: in Qt's own loop (QDialog::exec, for dialogs
// that do part of their work after it), or in the layer's loop, so that
// the program's timers, paints and posted messages go on as under the
// layer's own dialogs.
enum class HostedLoop { Qt, Layer };

// Runs the dialog while `running` names its loop. Returns its result; a
// dialog asked for while the program closes under its modal loops is not
// shown and answers QDialog::Rejected, and a quit rejects it (and is
// posted again for the outer loop).
int runHostedDialog(QDialog& dialog, HWND owner, HostedLoop loop, ModalWindows*& running);

template <class Dialog>
class HostedDialog final : public Dialog {
public:
    using Dialog::Dialog;

    int run(HWND owner, HostedLoop loop = HostedLoop::Qt) { return runHostedDialog(*this, owner, loop, m_running); }

    void done(int result) override {
        if (m_running)
            m_running->handBackFrom(this);
        Dialog::done(result);
    }

private:
    ModalWindows* m_running = nullptr;
};

} // namespace platform
