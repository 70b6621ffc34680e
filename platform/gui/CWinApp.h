#pragma once
// The framework's application object: one per program. It runs the message
// loop with idle processing, offers every message to the main window's
// PreTranslateMessage (where frames translate their accelerators) and the
// messages of modal loops and menus to ProcessMessageFilter, keeps the
// document templates, and reads and writes the program's profile in the
// registry under HKEY_CURRENT_USER\Software\<registry key>\<application name>.

#include "CCmdTarget.h"
#include "CCommandLineInfo.h"
#include "CString.h"
#include "WinUserTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

enum AFX_HELP_TYPE { afxWinHelp = 0, afxHTMLHelp = 1 };

class CDocTemplate;
class CDocument;
class CWnd;

class CWinApp : public CCmdTarget {
public:
    // appName null: the application's name is string AFX_IDS_APP_TITLE.
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;
    LPCWSTR m_pszAppName = nullptr;
    LPCWSTR m_pszRegistryKey = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    // The help file the help commands open, and its viewer.
    LPCWSTR m_pszHelpFilePath = nullptr;
    AFX_HELP_TYPE m_eHelpType = afxWinHelp;

    virtual BOOL InitInstance() { return TRUE; }
    // Returns the program's exit code: that of the WM_QUIT that ended Run.
    virtual int ExitInstance();
    // The message loop: until WM_QUIT, then ExitInstance's result.
    virtual int Run();
    // Called while the queue is empty with 0, 1, 2, ... until it returns
    // FALSE; count 0 updates the main window's bars (WM_IDLEUPDATECMDUI),
    // count 1 frees temporary objects.
    virtual BOOL OnIdle(LONG count);
    virtual BOOL PreTranslateMessage(MSG* msg);
    // For messages of modal loops and menus (CallMsgFilterW).
    virtual BOOL ProcessMessageFilter(int code, LPMSG msg);
    // Retrieves and dispatches one message; FALSE at WM_QUIT.
    BOOL PumpMessage();
    // Whether the message should start a new round of idle processing.
    virtual BOOL IsIdleMessage(MSG* msg);

    HICON LoadIcon(UINT id) const;
    HICON LoadStandardIcon(LPCWSTR name) const;
    // A cursor of the program's resources.
    HCURSOR LoadCursor(UINT id) const;
    HCURSOR LoadStandardCursor(LPCWSTR name) const;

    // Help goes to the HTML help viewer, the help file being the program's
    // path with the extension ".CHM".
    void EnableHtmlHelp();

    void SetRegistryKey(LPCWSTR key);
    // Recent-file lists are not kept: nothing of the program shows one.
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    void ParseCommandLine(CCommandLineInfo& info);
    // FileNew: a new document; FileOpen: the named file; FALSE when it fails.
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
    CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
    // *data becomes a new[] array the caller deletes; FALSE when the value
    // is missing.
    BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, BYTE** data, UINT* bytes);
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
    // A null entry removes the section, a null value the entry.
    BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
    BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT bytes);

    // The application takes the template and deletes it at the end.
    void AddDocTemplate(CDocTemplate* docTemplate);
    virtual CDocument* OpenDocumentFile(LPCWSTR path);
    void CloseAllDocuments(BOOL endSession);
    BOOL SaveAllModified();

    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    // Print Setup: the page set-up that later print jobs start from.
    void OnFilePrintSetup();

    // The program's arguments (without its own name), as main received them.
    void setArguments(std::vector<std::wstring> arguments) { m_arguments = std::move(arguments); }

protected:
    std::wstring m_appName;
    std::wstring m_registryKey;
    std::wstring m_helpFilePath;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<std::wstring> m_arguments;
    int m_exitCode = 0;
    bool m_idlePending = true;
    POINT m_lastMouse{-1, -1};
    UINT m_lastMouseMessage = 0;
    HHOOK m_filterHook = nullptr;

    DECLARE_MESSAGE_MAP()

public:
    // The registry key (under HKEY_CURRENT_USER) of a profile section, or of
    // the profile itself for null.
    std::wstring profileKeyPath(LPCWSTR section) const;

private:
    // The value's bytes when it exists with that type.
    std::optional<std::vector<BYTE>> readProfileValue(LPCWSTR section, LPCWSTR entry, DWORD wantedType) const;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The program's entry: makes the Qt application, then runs InitInstance and
// Run of the one CWinApp (ExitInstance alone when InitInstance fails).
int AfxWinMain(int argc, char** argv);
