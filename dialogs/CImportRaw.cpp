/*
 * Lets the user check and correct the description of a RAW dataset that the caller puts in
 * m_rawInfo (and m_editZ) before the dialog runs. OnInitDialog fills the three combos from the
 * name tables and copies the description into the edit members. While the user types, each change
 * to the minor or major edit is cut down by filterValueText for the selected type. OnOK copies the
 * edits back into m_rawInfo, clamps the sizes and converts the value window. It then checks the
 * sizes and closes with IDOK only when both checks pass; otherwise it warns and stays open.
 */
#include "CImportRaw.h"

#include "MessageBox.h"
#include "RawHdrFile.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <optional>

namespace {

// Control IDs of the dialog template, used by DDX, GetDlgItem and the message map.
constexpr UINT IDC_DATA_TYPE = 1578;
constexpr UINT IDC_BYTE_ORDER = 1579;
constexpr UINT IDC_HEADER_SIZE = 1580;
constexpr UINT IDC_PIXEL_SIZE = 1581;
constexpr UINT IDC_WIDTH = 1582;
constexpr UINT IDC_HEIGHT = 1583;
constexpr UINT IDC_Z_SIZE = 1584;
constexpr UINT IDC_Z_SPACING = 1585;
constexpr UINT IDC_Z_ORIGIN = 1586;
constexpr UINT IDC_MINOR = 1587;
constexpr UINT IDC_MAJOR = 1588;
constexpr UINT IDC_SCAN_ORDER = 1589;

// Signed and real types let the input filter keep a leading sign; only the two real types keep a
// decimal point.
bool allowsSign(int type) { return type == rawSignedShort || type == rawSignedLong || type == rawFloat || type == rawDouble; }
bool allowsPoint(int type) { return type == rawFloat || type == rawDouble; }

// A whole number within [min, max]; an empty text or a lone sign is 0.
std::optional<std::int64_t> wholeNumber(const std::wstring& text, std::int64_t min, std::int64_t max) {
    // errno is cleared because wcstoll sets it only on overflow, and a stale ERANGE would reject a
    // good value. Text after the digits is ignored, so "12abc" gives 12. For uint16_t "70000"
    // passes wcstoll but exceeds max 65535 and is rejected.
    errno = 0;
    const long long v = std::wcstoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v < min || v > max)
        return std::nullopt;
    return v;
}

// A real within ±limit. ERANGE with a zero result (an underflow rounded to 0) is accepted as 0,
// while ERANGE with a nonzero result is rejected.
std::optional<double> realNumber(const std::wstring& text, double limit) {
    errno = 0;
    const double v = std::wcstod(text.c_str(), nullptr);
    if (errno == ERANGE && v != 0)
        return std::nullopt;
    // wcstod also parses "inf" and "nan"; isfinite rejects them. With float's limit, "4e38" is
    // rejected.
    if (!std::isfinite(v) || std::fabs(v) > limit)
        return std::nullopt;
    return v;
}

// The window of one sample type in its slots, ordered.
template <class S>
void storeWindow(S minor, S major, RawDataInfo& info) {
    // A reversed window is put in order: minor 300 and major 100 store 100 and 300.
    if (major < minor)
        std::swap(minor, major);
    // Equal values cannot form a window, so they are replaced by 0..255; minor = major = 7 stores
    // 0 and 255.
    if (major == minor) {
        minor = S(0);
        major = S(255);
    }
    info.minValue = RawDataInfo::toSlot<S>(minor);
    info.maxValue = RawDataInfo::toSlot<S>(major);
}

template <class S>
bool convertWhole(const std::wstring& minor, const std::wstring& major, RawDataInfo& info) {
    // Both bounds of S fit in int64, uint32's 4294967295 included, so wholeNumber can check every
    // whole type.
    constexpr auto lo = static_cast<std::int64_t>(std::numeric_limits<S>::min());
    constexpr auto hi = static_cast<std::int64_t>(std::numeric_limits<S>::max());
    const auto a = wholeNumber(minor, lo, hi);
    const auto b = wholeNumber(major, lo, hi);
    if (!a || !b)
        return false;
    // Both values were checked against S's range, so these casts keep them unchanged.
    storeWindow<S>(static_cast<S>(*a), static_cast<S>(*b), info);
    return true;
}

