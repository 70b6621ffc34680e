// The main frame's export commands: the save dialog of each export, then
// the application's export of the active channels.

#include "CMainFrame.h"

#include "CCmdUI.h"
#include "CFileDialog.h"
#include "CVolRenderApp.h"
#include "CVxmExportFileDlg.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr wchar_t kI3mFilter[] = L"I3M Data (*.i3m)|*.i3m|All Files (*.*)|*.*||";
constexpr wchar_t kVxmFilter[] = L"VXM Data (*.vxm)|*.vxm|All Files (*.*)|*.*||";
constexpr int kVxmExportMode = 2;

// Presets the dialog's folder and proposed name; the buffers must live as
// long as the dialog.
struct DialogStart {
    std::wstring folder;
    std::wstring name;

    void applyTo(CFileDialog& dialog, wchar_t* fileBuffer, std::size_t fileBufferSize) const
    {
        dialog.m_ofn.lpstrInitialDir = folder.c_str();
        std::fill_n(fileBuffer, fileBufferSize, L'\0');
        std::copy_n(name.begin(), std::min(name.size(), fileBufferSize - 1), fileBuffer);
        dialog.m_ofn.lpstrFile = fileBuffer;
        dialog.m_ofn.nMaxFile = static_cast<DWORD>(fileBufferSize);
    }
};

// Both dialogs start in the data folder (the file dialog takes the home
// folder while none is remembered), never beside the program, whose
// folder is read-only once installed.
DialogStart dialogStart(const wchar_t* extension)
{
    CVolRenderApp& app = theVolRenderApp();
    DialogStart start{app.getUserSettings().getDataDir(), {}};
    const auto active = app.getVolChannelMngr().getActiveStructIdxs();
    if (!active.empty()) {
        const std::wstring fileName = app.getVolChannelMngr().getVolChannel(active.front()).getFileInfo().fileName;
        if (!fileName.empty())
            start.name = fileName + L"." + extension;
    }
    return start;
}

} // namespace

void CMainFrame::onExportI3m()
{
    CFileDialog dialog(FALSE, L"i3m", nullptr, OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                       kI3mFilter, this);
    wchar_t file[1024];
    const DialogStart start = dialogStart(L"i3m");
    start.applyTo(dialog, file, std::size(file));
    if (dialog.DoModal() != IDOK)
        return;
    theVolRenderApp().exportI3m(dialog.GetPathName().GetStdString());
}

void CMainFrame::onUpdateExportI3m(CCmdUI* cmdUI)
{
    cmdUI->Enable(theVolRenderApp().getVolChannelMngr().getActiveStructIdxs().size() == 1);
}

void CMainFrame::onExportVxm()
{
    CVolRenderApp& app = theVolRenderApp();
    CVxmExportFileDlg dialog(app.canUseClipBoxForExport(), L"vxm", nullptr, 0, kVxmFilter, this);
    wchar_t file[1024];
    const DialogStart start = dialogStart(L"vxm");
    start.applyTo(dialog, file, std::size(file));
    if (dialog.DoModal() != IDOK)
        return;
    app.exportVxm(dialog.GetPathName().GetStdString(), kVxmExportMode, dialog.m_useClipBox != FALSE);
}

void CMainFrame::onUpdateExportVxm(CCmdUI* cmdUI) { cmdUI->Enable(theVolRenderApp().canExportVxm()); }
