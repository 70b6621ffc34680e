#pragma once
// The framework's file dialog. The object stands for the child dialog of
// the file dialog (its template's controls beside the file list, data
// exchange and message map as in any dialog); GetParent() is the file
// dialog itself. The filter is given as "Text|*.a;*.b|Other|*.c||".

#include "CDialog.h"
#include "FileDialogApi.h"

#include <string>

class CFileDialog : public CDialog {
public:
    explicit CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension = nullptr, LPCWSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                         CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);

    // Callers set the title, filter index, initial folder, template and
    // flags here before DoModal.
    OPENFILENAMEW m_ofn;

    // IDOK or IDCANCEL.
    INT_PTR DoModal() override;

    // While the dialog is open: the selection now; after OK: the choice.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;

protected:
    // TRUE keeps the dialog open (the chosen name is refused).
    virtual BOOL OnFileNameOK() { return FALSE; }
    virtual void OnInitDone() {}
    virtual void OnFileNameChange() {}
    virtual void OnFolderChange() {}
    virtual void OnTypeChange() {}
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    BOOL m_bOpenFileDialog;

private:
    static UINT_PTR hook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    CString askParent(UINT message) const;

    std::wstring m_filter;
    std::wstring m_defaultExtension;
    wchar_t m_fileName[260] = {};
    wchar_t m_fileTitle[260] = {};
};
