/*
 * Implements the application object: a single registered instance reached through a static
 * pointer, the message loop with idle processing, profile settings under HKEY_CURRENT_USER,
 * document templates, and the entry point. AfxWinMain makes the Qt application if none exists and
 * hands the command-line arguments to the constructed CWinApp. It then calls InitInstance,
 * followed by either Run or ExitInstance. Run pumps messages through PreTranslateMessage and,
 * while the queue is empty after a message that asked for idle work, calls OnIdle with a rising
 * count. Profile values live under Software\[registry key\]app name\section, and each call opens
 * its own key, which is closed when the call returns.
 */
#include "CWinApp.h"

#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CMenu.h"
#include "CWnd.h"
#include "CursorApi.h"
#include "HandlerFailure.h"
#include "IdleSign.h"
#include "InputMethodKeys.h"
#include "LocalLoop.h"
#include "IconApi.h"
#include "MessageApi.h"
#include "MessageBox.h"
#include "PrintApi.h"
#include "QtApplication.h"
#include "Module.h"
#include "Paths.h"
#include "Registry.h"
#include "Resources.h"
#include "Win32.h"

#include <QApplication>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <optional>

namespace {

// A function-local static is initialised on first use, so the pointer exists before any CWinApp
// constructor stores itself in it, whenever that constructor runs.
CWinApp*& theApplication() {
    static CWinApp* app = nullptr;
    return app;
}

// This is the WH_MSGFILTER procedure. A non-negative code is offered to ProcessMessageFilter, and
// returning 1 marks the message as processed while 0 lets it continue.
LRESULT messageFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    CWinApp* app = theApplication();
    auto* msg = reinterpret_cast<LPMSG>(lParam);
    if (code >= 0 && app && msg && app->ProcessMessageFilter(code, msg))
        return 1;
    return 0;
}

// Opens (or, with create, makes) a key under HKEY_CURRENT_USER.
HKEY openKey(const std::wstring& path, bool create) {
    HKEY key = nullptr;
    // Reading opens with KEY_READ only, while create uses KEY_ALL_ACCESS and makes missing keys
    // along the path. Any failure gives null, which callers treat as no setting.
    const LSTATUS status = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                    nullptr, &key, nullptr)
                                  : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    return status == ERROR_SUCCESS ? key : nullptr;
}

// This is the deleter for Key, so each opened key is closed when its holder leaves scope.
// unique_ptr never calls it for a null key.
struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

} // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCWSTR appName) {
    // The most recently constructed application is the one AfxGetApp returns. The destructor
    // clears the pointer only if it still points here.
    theApplication() = this;
    // The name comes from the argument, then from the AFX_IDS_APP_TITLE string resource, then from
    // a built-in name.
    if (appName)
        m_appName = appName;
    else if (const auto title = platform::loadResourceString(AFX_IDS_APP_TITLE))
        m_appName = *title;
    else
        m_appName = L"Dravo";
    // m_pszAppName points into m_appName, so it stays valid only while that member is unchanged.
    m_pszAppName = m_appName.c_str();
    // This installs the message-filter hook that feeds ProcessMessageFilter; the destructor
    // removes it.
    m_filterHook = SetWindowsHookExW(WH_MSGFILTER, &messageFilterHook, nullptr, 0);
}

CWinApp::~CWinApp() {
    if (m_filterHook)
        UnhookWindowsHookEx(m_filterHook);
    m_templates.clear();
    if (theApplication() == this)
        theApplication() = nullptr;
}

CWinApp* AfxGetApp() {
    return theApplication();
}

CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

int CWinApp::ExitInstance() {
    return m_exitCode;
}

