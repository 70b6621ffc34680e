/*
 * Extends the standard open dialog with an options pane. Each change of selection reads the chosen
 * file's header into m_imgInfo and m_nrImages, and from that fills the size texts, m_reducible
 * and, when preview is checked, the preview image. Handlers for clicks, edits and the spin copy
 * control states into members through UpdateData(TRUE) and write derived texts back with
 * UpdateData(FALSE). The update handlers then enable the options from m_reducible and m_fileType.
 * On show and resize the pane's controls are shifted to line up with the parent file dialog's, and
 * Add is placed beside its Open button.
 */
#include "COpenDialog.h"

#include "CCmdUI.h"
#include "CDib.h"
#include "CursorApi.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "FileNames.h"
#include "SliceFormats.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace {

// Pixels between a label and the control it names.
constexpr int kLabelGap = 4;
// Control ids of the options pane in template 9; the spin, combo and preview window are bound to
// members in DoDataExchange.
constexpr UINT IDC_PREVIEW = 1024;
constexpr UINT IDC_PREVIEW_WND = 1027;
constexpr UINT IDC_IMAGE_SIZE = 1031;
constexpr UINT IDC_REDUCED_SIZE = 1033;
constexpr UINT IDC_RESIZE_FACTOR = 1053;
constexpr UINT IDC_RESIZE_SPIN = 1054;
constexpr UINT IDC_RESIZE = 1055;
constexpr UINT IDC_CONVERT_8BIT = 1128;
constexpr UINT IDC_CENTRAL_XY = 1146;
constexpr UINT IDC_CENTRAL_XY_PERCENT = 1147;
constexpr UINT IDC_CENTRAL_Z = 1148;
constexpr UINT IDC_CENTRAL_Z_PERCENT = 1149;
constexpr UINT IDC_MARK_DISCRETE = 1212;
constexpr UINT IDC_DIGITS = 1214;
constexpr UINT IDC_DIGITS_LABEL = 1215;
constexpr UINT IDC_ADD = 1216;
constexpr UINT IDC_XY_UNIT = 1575;
constexpr UINT IDC_Z_UNIT = 1576;
// The file dialog's own controls the options line up with.
constexpr UINT IDC_LOOK_IN_LABEL = 1091;
constexpr UINT IDC_FILE_NAME_BOX = 1148;

// Rounds halves upward: 2.5 gives 3, and -2.5 gives floor(-2.0) = -2.
int roundToInt(float x) { return static_cast<int>(std::floor(x + 0.5f)); }

// The value scaled by a percentage, the product taken in integers.
int percentOf(int value, int percent) { return roundToInt(static_cast<float>(value * percent) / 100.0f); }

// A whole decimal number, sign allowed, nothing else around it.
bool parseWholeInt(const std::wstring& text, int& value)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        ++i;
    // Empty text and a lone sign are not numbers.
    if (i == text.size())
        return false;
    long long v = 0;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (!std::iswdigit(text[k]))
            return false;
        // The magnitude is capped at 2^40 on each digit, so any number of digits stays within long
        // long; the clamp below then maps it into int range, for example "99999999999" becomes
        // INT32_MAX.
        v = std::min<long long>(v * 10 + (text[k] - L'0'), 1LL << 40);
    }
    // The text is not empty here, so text[0] is the sign if there was one; "+" and no sign both
    // give a positive value.
    v = text[0] == L'-' ? -v : v;
    value = static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    return true;
}

// The window rectangle of a control in the client coordinates of a window.
CRect rectIn(const CWnd& in, const CWnd* control)
{
    CRect rect;
    if (control) {
        control->GetWindowRect(&rect);
        // GetWindowRect gives screen coordinates; converting both corners into the client space of
        // `in` lets positions from the pane and from its parent file dialog be compared.
        in.ScreenToClient(&rect);
    }
    return rect;
}

