#pragma once
// The " About Dravo" box (template 100): the program's name, its version
// and legal notice from the version information, the support address and
// web site as links that open the desktop's mail program and browser, and
// buttons for the licences of the components the program contains and for
// the system's information program (shown only when the system names one).

#include "CDialog.h"
#include "CHyperlink.h"

#include <string>

class CAboutDlg : public CDialog {
public:
    static constexpr UINT templateId = 100;
    enum Control : UINT {
        idEmail = 1047,
        idWebsite = 1048,
        idSystemInfo = 1077,
        idVersion = 1081,
        idLegalNotice = 1082,
        idLicenses = 1656,
    };

    explicit CAboutDlg(CWnd* parent = nullptr);

    // "Version: major.minor.build (64-bit)".
    static std::wstring versionText(WORD major, WORD minor, WORD build);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    void onEmail();
    void onWebsite();
    void onSystemInfo();
    void onLicenses();

    DECLARE_MESSAGE_MAP()

private:
    // The path the system keeps for its information program, when that file
    // exists; empty otherwise.
    static std::wstring findSystemInfoProgram();
    void openLink(const CHyperlink& link, const wchar_t* scheme);

    CHyperlink m_email;
    CHyperlink m_website;
    CString m_systemInfoPath;
};
