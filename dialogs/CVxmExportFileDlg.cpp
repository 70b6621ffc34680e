/*
 * Sets up the save file dialog with the extra option template and keeps the clip-box check box in
 * step with m_useClipBox through DDX. OnInitDialog loads the stored choice, clears it when no clip
 * box is available and pushes it to the check box. Each click and the final OK read the check box
 * back, and the destructor writes the choice to the registry.
 */
#include "CVxmExportFileDlg.h"

#include "AppConstants.h"
#include "CCmdUI.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "RegistryStore.h"

#include <iterator>

namespace {

constexpr UINT IDC_USE_CLIP_BOX = 1206;
constexpr const wchar_t* kSection = L"VxmExportDlg";
constexpr const wchar_t* kUseClipBox = L"UseClipBox";

} // namespace

BEGIN_MESSAGE_MAP(CVxmExportFileDlg, CFileDialog)
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_USE_CLIP_BOX, OnUseClipBox)
    ON_UPDATE_COMMAND_UI(IDC_USE_CLIP_BOX, OnUpdateUseClipBox)
END_MESSAGE_MAP()

CVxmExportFileDlg::CVxmExportFileDlg(BOOL clipBoxAvailable, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags,
                                     LPCWSTR filter, CWnd* parent)
    : CFileDialog(FALSE, defaultExtension, fileName,
                  OFN_ENABLESIZING | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY |
                      OFN_OVERWRITEPROMPT | flags,
                  filter, parent),
      m_clipBoxAvailable(clipBoxAvailable)
{
    // The option template takes effect because the base flags include OFN_ENABLETEMPLATE.
    m_ofn.lpTemplateName = MAKEINTRESOURCEW(templateId);
    // The buffer is zero-initialized and at most size - 1 characters are copied, so the name stays
    // terminated.
    if (fileName)
        std::wcsncpy(m_fileBuffer, fileName, std::size(m_fileBuffer) - 1);
    m_ofn.lpstrFile = m_fileBuffer;
    m_ofn.nMaxFile = static_cast<DWORD>(std::size(m_fileBuffer));
}

CVxmExportFileDlg::~CVxmExportFileDlg() { saveSettings(); }

void CVxmExportFileDlg::loadSettings()
{
    m_useClipBox = readRegistryInt(AppConstants::applicationKey, kSection, kUseClipBox, 0) != 0;
}

void CVxmExportFileDlg::saveSettings()
{
    writeRegistryInt(AppConstants::applicationKey, kSection, kUseClipBox, m_useClipBox ? 1 : 0);
}

BOOL CVxmExportFileDlg::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    loadSettings();
    if (!m_clipBoxAvailable)
        m_useClipBox = FALSE;
    UpdateData(FALSE);
    // Runs OnUpdateUseClipBox at once, which disables the check box when the clip box is
    // unavailable.
    UpdateDialogControls(this, FALSE);
    return TRUE;
}

void CVxmExportFileDlg::DoDataExchange(CDataExchange* dx)
{
    CFileDialog::DoDataExchange(dx);
    // DDX_Check works on an int, so the BOOL member goes through a local copy in both directions.
    int useClipBox = m_useClipBox ? 1 : 0;
    DDX_Check(dx, IDC_USE_CLIP_BOX, useClipBox);
    m_useClipBox = useClipBox != 0;
}

BOOL CVxmExportFileDlg::OnFileNameOK()
{
    // Reads the check box before the dialog closes; returning FALSE accepts the file name.
    UpdateData(TRUE);
    return FALSE;
}

void CVxmExportFileDlg::OnUseClipBox() { UpdateData(TRUE); }

void CVxmExportFileDlg::OnUpdateUseClipBox(CCmdUI* cmdUI) { cmdUI->Enable(m_clipBoxAvailable); }

void CVxmExportFileDlg::OnShowWindow(BOOL, UINT)
{
    // Default lets the file dialog lay itself out first, so the option is aligned to the label's
    // laid-out position.
    Default();
    alignWithFileNameLabel(*this, IDC_USE_CLIP_BOX);
}
