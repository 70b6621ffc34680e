#pragma once
// The colour dialog: ChooseColorW and the framework's CColorDialog, shown as
// Qt's colour dialog in a loop of the layer while the owner is disabled.
// The dialog is replaceable like the message box, so that tests of the
// program choose a colour without a dialog.

#include "Win32.h"
#include "WinMessageBox.h"

#include <functional>

class CWnd;

struct CHOOSECOLORW {
    DWORD lStructSize = sizeof(CHOOSECOLORW);
    HWND hwndOwner = nullptr;
    HWND hInstance = nullptr;
    COLORREF rgbResult = 0;
    // 16 custom colours, offered by the dialog and written back on OK.
    COLORREF* lpCustColors = nullptr;
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    UINT_PTR (*lpfnHook)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    LPCWSTR lpTemplateName = nullptr;
};
using CHOOSECOLOR = CHOOSECOLORW;
using LPCHOOSECOLORW = CHOOSECOLORW*;

// TRUE when the user chose a colour (then in rgbResult); FALSE on Cancel,
// and at once without a Qt application. The dialog starts at rgbResult with
// CC_RGBINIT, at black without.
BOOL ChooseColorW(CHOOSECOLORW* cc);
inline BOOL ChooseColor(CHOOSECOLORW* cc) { return ChooseColorW(cc); }

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual ~CColorDialog() = default;

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF color) { m_cc.rgbResult = color; }
    static COLORREF* GetSavedCustomColors() { return clrSavedCustom; }

    CHOOSECOLORW m_cc;
    // The custom colours every dialog offers unless m_cc points elsewhere.
    static COLORREF clrSavedCustom[16];
};

namespace platform {

using ColorDialogHandler = std::function<BOOL(CHOOSECOLORW&)>;
// Installs the handler that shows every colour dialog from now on (an empty
// one restores Qt's dialog) and returns the previous handler.
ColorDialogHandler setColorDialogHandler(ColorDialogHandler handler);

} // namespace platform