template <class S>
bool convertReal(const std::wstring& minor, const std::wstring& major, RawDataInfo& info) {
    // For float the limit is FLT_MAX; a value in range is still rounded when cast to float.
    const double limit = std::numeric_limits<S>::max();
    const auto a = realNumber(minor, limit);
    const auto b = realNumber(major, limit);
    if (!a || !b)
        return false;
    storeWindow<S>(static_cast<S>(*a), static_cast<S>(*b), info);
    return true;
}

} // namespace

BEGIN_MESSAGE_MAP(CImportRaw, CDialog)
    ON_CONTROL(CBN_SELCHANGE, IDC_DATA_TYPE, OnDataTypeChange)
    ON_CONTROL(EN_UPDATE, IDC_MINOR, OnMinorUpdate)
    ON_CONTROL(EN_UPDATE, IDC_MAJOR, OnMajorUpdate)
END_MESSAGE_MAP()

CImportRaw::CImportRaw(CWnd* parent) : CDialog(templateId, parent) {
    // One slice one unit apart is the default description, which fieldMakingNoSense accepts.
    m_rawInfo.zSize = 1;
    m_rawInfo.zStep = 1;
}

// Example for rawFloat: "-12.5.3x7" keeps '-', "12", the first '.', "5", drops the second '.',
// keeps "3", then stops at 'x', giving "-12.53". For an unsigned type a leading '-' is a character
// that stops the scan, so "-5" becomes empty. A later sign on a signed type is dropped and
// scanning goes on, so "1-2" becomes "12".
std::wstring CImportRaw::filterValueText(const std::wstring& text, int dataType) {
    const bool sign = allowsSign(dataType);
    const bool point = allowsPoint(dataType);
    std::wstring kept;
    bool seenPoint = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            kept += c;
        } else if (point && c == L'.') {
            // Every point after the first is deleted.
            if (!seenPoint)
                kept += c;
            seenPoint = true;
        } else if (sign && (c == L'+' || c == L'-')) {
            // A sign stays only as the first character.
            if (i == 0)
                kept += c;
        } else {
            break;
        }
    }
    return kept;
}

// Only message text; the real limits are rounded figures, not the exact type limits.
std::pair<std::wstring, std::wstring> CImportRaw::valueLimits(int dataType) {
    switch (dataType) {
    case rawUnsignedShort: return {L"0", L"65535"};
    case rawSignedShort: return {L"-32768", L"32767"};
    case rawUnsignedLong: return {L"0", L"4294967295"};
    case rawSignedLong: return {L"-2147483648", L"2147483647"};
    case rawFloat: return {L"-3.4e38", L"3.4e38"};
    case rawDouble: return {L"-1.7e308", L"1.7e308"};
    default: return {L"0", L"255"};
    }
}

// Type 0 and any unknown index fall to the default and leave the slots as they are.
bool CImportRaw::convertValueWindow(int dataType, const std::wstring& minor, const std::wstring& major,
                                    RawDataInfo& info) {
    switch (dataType) {
    case rawUnsignedShort: return convertWhole<std::uint16_t>(minor, major, info);
    case rawSignedShort: return convertWhole<std::int16_t>(minor, major, info);
    case rawUnsignedLong: return convertWhole<std::uint32_t>(minor, major, info);
    case rawSignedLong: return convertWhole<std::int32_t>(minor, major, info);
    case rawFloat: return convertReal<float>(minor, major, info);
    case rawDouble: return convertReal<double>(minor, major, info);
    default: return true; // bytes need no window
    }
}