// Moves each listed control by (dx, dy) and keeps its size; ids this dialog lacks are skipped.
template <std::size_t N>
void shiftControls(CWnd& dialog, const std::array<UINT, N>& ids, int dx, int dy)
{
    for (UINT id : ids) {
        CWnd* control = dialog.GetDlgItem(static_cast<int>(id));
        if (!control)
            continue;
        const CRect rect = rectIn(dialog, control);
        control->SetWindowPos(nullptr, rect.left + dx, rect.top + dy, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    }
}

} // namespace

// The three groups that OnShowWindow shifts: the preview and reduction column vertically, the
// digits label and the file-name column horizontally.
std::array<UINT, 13> COpenDialog::s_previewGroupIds{IDC_PREVIEW,    IDC_PREVIEW_WND,  IDC_RESIZE,
                                                    IDC_RESIZE_FACTOR, IDC_RESIZE_SPIN, IDC_CENTRAL_XY,
                                                    IDC_CENTRAL_XY_PERCENT, IDC_XY_UNIT, IDC_CENTRAL_Z,
                                                    IDC_CENTRAL_Z_PERCENT, IDC_Z_UNIT, IDC_CONVERT_8BIT,
                                                    IDC_MARK_DISCRETE};
std::array<UINT, 1> COpenDialog::s_digitsLabelIds{IDC_DIGITS_LABEL};
std::array<UINT, 3> COpenDialog::s_fileNameColumnIds{IDC_DIGITS, IDC_IMAGE_SIZE, IDC_REDUCED_SIZE};