BOOL CWinApp::IsIdleMessage(MSG* msg) {
    // Paints, timers and mouse moves that moved nothing change nothing the
    // idle update shows.
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        // TRUE asks for an idle update after the message. A move at the same point and of the same
        // kind as the last returns FALSE. E.g. a second WM_MOUSEMOVE at (10,20) gives FALSE, but a
        // WM_NCMOUSEMOVE at (10,20) after it gives TRUE.
        const bool same =
            msg->pt.x == m_lastMouse.x && msg->pt.y == m_lastMouse.y && msg->message == m_lastMouseMessage;
        m_lastMouse = msg->pt;
        m_lastMouseMessage = msg->message;
        return same ? FALSE : TRUE;
    }
    return msg->message != WM_PAINT && msg->message != WM_TIMER;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    if (CWnd* main = m_pMainWnd; main && main->m_hWnd) {
        // WalkPreTranslateTree, with the main window as its top, gets the first chance at the
        // message.
        if (CWnd::WalkPreTranslateTree(main->m_hWnd, msg))
            return TRUE;
        // Messages of windows outside the main window (its tool windows)
        // still reach the main window's accelerators.
        if (msg->hwnd != main->m_hWnd && !::IsChild(main->m_hWnd, msg->hwnd) && main->PreTranslateMessage(msg))
            return TRUE;
    }
    return FALSE;
}

BOOL CWinApp::ProcessMessageFilter(int, LPMSG) {
    return FALSE;
}

BOOL CWinApp::PumpMessage() {
    MSG msg;
    // GetMessageW returns zero only for WM_QUIT, whose wParam becomes the exit code that
    // ExitInstance returns.
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
        m_exitCode = static_cast<int>(msg.wParam);
        return FALSE;
    }
    // An accelerator's command runs inside PreTranslateMessage.
    try {
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    } catch (...) {
        // A handler's exception is reported and swallowed, so one failing handler does not end the
        // loop.
        platform::reportHandlerFailure(&msg);
    }
    // Any message, whether translated or not, can mark idle work as pending.
    if (IsIdleMessage(&msg))
        m_idlePending = true;
    return TRUE;
}

int CWinApp::Run() {
    LONG idleCount = 0;
    // Ended from outside as by a quit.
    platform::LocalLoop loop("the application's message loop", m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr,
                             [] { ::PostQuitMessage(1); });
    for (;;) {
        MSG peek;
        // The idle phase runs only while work is pending and the queue is empty. When OnIdle
        // returns FALSE, the phase ends until a later message sets m_idlePending again.
        while (m_idlePending && !PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                m_idlePending = false;
        }
        // Every queued message is pumped before idle is considered again, and a FALSE from
        // PumpMessage means WM_QUIT arrived.
        do {
            if (!PumpMessage())
                return ExitInstance();
            // A message that asked for idle work restarts the count, so the next idle phase begins
            // with the command-UI update again.
            if (m_idlePending)
                idleCount = 0;
        } while (PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::OnIdle(LONG count) {
    // Count 0 (or less) updates the command UI of a visible main window, its descendants and the
    // floating bar frames, then returns TRUE to be called again. Count 1 releases the temporary
    // wrapper maps and returns FALSE, which ends the phase. Higher counts return FALSE at once.
    if (count <= 0) {
        if (CWnd* main = m_pMainWnd; main && main->m_hWnd && main->IsWindowVisible()) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
            // The tool frames of floating bars are no children of the main
            // window, and are updated on their own.
            if (auto* frame = dynamic_cast<CFrameWnd*>(main))
                for (HWND floating : frame->floatingFrames()) {
                    CWnd* tool = CWnd::FromHandle(floating);
                    tool->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
                    tool->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
                }
        }
        return TRUE;
    }
    if (count == 1) {
        CWnd::DeleteTempMap();
        CMenu::DeleteTempMap();
    }
    return FALSE;
}

// These load system icons and cursors only, with no module handle; numeric ids become resource
// names through MAKEINTRESOURCEW.
HICON CWinApp::LoadIcon(UINT id) const {
    return ::LoadIconW(nullptr, MAKEINTRESOURCEW(id));
}

HICON CWinApp::LoadStandardIcon(LPCWSTR name) const {
    return ::LoadIconW(nullptr, name);
}

HCURSOR CWinApp::LoadCursor(UINT id) const {
    return ::LoadCursorW(nullptr, MAKEINTRESOURCEW(id));
}

HCURSOR CWinApp::LoadStandardCursor(LPCWSTR name) const {
    return ::LoadCursorW(nullptr, name);
}

void CWinApp::EnableHtmlHelp() {
    const std::wstring program = platform::programPath();
    const std::wstring extension = platform::extensionPart(program);
    // The extension and its dot are replaced by .CHM, e.g. dir/tool.exe gives dir/tool.CHM. A path
    // without an extension just gains .CHM.
    m_helpFilePath = program.substr(0, program.size() - (extension.empty() ? 0 : extension.size() + 1)) + L".CHM";
    m_pszHelpFilePath = m_helpFilePath.c_str();
    m_eHelpType = afxHTMLHelp;
}

void CWinApp::SetRegistryKey(LPCWSTR key) {
    // A null key is stored as empty, which leaves the registry segment out of profileKeyPath.
    m_registryKey = key ? key : L"";
    m_pszRegistryKey = m_registryKey.c_str();
}

void CWinApp::LoadStdProfileSettings(UINT) {}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    parseCommandLine(info, m_arguments);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    // FileNew prefers a command-map handler for ID_FILE_NEW over OnFileNew and succeeds if a main
    // window exists afterwards. FileOpen succeeds only if a document opened, and other commands
    // succeed without doing anything.
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) ? TRUE : FALSE;
    default:
        return TRUE;
    }
}

