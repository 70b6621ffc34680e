// The main frame's Save Image command.

#include "CMainFrame.h"

#include "CFileDialog.h"
#include "CVolRenderApp.h"
#include "DatasetStrings.h"
#include "MessageBox.h"
#include "Paths.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Three entries in the order BMP, JPEG, PNG. The dialog's 1-based filter index picks among them,
// and saveScreenCaptureAs turns 1..3 into 0..2.
constexpr wchar_t kFilter[] = L"BMP files (.bmp)|*.bmp|JPEG files (.jpg)|*.jpg|PNG files (.png)|*.png||";
constexpr std::size_t kFolderBufferSize = 1024;
// String resource passed to formatString together with the path that failed.
constexpr UINT IDS_SAVE_ERROR = 102;

} // namespace

void CMainFrame::OnSaveScreenCapture()
{
    CVolRenderApp& app = theVolRenderApp();
    const std::wstring datasetName = app.getDatasetName();
    // A dataset named head proposes head.bmp; with no dataset name, no file name is proposed.
    const std::wstring proposed = datasetName.empty() ? std::wstring() : datasetName + L".bmp";
    CFileDialog dialog(FALSE, L"bmp", proposed.empty() ? nullptr : proposed.c_str(),
                       OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, kFilter, this);
    std::vector<wchar_t> folder(kFolderBufferSize, L'\0');
    const std::wstring dataDir = app.getUserSettings().getDataDir();
    // At most 1023 characters are copied into the zero-filled 1024-character buffer, so the folder
    // stays terminated and a longer data folder is cut short.
    std::copy_n(dataDir.begin(), std::min(dataDir.size(), kFolderBufferSize - 1), folder.begin());
    dialog.m_ofn.lpstrInitialDir = folder.data();
    if (dialog.DoModal() != IDOK)
        return;
    saveScreenCaptureAs(std::wstring(static_cast<LPCWSTR>(dialog.GetPathName())),
                        static_cast<int>(dialog.m_ofn.nFilterIndex));
}

void CMainFrame::saveScreenCaptureAs(const std::wstring& path, int filterIndex)
{
    CVolRenderApp& app = theVolRenderApp();
    const std::size_t separator = platform::findLastSeparator(path);
    // The folder is stored with its trailing separator, before the filter check and before the
    // save, so even a failed save remembers it. A path with no separator stores an empty folder.
    app.getUserSettings().setDataDir(separator == std::wstring::npos ? std::wstring()
                                                                     : path.substr(0, separator + 1));
    if (filterIndex < 1 || filterIndex > 3)
        throw std::logic_error("CMainFrame::OnSaveScreenCapture() : unexpected value for filter idx.");
    // A file that could not be written (a full disk, a folder without
    // write access) is said, not passed over as if it were saved.
    if (!app.saveScreenCapture(path, filterIndex - 1))
        AfxMessageBox(formatString(IDS_SAVE_ERROR, path.c_str()).c_str(), MB_OK | MB_ICONERROR);
}

// Save Image is always offered.
void CMainFrame::OnUpdateSaveScreenCapture(CCmdUI*)
{
}