// All three reduction check boxes share one handler, and both flag boxes share another; the
// ON_UPDATE_COMMAND_UI entries decide enabling whenever refreshControls runs UpdateDialogControls.
BEGIN_MESSAGE_MAP(COpenDialog, CFileDialog)
    ON_BN_CLICKED(IDC_PREVIEW, OnPreview)
    ON_BN_CLICKED(IDC_RESIZE, OnReductionOption)
    ON_BN_CLICKED(IDC_CENTRAL_XY, OnReductionOption)
    ON_BN_CLICKED(IDC_CENTRAL_Z, OnReductionOption)
    ON_BN_CLICKED(IDC_CONVERT_8BIT, OnFlagOption)
    ON_BN_CLICKED(IDC_MARK_DISCRETE, OnFlagOption)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_CONTROL(CBN_SELCHANGE, IDC_DIGITS, OnDigitsChange)
    ON_CONTROL(EN_CHANGE, IDC_CENTRAL_XY_PERCENT, OnCentralXyChange)
    ON_CONTROL(EN_CHANGE, IDC_CENTRAL_Z_PERCENT, OnCentralZChange)
    ON_WM_VSCROLL()
    ON_WM_SHOWWINDOW()
    ON_WM_SIZE()
    ON_UPDATE_COMMAND_UI(IDC_CONVERT_8BIT, OnUpdateConvertTo8Bit)
    ON_UPDATE_COMMAND_UI(IDC_MARK_DISCRETE, OnUpdateOption)
    ON_UPDATE_COMMAND_UI(IDC_RESIZE, OnUpdateOption)
    ON_UPDATE_COMMAND_UI(IDC_CENTRAL_XY, OnUpdateOption)
    ON_UPDATE_COMMAND_UI(IDC_CENTRAL_Z, OnUpdateOption)
    ON_UPDATE_COMMAND_UI(IDC_RESIZE_FACTOR, OnUpdateResizeFactor)
    ON_UPDATE_COMMAND_UI(IDC_RESIZE_SPIN, OnUpdateResizeFactor)
    ON_UPDATE_COMMAND_UI(IDC_CENTRAL_XY_PERCENT, OnUpdateCentralXy)
    ON_UPDATE_COMMAND_UI(IDC_XY_UNIT, OnUpdateCentralXy)
    ON_UPDATE_COMMAND_UI(IDC_CENTRAL_Z_PERCENT, OnUpdateCentralZ)
    ON_UPDATE_COMMAND_UI(IDC_Z_UNIT, OnUpdateCentralZ)
    ON_UPDATE_COMMAND_UI(IDC_DIGITS, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(IDC_DIGITS_LABEL, OnUpdateAlways)
END_MESSAGE_MAP()

COpenDialog::COpenDialog(bool allowAppend, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags, LPCWSTR filter,
                         CWnd* parent)
    : CFileDialog(TRUE, defaultExtension, fileName,
                  flags | OFN_ENABLESIZING | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY,
                  filter, parent),
      m_allowAppend(allowAppend)
{
    // The pane comes from the dialog's own template, and the selected path is written into the
    // member buffer, whose length in characters goes into nMaxFile.
    m_ofn.lpTemplateName = MAKEINTRESOURCEW(templateId);
    m_ofn.lpstrFile = m_fileBuffer;
    m_ofn.nMaxFile = static_cast<DWORD>(std::size(m_fileBuffer));
}

INT_PTR COpenDialog::DoModal()
{
    const INT_PTR result = CFileDialog::DoModal();
    // Add sets m_append and then closes with IDOK, so any other result, such as a cancel, must not
    // leave it set.
    if (result != IDOK)
        m_append = false;
    return result;
}

int COpenDialog::fileTypeOf(const std::wstring& path)
{
    // Unknown extensions give 0, which the handlers treat as a file with nothing to read.
    const SliceFormat* format = sliceFormatOfExtension(getFileExt(path).GetStdString());
    return format ? format->type : 0;
}

BOOL COpenDialog::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    resetRawSliceFormat();
    m_centralXyText.Format(L"%d", m_centralXyPercent);
    m_centralZText.Format(L"%d", m_centralZPercent);
    // The preview starts with an empty image, so it has nothing to paint before a file is chosen.
    m_previewWnd.m_image.create(CSize(0, 0), 8);
    // The first exchange binds the controls; the spin and the combo are
    // set up before the members go into them.
    UpdateData(FALSE);
    // The spin and the combo are filled only after UpdateData has bound them through DDX_Control.
    // The spin allows resize factors from 2 to 16.
    m_resizeSpin.SetRange32(2, 16);
    m_resizeSpin.SetPos(m_resizeFactor);
    m_digitsCombo.ResetContent();
    // The combo holds 1 to 9, so the selection index is the digit count minus 1; OnDigitsChange
    // adds the 1 back.
    for (int n = 1; n <= 9; ++n)
        m_digitsCombo.AddString(std::to_wstring(n).c_str());
    m_digitsCombo.SetCurSel(m_nrDigits - 1);
    refreshControls();
    return TRUE;
}

void COpenDialog::DoDataExchange(CDataExchange* dx)
{
    CFileDialog::DoDataExchange(dx);
    // Check boxes exchange int members, while the percent edits exchange text that onPercentChange
    // parses and clamps.
    DDX_Control(dx, IDC_DIGITS, m_digitsCombo);
    DDX_Control(dx, IDC_PREVIEW_WND, m_previewWnd);
    DDX_Control(dx, IDC_RESIZE_SPIN, m_resizeSpin);
    DDX_Check(dx, IDC_PREVIEW, m_preview);
    DDX_Check(dx, IDC_RESIZE, m_resize);
    DDX_Check(dx, IDC_CENTRAL_XY, m_centralXy);
    DDX_Check(dx, IDC_CENTRAL_Z, m_centralZ);
    DDX_Check(dx, IDC_CONVERT_8BIT, m_convertTo8Bit);
    DDX_Check(dx, IDC_MARK_DISCRETE, m_markDiscrete);
    DDX_Text(dx, IDC_CENTRAL_XY_PERCENT, m_centralXyText);
    DDX_Text(dx, IDC_CENTRAL_Z_PERCENT, m_centralZText);
    DDX_Text(dx, IDC_IMAGE_SIZE, m_imageSizeText);
    DDX_Text(dx, IDC_REDUCED_SIZE, m_reducedSizeText);
}

