/*
 * Wraps the common Open and Save dialogs. The constructor points m_ofn at buffers that live inside
 * the object. DoModal places the object in a thread-local slot and runs the blocking call. The
 * hook takes the object from that slot on the child dialog's WM_INITDIALOG and subclasses the
 * child, so the CDialog machinery and OnNotify serve it. While the window is attached, path
 * queries ask the file dialog with CDM_ messages; after it closes, they read m_fileName.
 */
#include "CFileDialog.h"

#include "Win32.h"

#include <algorithm>
#include <utility>

namespace {

// The object whose dialog is being made: its child dialog takes it.
thread_local CFileDialog* t_opening = nullptr;

// "dir\a.txt" gives "a.txt", and a name with no separator is returned whole.
std::wstring fileNamePart(const std::wstring& path) {
    const auto slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags,
                         LPCWSTR filter, CWnd* parent, DWORD, BOOL)
    : m_bOpenFileDialog(openFileDialog) {
    m_pParentWnd = parent;
    // The hook is always enabled because it is what attaches this object. Explorer style makes the
    // hook's window the child of the file dialog.
    m_ofn.Flags = flags | OFN_ENABLEHOOK | OFN_EXPLORER;
    if (defaultExtension) {
        m_defaultExtension = defaultExtension;
        // lpstrDefExt points into the member string, so it stays valid only while the object
        // lives.
        m_ofn.lpstrDefExt = m_defaultExtension.c_str();
    }
    if (fileName) {
        const std::wstring name = fileName;
        // At most 259 characters are copied into the zero-filled array, so a terminator always
        // remains; a 300-character name is cut to 259.
        std::copy_n(name.begin(), std::min(name.size(), std::size(m_fileName) - 1), m_fileName);
    }
    m_ofn.lpstrFile = m_fileName;
    m_ofn.nMaxFile = static_cast<DWORD>(std::size(m_fileName));
    m_ofn.lpstrFileTitle = m_fileTitle;
    m_ofn.nMaxFileTitle = static_cast<DWORD>(std::size(m_fileTitle));
    if (filter) {
        m_filter = filter;
        // "Text|*.a||" becomes null-separated pairs. The doubled bar supplies one final null, and
        // c_str supplies the other.
        std::replace(m_filter.begin(), m_filter.end(), L'|', L'\0');
        m_ofn.lpstrFilter = m_filter.c_str();
    }
}

UINT_PTR CFileDialog::hook(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG || !t_opening)
        return FALSE;
    // The slot is cleared, so only the first WM_INITDIALOG after DoModal takes this object.
    CFileDialog* dialog = std::exchange(t_opening, nullptr);
    if (!dialog->SubclassWindow(hwnd))
        return TRUE;
    return static_cast<UINT_PTR>(dialog->OnInitDialog());
}

INT_PTR CFileDialog::DoModal() {
    // An object already attached to a window refuses to run a second time.
    if (m_hWnd)
        return IDCANCEL;
    m_ofn.hwndOwner = platform::modalOwner(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
    m_ofn.Flags |= OFN_ENABLEHOOK;
    m_ofn.lpfnHook = hook;
    // The outer occupant is restored afterwards, so nested DoModal calls on one thread do not lose
    // it.
    CFileDialog* const outer = std::exchange(t_opening, this);
    const BOOL ok = m_bOpenFileDialog ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
    t_opening = outer;
    // Detached once the dialog is gone, so the getters fall back to m_ofn.lpstrFile.
    if (m_hWnd)
        Detach();
    return ok ? IDOK : IDCANCEL;
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* notice = reinterpret_cast<const OFNOTIFYW*>(lParam);
    if (!notice)
        return FALSE;
    switch (notice->hdr.code) {
    case CDN_INITDONE:
        OnInitDone();
        return TRUE;
    case CDN_SELCHANGE:
        OnFileNameChange();
        return TRUE;
    case CDN_FOLDERCHANGE:
        OnFolderChange();
        return TRUE;
    case CDN_TYPECHANGE:
        OnTypeChange();
        return TRUE;
    case CDN_FILEOK:
        // OnFileNameOK's value goes back through result. FALSE accepts the name.
        if (result)
            *result = OnFileNameOK();
        return TRUE;
    default:
        return CDialog::OnNotify(wParam, lParam, result);
    }
}

CString CFileDialog::askParent(UINT message) const {
    // The CDM_ queries go to the parent, the file dialog itself.
    const HWND dialog = ::GetParent(m_hWnd);
    // The first call, with a zero-length buffer, returns the length with its null. For "C:\a.txt"
    // it returns 9, fills 9 characters, and the resize drops the null to leave 8.
    const auto length = static_cast<int>(::SendMessageW(dialog, message, 0, 0));
    if (length <= 0)
        return CString();
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    ::SendMessageW(dialog, message, static_cast<WPARAM>(length), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length - 1));
    return CString(text);
}

CString CFileDialog::GetPathName() const {
    if (m_hWnd)
        return askParent(CDM_GETFILEPATH);
    return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : L"");
}

CString CFileDialog::GetFileName() const {
    return CString(fileNamePart(GetPathName().GetStdString()));
}

CString CFileDialog::GetFileExt() const {
    const std::wstring name = GetFileName().GetStdString();
    const auto dot = name.find_last_of(L'.');
    // "a.tar.gz" gives "gz", and a name without a dot gives an empty string.
    return dot == std::wstring::npos ? CString() : CString(name.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const {
    const std::wstring name = GetFileName().GetStdString();
    // Without a dot, npos keeps the whole name. "a.tar.gz" gives "a.tar".
    return CString(name.substr(0, name.find_last_of(L'.')));
}

CString CFileDialog::GetFolderPath() const {
    if (m_hWnd)
        return askParent(CDM_GETFOLDERPATH);
    const std::wstring path = GetPathName().GetStdString();
    const auto slash = path.find_last_of(L"/\\");
    // After the dialog closes, "C:\docs\a.txt" gives "C:\docs", and a bare name gives an empty
    // string.
    return slash == std::wstring::npos ? CString() : CString(path.substr(0, slash));
}
