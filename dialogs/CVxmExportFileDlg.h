#pragma once
// The save dialog of the VXM export: the file dialog with one option below
// it (template 371), "Export VOI defined by clipping box", which limits the
// export to the part of the volume inside the scene's clip box. The option
// is kept in the registry between runs (section "VxmExportDlg", value
// "UseClipBox"); it is read when the dialog opens, cleared when the clip
// box cannot be used, and stored when the dialog goes, after OK or Cancel.

#include "CFileDialog.h"

class CCmdUI;

class CVxmExportFileDlg : public CFileDialog {
public:
    static constexpr UINT templateId = 371;

    CVxmExportFileDlg(BOOL clipBoxAvailable, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                      CWnd* parent);
    ~CVxmExportFileDlg() override;

    // The option as the user left it; read after DoModal.
    BOOL m_useClipBox = FALSE;
    BOOL m_clipBoxAvailable;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnFileNameOK() override;

    void OnShowWindow(BOOL show, UINT status);
    void OnUseClipBox();
    void OnUpdateUseClipBox(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()

private:
    void loadSettings();
    void saveSettings();

    wchar_t m_fileBuffer[1024] = {};
};