void COpenDialog::refreshControls()
{
    UpdateData(FALSE);
    // FALSE leaves alone any control without an update handler; only the listed ids are enabled or
    // disabled.
    UpdateDialogControls(this, FALSE);
}

bool COpenDialog::anyOptionApplies() const
{
    // The central z option counts only for a stack of more than one image.
    return m_resize || m_centralXy || (m_nrImages > 1 && m_centralZ);
}

void COpenDialog::clearPreview()
{
    m_previewWnd.m_image.create(CSize(0, 0), 8);
    if (m_previewWnd.m_hWnd) {
        m_previewWnd.Invalidate(TRUE);
        m_previewWnd.UpdateWindow();
    }
}

void COpenDialog::showPreview(const std::wstring& path)
{
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The slice goes straight into the preview's image; a file that cannot
    // be read leaves the preview empty.
    if (m_previewWnd.m_image.read(path, m_fileType, 0) == 0)
        m_previewWnd.m_image.clear();
    SetCursor(previous);
    if (m_previewWnd.m_hWnd) {
        m_previewWnd.Invalidate(TRUE);
        m_previewWnd.UpdateWindow();
    }
}

void COpenDialog::OnFileNameChange()
{
    // Every selection starts out unselected and without size texts; each branch below sets only
    // what its type allows.
    m_fileSelected = m_reducible = m_append = false;
    m_imageSizeText.Empty();
    m_reducedSizeText.Empty();
    const std::wstring path = GetPathName().GetStdString();
    if (path.empty())
        return;
    m_fileType = fileTypeOf(path);
    if (m_fileType == 0) {
        if (m_preview)
            clearPreview();
    } else if (m_fileType == 5 || m_fileType == 7) {
        // Types 5 and 7 are taken as selected and reducible without reading a header, so they get
        // no size text and no preview.
        m_fileSelected = m_reducible = true;
        if (m_preview)
            clearPreview();
    } else {
        m_fileSelected = true;
        HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        // readImgInfo fills m_imgInfo and returns the image count; 0 means the header could not be
        // read, which leaves the texts empty.
        m_nrImages = readImgInfo(path, &m_imgInfo, m_fileType);
        SetCursor(previous);
        if (m_nrImages != 0) {
            if (m_nrImages < 2)
                m_imageSizeText.Format(L"Image size : %d x %d", m_imgInfo.biWidth, m_imgInfo.biHeight);
            else
                m_imageSizeText.Format(L"Image size : %d x %d x %d", m_imgInfo.biWidth, m_imgInfo.biHeight,
                                       m_nrImages);
            // Only 1- and 8-bit images can be reduced, and 16-bit ones only for type 4; for
            // example, a 24-bit image is not reducible.
            m_reducible = m_imgInfo.biBitCount == 1 || m_imgInfo.biBitCount == 8 ||
                          (m_fileType == 4 && m_imgInfo.biBitCount == 16);
            if (m_reducible && anyOptionApplies())
                updateReducedSize();
            if (m_preview)
                showPreview(path);
        }
    }
    refreshControls();
}

void COpenDialog::resetSelection()
{
    m_fileSelected = m_reducible = m_append = false;
    if (m_preview)
        clearPreview();
    m_imageSizeText.Empty();
    m_reducedSizeText.Empty();
    refreshControls();
}

void COpenDialog::OnFolderChange() { resetSelection(); }

void COpenDialog::OnTypeChange() { resetSelection(); }

BOOL COpenDialog::OnFileNameOK()
{
    // Members are only pushed to the controls here, not read back; the click handlers keep them
    // current. Returning FALSE lets the file dialog accept the name.
    UpdateData(FALSE);
    return FALSE;
}