// The checks run in a fixed order and the first failure is returned. zSize 1 with zStep 0 passes;
// zSize 2 with zStep 0 returns IDC_Z_SPACING.
UINT CImportRaw::fieldMakingNoSense(const RawDataInfo& info) {
    if (info.width <= 0)
        return IDC_WIDTH;
    if (info.height <= 0)
        return IDC_HEIGHT;
    if (info.zSize <= 0)
        return IDC_Z_SIZE;
    // One slice has no neighbour to be apart from.
    if (info.zStep == 0 && info.zSize >= 2)
        return IDC_Z_SPACING;
    return 0;
}

void CImportRaw::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DATA_TYPE, m_dataTypeCombo);
    DDX_Control(dx, IDC_BYTE_ORDER, m_byteOrderCombo);
    DDX_Control(dx, IDC_SCAN_ORDER, m_scanOrderCombo);
    DDX_Text(dx, IDC_HEADER_SIZE, m_headerSize);
    DDX_Text(dx, IDC_PIXEL_SIZE, m_pixelSizeUm);
    DDX_Text(dx, IDC_WIDTH, m_width);
    DDX_Text(dx, IDC_HEIGHT, m_height);
    DDX_Text(dx, IDC_Z_SIZE, m_zSize);
    DDX_Text(dx, IDC_Z_SPACING, m_zSpacing);
    DDX_Text(dx, IDC_Z_ORIGIN, m_zOrigin);
    DDX_Text(dx, IDC_MINOR, m_minorText);
    DDX_Text(dx, IDC_MAJOR, m_majorText);
}

void CImportRaw::enableValueEdits(bool enable) {
    for (UINT id : {IDC_MINOR, IDC_MAJOR})
        if (CWnd* edit = GetDlgItem(static_cast<int>(id)))
            edit->EnableWindow(enable);
}

BOOL CImportRaw::OnInitDialog() {
    CDialog::OnInitDialog();
    for (std::wstring_view name : rawDataTypeNames)
        m_dataTypeCombo.AddString(std::wstring(name).c_str());
    for (std::wstring_view name : rawByteOrderNames)
        m_byteOrderCombo.AddString(std::wstring(name).c_str());
    for (std::wstring_view name : rawScanOrderNames)
        m_scanOrderCombo.AddString(std::wstring(name).c_str());
    // A data type outside the name table selects entry 0, which also disables the value edits.
    const int type = m_rawInfo.dataType >= 0 && m_rawInfo.dataType < static_cast<int>(rawDataTypeNames.size())
                         ? m_rawInfo.dataType
                         : 0;
    m_dataTypeCombo.SetCurSel(type);
    // Any nonzero byte or scan order selects the second entry.
    m_byteOrderCombo.SetCurSel(m_rawInfo.byteOrder != 0 ? 1 : 0);
    m_scanOrderCombo.SetCurSel(m_rawInfo.scanOrder != 0 ? 1 : 0);
    // The caller's m_editZ decides whether the three z edits can be changed.
    for (UINT id : {IDC_Z_SIZE, IDC_Z_SPACING, IDC_Z_ORIGIN})
        if (CWnd* edit = GetDlgItem(static_cast<int>(id)))
            edit->EnableWindow(m_editZ);
    enableValueEdits(type != 0);
    // The edit shows 1000 times the stored pixel size, and OnOK multiplies by 0.001 to store it
    // back: 0.005 shows as 5.
    m_pixelSizeUm = 1000.0 * m_rawInfo.pixelSize[0];
    m_headerSize = static_cast<UINT>(m_rawInfo.headerSize);
    m_width = static_cast<UINT>(m_rawInfo.width);
    m_height = static_cast<UINT>(m_rawInfo.height);
    m_zSize = static_cast<UINT>(m_rawInfo.zSize);
    m_zSpacing = m_rawInfo.zStep;
    m_zOrigin = m_rawInfo.zOrigin;
    // All edit members are set first, so one transfer fills every edit.
    UpdateData(FALSE);
    return TRUE;
}

