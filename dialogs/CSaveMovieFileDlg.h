#pragma once
// The save dialog of the flight recorder's movies: the file dialog with one
// option below it (template 192), "Use 32-bit codecs". With the AVI filter
// the option makes the movie through the external encoder ("png2avi")
// instead of the program's own AVI writer; it can only be ticked while
// the AVI filter is chosen and the encoder is there (in the program's
// folder or on PATH). The option is kept in the registry between runs
// (section "SaveMovieDlg", value "Force32bitCodec"): read when the dialog
// opens, cleared when there is no encoder, stored when the dialog goes,
// after OK or Cancel.

#include "CFileDialog.h"

#include <string>

class CCmdUI;

class CSaveMovieFileDlg : public CFileDialog {
public:
    static constexpr UINT templateId = 192;
    static constexpr UINT force32bitCodecId = 1206;

    CSaveMovieFileDlg(LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags, LPCWSTR filter, CWnd* parent);
    ~CSaveMovieFileDlg() override;

    // Whether the external encoder can be run: "png2avi" in appDir, else an
    // executable of that name in one of the folders of path (a list
    // separated by ':').
    static bool findEncoder(const std::wstring& appDir, const std::wstring& path);

    // The option as the user left it; read after DoModal, together with the
    // filter index (it matters only with the AVI filter).
    int m_force32bitCodec = 0;
    bool m_encoderPresent = false;
    bool m_aviSelected = false;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnFileNameOK() override;
    void OnTypeChange() override;

    void OnShowWindow(BOOL show, UINT status);
    void OnForce32bitCodec();
    void OnUpdateForce32bitCodec(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()

private:
    wchar_t m_fileBuffer[1024] = {};
};