// Example: 512 x 512 x 100 with central xy 75% gives 384 x 384, central z 75% gives 75 slices, and
// factor 2 then gives 192 x 192 x 38. Width and height round down, while the slice count rounds up
// as (75 + 1) / 2.
void COpenDialog::updateReducedSize()
{
    int w = m_imgInfo.biWidth, h = m_imgInfo.biHeight, n = m_nrImages;
    if (m_centralXy) {
        w = percentOf(w, m_centralXyPercent);
        h = percentOf(h, m_centralXyPercent);
    }
    if (n > 1 && m_centralZ)
        n = percentOf(n, m_centralZPercent);
    if (m_resize && m_resizeFactor > 0) {
        w /= m_resizeFactor;
        h /= m_resizeFactor;
        if (n > 1)
            n = (n + m_resizeFactor - 1) / m_resizeFactor;
    }
    // The choice between two and three dimensions follows the file's image count, not the reduced
    // one.
    if (m_nrImages < 2)
        m_reducedSizeText.Format(L"Reduced size: %d x %d", w, h);
    else
        m_reducedSizeText.Format(L"Reduced size: %d x %d x %d", w, h, n);
}

void COpenDialog::OnPreview()
{
    UpdateData(TRUE);
    if (m_preview && m_fileSelected) {
        const std::wstring path = GetPathName().GetStdString();
        // Types without a readable slice return without loading anything.
        if (path.empty() || m_fileType == 0 || m_fileType == 5 || m_fileType == 7)
            return;
        showPreview(path);
        return;
    }
    clearPreview();
}

void COpenDialog::OnReductionOption()
{
    UpdateData(TRUE);
    // Enabling runs before the size text is rebuilt, so the percent edits and the spin follow the
    // boxes just toggled.
    UpdateDialogControls(this, FALSE);
    m_reducedSizeText.Empty();
    if (anyOptionApplies() && m_fileType != 0 && m_fileType != 5)
        updateReducedSize();
    UpdateData(FALSE);
}

void COpenDialog::OnFlagOption() { UpdateData(TRUE); }

void COpenDialog::OnAdd()
{
    // Posting IDOK to the parent file dialog closes it as if Open had been clicked, with m_append
    // telling the caller to add to the current volume.
    m_append = true;
    GetParent()->PostMessage(WM_COMMAND, IDOK);
}

void COpenDialog::OnDigitsChange()
{
    m_nrDigits = m_digitsCombo.GetCurSel() + 1;
    // The selection is read again so the texts and the preview follow the new digit count.
    OnFileNameChange();
}

void COpenDialog::onPercentChange(CString& text, int& percent)
{
    UpdateData(TRUE);
    int value = 0;
    // Text that is not a whole number keeps the previous percent, and valid values are held to 1
    // to 99; for example, "150" becomes 99 and "abc" restores the old value in the edit.
    if (parseWholeInt(text.GetStdString(), value))
        percent = std::clamp(value, 1, 99);
    text.Format(L"%d", percent);
    if (m_fileType != 0 && m_fileType != 5)
        updateReducedSize();
    UpdateData(FALSE);
}

void COpenDialog::OnCentralXyChange() { onPercentChange(m_centralXyText, m_centralXyPercent); }

void COpenDialog::OnCentralZChange() { onPercentChange(m_centralZText, m_centralZPercent); }

void COpenDialog::OnVScroll(UINT, UINT, CScrollBar*)
{
    // The spin is the only source of vertical scroll here, so its position is taken as the new
    // factor.
    m_resizeFactor = m_resizeSpin.GetPos();
    if (m_fileType != 0 && m_fileType != 5)
        updateReducedSize();
    UpdateData(FALSE);
}