// The edits are read first so that the values typed so far survive the write-back that resets the
// window to 0..255.
void CImportRaw::OnDataTypeChange() {
    UpdateData(TRUE);
    m_minorText = L"0";
    m_majorText = L"255";
    UpdateData(FALSE);
    enableValueEdits(m_dataTypeCombo.GetCurSel() > 0);
}

void CImportRaw::OnMinorUpdate() { filterEdit(IDC_MINOR); }

void CImportRaw::OnMajorUpdate() { filterEdit(IDC_MAJOR); }

void CImportRaw::filterEdit(UINT id) {
    CWnd* edit = GetDlgItem(static_cast<int>(id));
    // Notifications arriving before the type combo is attached are ignored, since the filter needs
    // the selected type.
    if (!edit || !m_dataTypeCombo.m_hWnd)
        return;
    // The selection is saved before the text is replaced and put back afterwards.
    DWORD start = 0, end = 0;
    edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    CString text;
    edit->GetWindowText(text);
    const std::wstring kept = filterValueText(text.GetStdString(), m_dataTypeCombo.GetCurSel());
    // Writing only a changed text ends the chain of update notifications.
    if (kept == text.GetStdString())
        return;
    edit->SetWindowText(kept.c_str());
    edit->SendMessage(EM_SETSEL, start, static_cast<LPARAM>(end));
}

void CImportRaw::OnOK() {
    UpdateData(TRUE);
    // No selection (-1) is stored as entry 0.
    m_rawInfo.dataType = std::max(m_dataTypeCombo.GetCurSel(), 0);
    m_rawInfo.byteOrder = static_cast<std::int16_t>(std::max(m_byteOrderCombo.GetCurSel(), 0));
    m_rawInfo.scanOrder = static_cast<std::int16_t>(std::max(m_scanOrderCombo.GetCurSel(), 0));
    // Sizes beyond 32-bit signed numbers describe no volume this program reads.
    const auto held = [](UINT v) { return static_cast<std::int32_t>(std::min<UINT>(v, INT32_MAX)); };
    m_rawInfo.headerSize = held(m_headerSize);
    m_rawInfo.width = held(m_width);
    m_rawInfo.height = held(m_height);
    m_rawInfo.zSize = held(m_zSize);
    m_rawInfo.zStep = m_zSpacing;
    m_rawInfo.zOrigin = m_zOrigin;
    // A pixel size that is not finite or not positive is stored as 0.
    const double pixel = std::isfinite(m_pixelSizeUm) && m_pixelSizeUm > 0 ? 0.001 * m_pixelSizeUm : 0.0;
    m_rawInfo.pixelSize[0] = m_rawInfo.pixelSize[1] = pixel;
    // The z pixel size is the spacing in pixels times the pixel size: 0.005 × 2 gives 0.01.
    m_rawInfo.pixelSize[2] = pixel * m_rawInfo.zStep;
    // The window is converted before the size check, and on failure the dialog stays open with the
    // type's limits shown.
    if (!convertValueWindow(m_rawInfo.dataType, m_minorText.GetStdString(), m_majorText.GetStdString(),
                            m_rawInfo)) {
        const auto [lowest, highest] = valueLimits(m_rawInfo.dataType);
        const std::wstring text = L"The minor and major values must lie between " + lowest + L" and " + highest +
                                  L" for the data type \"" +
                                  std::wstring(rawDataTypeNames[static_cast<std::size_t>(m_rawInfo.dataType)]) +
                                  L"\".";
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (const UINT field = fieldMakingNoSense(m_rawInfo)) {
        AfxMessageBox(L"Check the values entered: one or more don't make sense.", MB_OK | MB_ICONEXCLAMATION);
        // The value meant, selected for typing over; a z field of a
        // numbered series is disabled and cannot take it.
        CWnd* edit = GetDlgItem(static_cast<int>(field));
        if (edit && edit->IsWindowEnabled())
            GotoDlgCtrl(edit);
        return;
    }
    // Reached only when the value window converted and every size made sense.
    EndDialog(IDOK);
}
