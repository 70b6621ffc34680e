/*
 * Implements the About box. When the dialog opens, it reads the program's version resource and
 * writes the formatted product version and the legal notice into static controls. It then asks the
 * registry for the system information program and hides that program's button when no existing
 * file is named. The two hyperlink controls are bound in DoDataExchange. A click builds a URL from
 * the scheme prefix plus the link's visible text and passes it to the shell. The licences button
 * opens a separate modal dialog.
 */
#include "CAboutDlg.h"

#include "CSwLicensesDlg.h"
#include "DataExchange.h"
#include "Files.h"
#include "Processes.h"
#include "Registry.h"
#include "VersionInfo.h"

#include <vector>

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_CONTROL(STN_CLICKED, CAboutDlg::idEmail, onEmail)
    ON_CONTROL(STN_CLICKED, CAboutDlg::idWebsite, onWebsite)
    ON_CONTROL(BN_CLICKED, CAboutDlg::idSystemInfo, onSystemInfo)
    ON_CONTROL(BN_CLICKED, CAboutDlg::idLicenses, onLicenses)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(templateId, parent) {}

std::wstring CAboutDlg::versionText(WORD major, WORD minor, WORD build)
{
    return L"Version: " + std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(build) +
           L" (64-bit)";
}

void CAboutDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, idEmail, m_email);
    DDX_Control(dx, idWebsite, m_website);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    VersionInfo info{};
    if (readVersionInfo(info, nullptr)) {
        const VS_FIXEDFILEINFO& fixed = info.fixedFileInfo;
        // The product version's high DWORD gives major (high word) and minor (low word), and the
        // high word of the low DWORD gives the build. For example, 0x00020003 and 0x00040000 yield
        // "Version: 2.3.4 (64-bit)". If the version read fails, the controls keep their template
        // text.
        SetDlgItemText(idVersion, versionText(HIWORD(fixed.dwProductVersionMS), LOWORD(fixed.dwProductVersionMS),
                                              HIWORD(fixed.dwProductVersionLS))
                                      .c_str());
        SetDlgItemText(idLegalNotice, info.legalCopyright);
    }
    m_systemInfoPath = findSystemInfoProgram().c_str();
    // An empty path from the registry lookup hides the button, so a user cannot start a program
    // that is not there.
    GetDlgItem(idSystemInfo)->ShowWindow(m_systemInfoPath.IsEmpty() ? SW_HIDE : SW_SHOW);
    return TRUE;
}

std::wstring CAboutDlg::findSystemInfoProgram()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Shared Tools\\Msinfo", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return {};
    std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
    // The size is passed in bytes and leaves out the last wchar_t. The vector's zero fill
    // therefore still ends the string when the stored value fills the buffer without a terminator.
    DWORD size = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    DWORD type = 0;
    const LSTATUS status =
        RegQueryValueExW(key, L"Path", nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size);
    RegCloseKey(key);
    // Only REG_SZ is accepted. A REG_EXPAND_SZ value, for instance, yields an empty path and a
    // hidden button.
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return {};
    const std::wstring path(buffer.data());
    return PathFileExistsW(path.c_str()) ? path : std::wstring();
}

void CAboutDlg::openLink(const CHyperlink& link, const wchar_t* scheme)
{
    CString text;
    link.GetWindowText(text);
    const std::wstring target = scheme + text.GetStdString();
    ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CAboutDlg::onEmail()
{
    openLink(m_email, L"mailto:");
}

void CAboutDlg::onWebsite()
{
    openLink(m_website, L"http://");
}

void CAboutDlg::onSystemInfo()
{
    if (m_systemInfoPath.IsEmpty())
        return;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(m_systemInfoPath.GetString(), nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return;
    // Both handles are closed at once, so the dialog does not wait for the started program, which
    // runs on by itself.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

void CAboutDlg::onLicenses()
{
    CSwLicensesDlg dialog(nullptr);
    dialog.DoModal();
}