std::wstring CWinApp::profileKeyPath(LPCWSTR section) const {
    // E.g. registry key Org, app Pad and section Settings give Software\Org\Pad\Settings. An empty
    // key or section drops that segment.
    std::wstring path = L"Software\\";
    if (!m_registryKey.empty())
        path += m_registryKey + L"\\";
    path += m_appName;
    if (section && *section)
        path += std::wstring(L"\\") + section;
    return path;
}

UINT CWinApp::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) {
    const Key key(openKey(profileKeyPath(section), false));
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof(value);
    // The default comes back for a missing key or value, and for any value that is not a 4-byte
    // REG_DWORD.
    if (!key || RegQueryValueExW(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                    ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return static_cast<UINT>(defaultValue);
    return value;
}

std::optional<std::vector<BYTE>> CWinApp::readProfileValue(LPCWSTR section, LPCWSTR entry, DWORD wantedType) const {
    const Key key(openKey(profileKeyPath(section), false));
    DWORD type = 0;
    DWORD size = 0;
    // This first query reads only the type and size; a type other than the one wanted counts as
    // missing.
    if (!key || RegQueryValueExW(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != wantedType)
        return std::nullopt;
    // Read whole, however long the stored value is: text sizes count 2 bytes
    // a character, the buffer holds wide characters and a terminator.
    std::vector<BYTE> bytes(wantedType == REG_SZ ? (size / 2 + 1) * sizeof(wchar_t) : size);
    DWORD got = static_cast<DWORD>(bytes.size());
    if (RegQueryValueExW(key.get(), entry, nullptr, &type, bytes.data(), &got) != ERROR_SUCCESS)
        return std::nullopt;
    // Binary data is trimmed to the bytes actually read. Text keeps its extra zero-filled room
    // from the vector, so it ends in a terminator.
    if (wantedType != REG_SZ)
        bytes.resize(got);
    return bytes;
}

CString CWinApp::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) {
    const auto bytes = readProfileValue(section, entry, REG_SZ);
    if (!bytes)
        return CString(defaultValue ? defaultValue : L"");
    const auto* text = reinterpret_cast<const wchar_t*>(bytes->data());
    // wcsnlen stops at the first zero or at the buffer's end, whichever comes first.
    return CString(std::wstring(text, wcsnlen(text, bytes->size() / sizeof(wchar_t))));
}

BOOL CWinApp::GetProfileBinary(LPCWSTR section, LPCWSTR entry, BYTE** data, UINT* bytes) {
    // On failure the outputs are null and zero. On success the caller gets a new[] array it must
    // delete[], with at least one byte allocated even for an empty value.
    if (!data || !bytes)
        return FALSE;
    *data = nullptr;
    *bytes = 0;
    const auto value = readProfileValue(section, entry, REG_BINARY);
    if (!value)
        return FALSE;
    *data = new BYTE[value->empty() ? 1 : value->size()];
    std::copy(value->begin(), value->end(), *data);
    *bytes = static_cast<UINT>(value->size());
    return TRUE;
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) {
    const Key key(openKey(profileKeyPath(section), true));
    // A negative value is stored as its 32-bit two's-complement pattern, so -1 reads back from
    // GetProfileInt as 0xFFFFFFFF.
    const DWORD stored = static_cast<DWORD>(value);
    return key && RegSetValueExW(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored),
                                 sizeof(stored)) == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
    // A null entry deletes the whole section key, which needs a section name, and a null value
    // deletes just that entry.
    if (!entry) {
        const Key app(openKey(profileKeyPath(nullptr), false));
        return app && section && RegDeleteKeyW(app.get(), section) == ERROR_SUCCESS;
    }
    const Key key(openKey(profileKeyPath(section), true));
    if (!key)
        return FALSE;
    if (!value)
        return RegDeleteValueW(key.get(), entry) == ERROR_SUCCESS;
    // The size counts 2 bytes per character plus the terminator, the same 2-byte count that
    // readProfileValue divides by.
    const DWORD size = static_cast<DWORD>((std::wcslen(value) + 1) * 2);
    return RegSetValueExW(key.get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), size) == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT bytes) {
    const Key key(openKey(profileKeyPath(section), true));
    return key && RegSetValueExW(key.get(), entry, 0, REG_BINARY, data, bytes) == ERROR_SUCCESS;
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    // Null templates are ignored. The templates are kept in the order they were added, and the
    // first one serves File New and OpenDocumentFile.
    if (docTemplate)
        m_templates.emplace_back(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCWSTR path) {
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(path);
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (const auto& docTemplate : m_templates)
        docTemplate->CloseAllDocuments(endSession);
}

BOOL CWinApp::SaveAllModified() {
    // This stops at the first template whose SaveAllModified returns FALSE, leaving later
    // templates unasked.
    for (const auto& docTemplate : m_templates)
        if (!docTemplate->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    // The program opens its files through its own dialog; without one the
    // framework has nothing to ask the user with.
}

void CWinApp::OnFilePrintSetup() {
    platform::runPageSetupDialog(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr);
}

void CWinApp::OnAppExit() {
    // Exit goes through WM_CLOSE so the main window's own close handling runs; without a main
    // window nothing happens.
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

int AfxWinMain(int argc, char** argv) {
    std::unique_ptr<QApplication> qt;
    // An existing Qt application is reused. One made here lives until this function returns.
    if (!qApp)
        qt = platform::makeQtApplication(argc, argv);
    platform::installIdleSign();
    platform::installInputMethodKeyOrder();
    CWinApp* app = AfxGetApp();
    // The CWinApp must have been constructed before this call; without one the exit code is 1.
    if (!app)
        return 1;
    std::vector<std::wstring> arguments;
    // argv[0] is skipped, and the other arguments are decoded from the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]).toStdWString());
    app->setArguments(std::move(arguments));
    // After a failed InitInstance, any main window it made is destroyed and the exit code comes
    // from ExitInstance without running the loop.
    if (!app->InitInstance()) {
        if (CWnd* main = app->m_pMainWnd; main && main->m_hWnd)
            main->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