void COpenDialog::OnShowWindow(BOOL, UINT)
{
    // Default lets the standard handling run first; the shifts below then measure the controls in
    // their final places.
    Default();
    CWnd* files = GetParent();
    if (!files)
        return;
    // Both lambdas measure a control of either window in this pane's client space, so their
    // differences are shift distances.
    auto leftOf = [&](CWnd* in, UINT id) { return rectIn(*this, in->GetDlgItem(static_cast<int>(id))).left; };
    auto topOf = [&](CWnd* in, UINT id) { return rectIn(*this, in->GetDlgItem(static_cast<int>(id))).top; };
    if (files->GetDlgItem(IDC_FILE_NAME_LABEL))
        shiftControls(*this, s_digitsLabelIds, leftOf(files, IDC_FILE_NAME_LABEL) - leftOf(this, IDC_DIGITS_LABEL), 0);
    if (files->GetDlgItem(IDC_FILE_NAME_BOX)) {
        // The column starts under the file name box, but never over the
        // digits label, which may be wider than the file dialog's labels.
        const int labelEnd = rectIn(*this, GetDlgItem(IDC_DIGITS_LABEL)).right + kLabelGap;
        // Example: if the file name box starts at 80 and the digits label ends at 86, the column
        // starts at max(80, 90) = 90.
        const int column = std::max(leftOf(files, IDC_FILE_NAME_BOX), labelEnd);
        shiftControls(*this, s_fileNameColumnIds, column - leftOf(this, IDC_DIGITS), 0);
    }
    if (files->GetDlgItem(IDC_LOOK_IN_LABEL))
        shiftControls(*this, s_previewGroupIds, 0, topOf(files, IDC_LOOK_IN_LABEL) - topOf(this, IDC_PREVIEW));
    placeAddButton();
}

void COpenDialog::OnSize(UINT, int, int)
{
    Default();
    placeAddButton();
}

void COpenDialog::placeAddButton()
{
    CWnd* add = GetDlgItem(IDC_ADD);
    CWnd* files = GetParent();
    // Without append allowed, or without any of the reference controls, Add keeps its place from
    // the template.
    if (!m_allowAppend || !add || !files || !files->GetDlgItem(IDOK) || !GetDlgItem(IDC_PREVIEW))
        return;
    const CRect ok = rectIn(*this, files->GetDlgItem(IDOK));
    const CRect preview = rectIn(*this, GetDlgItem(IDC_PREVIEW));
    // Level with the file dialog's Open button, but below the options where
    // that dialog is shorter than the column of options beside it.
    const int top = std::max<int>(ok.top, rectIn(*this, GetDlgItem(IDC_MARK_DISCRETE)).bottom + kLabelGap);
    // Add takes the Open button's size and lines up with the left edge of the preview check box.
    add->SetWindowPos(nullptr, preview.left, top, ok.Width(), ok.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    add->ShowWindow(SW_SHOW);
}

void COpenDialog::OnUpdateConvertTo8Bit(CCmdUI* cmdUI)
{
    // Converting to 8 bit is offered only for reducible 16-bit files of type 4.
    cmdUI->Enable(m_reducible && m_fileType == 4 && m_imgInfo.biBitCount == 16);
}

// Type 7 counts as reducible, yet its reduction options stay disabled.
void COpenDialog::OnUpdateOption(CCmdUI* cmdUI) { cmdUI->Enable(m_reducible && m_fileType != 7); }

void COpenDialog::OnUpdateResizeFactor(CCmdUI* cmdUI) { cmdUI->Enable(m_reducible && m_fileType != 7 && m_resize); }

void COpenDialog::OnUpdateCentralXy(CCmdUI* cmdUI) { cmdUI->Enable(m_reducible && m_fileType != 7 && m_centralXy); }

void COpenDialog::OnUpdateCentralZ(CCmdUI* cmdUI) { cmdUI->Enable(m_reducible && m_fileType != 7 && m_centralZ); }

// The digits combo and its label stay enabled whatever is selected.
void COpenDialog::OnUpdateAlways(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }
