#pragma once
// The open dialog of Load Volume: the file dialog with options beside it
// (template 9): a preview of the selected slice, its image size, the size
// the reduction options would give, and the options themselves. It loads
// nothing; on OK its members hold what the load is to do.

#include "CFileDialog.h"
#include "CImgWnd.h"
#include "ControlClasses.h"
#include "WinGdiTypes.h"

#include <array>
#include <string>

class CCmdUI;

class COpenDialog : public CFileDialog {
public:
    static constexpr UINT templateId = 9;

    COpenDialog(bool allowAppend, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                CWnd* parent);

    // A cancelled dialog asks for no append, whatever was clicked before.
    INT_PTR DoModal() override;

    // The type code of a path by its extension: 1 BMP, 2 JPG, 3 PNG, 4 TIF,
    // 5 RAW or ISQ, 6 DCM, 7 VXM, 0 anything else.
    static int fileTypeOf(const std::wstring& path);
    // The reduced size text of the selected file's header for the options.
    void updateReducedSize();

    bool m_append = false;
    int m_nrDigits = 4;
    int m_convertTo8Bit = 0;
    int m_markDiscrete = 0;
    int m_resize = 0;
    int m_resizeFactor = 2;
    int m_centralXy = 0;
    int m_centralXyPercent = 75;
    int m_centralZ = 0;
    int m_centralZPercent = 75;
    int m_nrImages = 0;
    bool m_allowAppend;
    int m_preview = 1;
    CString m_centralXyText;
    CString m_centralZText;
    CString m_imageSizeText;
    CString m_reducedSizeText;
    bool m_fileSelected = false;
    bool m_reducible = false;
    int m_fileType = 0;
    BITMAPINFOHEADER m_imgInfo{};
    CImgWnd m_previewWnd;

    // The controls moved to line up with the file dialog's own: along y
    // with its look-in label, along x with its file-name label and box.
    static std::array<UINT, 13> s_previewGroupIds;
    static std::array<UINT, 1> s_digitsLabelIds;
    static std::array<UINT, 3> s_fileNameColumnIds;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnFileNameChange() override;
    void OnFolderChange() override;
    void OnTypeChange() override;
    BOOL OnFileNameOK() override;

    void OnPreview();
    void OnReductionOption();
    void OnFlagOption();
    void OnAdd();
    void OnDigitsChange();
    void OnCentralXyChange();
    void OnCentralZChange();
    void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    void OnShowWindow(BOOL show, UINT status);
    void OnSize(UINT type, int cx, int cy);

    void OnUpdateConvertTo8Bit(CCmdUI* cmdUI);
    void OnUpdateOption(CCmdUI* cmdUI);
    void OnUpdateResizeFactor(CCmdUI* cmdUI);
    void OnUpdateCentralXy(CCmdUI* cmdUI);
    void OnUpdateCentralZ(CCmdUI* cmdUI);
    void OnUpdateAlways(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()

private:
    // Selection, folder or type changed: nothing is selected now.
    void resetSelection();
    void showPreview(const std::wstring& path);
    void clearPreview();
    void refreshControls();
    void onPercentChange(CString& text, int& percent);
    bool anyOptionApplies() const;
    void placeAddButton();

    wchar_t m_fileBuffer[1024] = {};
    CSpinButtonCtrl m_resizeSpin;
    CComboBox m_digitsCombo;
};
