#pragma once
// The one top-level window: menu, toolbar, status panes, the render view,
// and the window every private message goes to.

#include "CFrameWnd.h"
#include "CStatusBar.h"

#include <string>

class CCmdUI;
class COpenDialog;
class CPaneProgress;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame() = default;

    // Repaints the view before it returns: the one way to show a change.
    void redrawView();

    // Save Image: the view as a BMP, JPEG or PNG file.
    static constexpr UINT kSaveImageCommand = 32772;
    // Step 4 of Save Image once the user chose a path and a filter (1 BMP,
    // 2 JPEG, 3 PNG): the chosen folder becomes the data folder, then the
    // image is saved in the filter's format whatever the extension.
    static void saveScreenCaptureAs(const std::wstring& path, int filterIndex);

    // Load Volume: the open dialog, then the dataset it names
    // (CMainFrameLoad.cpp).
    static constexpr UINT kLoadVolumeCommand = 57601;
    void OnLoadVolume();
    // Presets the dialog from the settings and runs it: true on OK.
    static bool showOpenDialog(COpenDialog& dialog);

protected:
    void OnSaveScreenCapture();
    void OnUpdateSaveScreenCapture(CCmdUI* cmdUI);

protected:
    int OnCreate(LPCREATESTRUCT createStruct);
    LRESULT OnRedrawView(WPARAM, LPARAM);
    LRESULT OnUpdateTitle(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    CStatusBar m_statusBar;
};
