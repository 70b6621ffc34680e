/*
 * Extends the save file dialog with one check box, whose value is kept under its own registry
 * section. OnInitDialog reads the stored value and searches for the external encoder. The value is
 * cleared when no encoder is found. OnTypeChange tracks whether the first filter is chosen, and
 * OnUpdateForce32bitCodec enables the box only with both. The destructor writes the box back
 * whatever the dialog's outcome.
 */
#include "CSaveMovieFileDlg.h"

#include "AppConstants.h"
#include "AppServices.h"
#include "CCmdUI.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "RegistryStore.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

constexpr const wchar_t* kSection = L"SaveMovieDlg";
constexpr const wchar_t* kForce32bitCodec = L"Force32bitCodec";
constexpr const wchar_t* kEncoderName = L"png2avi";

bool isProgram(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    using std::filesystem::perms;
    // Any one execute bit, for owner, group or others, counts. A missing file or a status error
    // counts as no program.
    return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

std::wstring pathVariable()
{
    const char* path = std::getenv("PATH");
    // An unset PATH gives an empty string, which findEncoder then searches as one empty folder and
    // skips.
    return path ? std::filesystem::path(path).wstring() : std::wstring();
}

std::wstring programFolder()
{
    return hasAppServices() ? appServices().getAppDir() : std::wstring();
}

} // namespace

BEGIN_MESSAGE_MAP(CSaveMovieFileDlg, CFileDialog)
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(CSaveMovieFileDlg::force32bitCodecId, OnForce32bitCodec)
    ON_UPDATE_COMMAND_UI(CSaveMovieFileDlg::force32bitCodecId, OnUpdateForce32bitCodec)
END_MESSAGE_MAP()

CSaveMovieFileDlg::CSaveMovieFileDlg(LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                                     CWnd* parent)
    : CFileDialog(FALSE, defaultExtension, fileName,
                  OFN_ENABLESIZING | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY |
                      OFN_OVERWRITEPROMPT | flags,
                  filter, parent)
{
    // FALSE in the base call makes this a save dialog. The template adds the check box, and a
    // given file name is copied into the dialog's own zeroed buffer, at most 1023 characters, so
    // it stays terminated.
    m_ofn.lpTemplateName = MAKEINTRESOURCEW(templateId);
    if (fileName)
        std::wcsncpy(m_fileBuffer, fileName, std::size(m_fileBuffer) - 1);
    m_ofn.lpstrFile = m_fileBuffer;
    m_ofn.nMaxFile = static_cast<DWORD>(std::size(m_fileBuffer));
}

CSaveMovieFileDlg::~CSaveMovieFileDlg()
{
    // Runs after OK and Cancel alike, storing 1 or 0.
    writeRegistryInt(AppConstants::applicationKey, kSection, kForce32bitCodec, m_force32bitCodec != 0 ? 1 : 0);
}

bool CSaveMovieFileDlg::findEncoder(const std::wstring& appDir, const std::wstring& path)
{
    if (!appDir.empty() && isProgram(std::filesystem::path(appDir) / kEncoderName))
        return true;
    std::size_t start = 0;
    // The condition is <=, so the segment after a trailing ':' is also looked at. For example
    // "a::b" yields "a", "" and "b", and the empty one is skipped.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(L':', start), path.size());
        const std::wstring folder = path.substr(start, end - start);
        if (!folder.empty() && isProgram(std::filesystem::path(folder) / kEncoderName))
            return true;
        start = end + 1;
    }
    return false;
}

BOOL CSaveMovieFileDlg::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    // Any non-zero stored value counts as ticked.
    m_force32bitCodec = readRegistryInt(AppConstants::applicationKey, kSection, kForce32bitCodec, 0) != 0 ? 1 : 0;
    m_encoderPresent = findEncoder(programFolder(), pathVariable());
    if (!m_encoderPresent)
        m_force32bitCodec = 0;
    // Filter index 1 is the first filter, treated as AVI. Index 0 is treated the same.
    m_aviSelected = m_ofn.nFilterIndex <= 1;
    UpdateData(FALSE);
    UpdateDialogControls(this, FALSE);
    return TRUE;
}

void CSaveMovieFileDlg::DoDataExchange(CDataExchange* dx)
{
    CFileDialog::DoDataExchange(dx);
    DDX_Check(dx, force32bitCodecId, m_force32bitCodec);
}

void CSaveMovieFileDlg::OnTypeChange()
{
    m_aviSelected = m_ofn.nFilterIndex <= 1;
    UpdateDialogControls(this, FALSE);
}

BOOL CSaveMovieFileDlg::OnFileNameOK()
{
    // Reads the box before the dialog closes. Returning FALSE accepts the file name.
    UpdateData(TRUE);
    return FALSE;
}

void CSaveMovieFileDlg::OnForce32bitCodec() { UpdateData(TRUE); }

void CSaveMovieFileDlg::OnUpdateForce32bitCodec(CCmdUI* cmdUI) { cmdUI->Enable(m_encoderPresent && m_aviSelected); }

void CSaveMovieFileDlg::OnShowWindow(BOOL, UINT)
{
    // Default lets the dialog lay itself out first, so the box is aligned against the label's
    // final position.
    Default();
    alignWithFileNameLabel(*this, force32bitCodecId);
}
