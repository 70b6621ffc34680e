/*
 * Fills the read-only properties dialog from the application's channel manager. OnInitDialog lists
 * every channel's label in the combo box, hides that row when there is only one, sets up two
 * columns and shows channel 0. Each later selection change in the combo box refills the list
 * through fillPropertyList. The file rows come from the channel's file info and the geometry rows
 * from the channel set that holds it, and the static formatters turn the numbers into text.
 * LVN_ITEMCHANGING is answered with a veto, so the list keeps no selection.
 */
#include "CVolumePropertiesDlg.h"

#include "AppServices.h"
#include "DataExchange.h"
#include "VolChannelItems.h"
#include "VolChannelMngr.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace {

// Four significant digits in the classic locale, so the decimal point is a dot whatever the user's
// locale: 524.288 gives "524.3", and 1234567 gives "1.235e+06".
std::wstring number(float value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out.precision(4);
    out << value;
    return out.str();
}

// Scales each component by multiplying, or by dividing when divide is set, and joins them with " x
// ": {0.5, 0.5, 0.5} mm scaled by 1000 reads "500 x 500 x 500 um".
std::wstring triple(const CglXYZ<float>& v, float scale, bool divide, const wchar_t* unit)
{
    auto scaled = [&](float c) { return divide ? c / scale : c * scale; };
    return number(scaled(v.x)) + L" x " + number(scaled(v.y)) + L" x " + number(scaled(v.z)) + unit;
}

// Compares decimal logarithms, so a limit of 0 means every component is below 1, and a limit of 2
// means every component is below 100.
bool allBelow(const CglXYZ<float>& v, float log10Limit)
{
    return std::log10(v.x) < log10Limit && std::log10(v.y) < log10Limit && std::log10(v.z) < log10Limit;
}

std::wstring dims(const CglXYZ<std::int32_t>& d)
{
    return std::to_wstring(d.x) + L" x " + std::to_wstring(d.y) + L" x " + std::to_wstring(d.z);
}

} // namespace

BEGIN_MESSAGE_MAP(CVolumePropertiesDlg, CDialog)
    ON_CONTROL(CBN_SELCHANGE, CVolumePropertiesDlg::idVolumeList, fillPropertyList)
    ON_NOTIFY(LVN_ITEMCHANGING, CVolumePropertiesDlg::idPropertyList, onItemChanging)
END_MESSAGE_MAP()

CVolumePropertiesDlg::CVolumePropertiesDlg(CWnd* parent) : CDialog(templateId, parent) {}

void CVolumePropertiesDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, idVolumeList, m_volumeList);
    DDX_Control(dx, idPropertyList, m_propertyList);
}

BOOL CVolumePropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    fillVolumeList();
    // The count is taken after fillVolumeList has added one entry per channel.
    if (m_volumeList.GetCount() == 1)
        hideVolumeRow();
    m_propertyList.SetExtendedStyle(m_propertyList.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    addColumns();
    // fillPropertyList reads the current selection, so the first entry must be selected before it
    // runs for channel 0 to show.
    m_volumeList.SetCurSel(0);
    fillPropertyList();
    return TRUE;
}

void CVolumePropertiesDlg::fillVolumeList()
{
    const VolChannelMngr& mngr = appServices().getVolChannelMngr();
    for (int i = 0; i < mngr.getNrVolChannels(); ++i)
        m_volumeList.AddString(volChannelItemText(i, mngr.getVolChannel(i).getLabel()).c_str());
    fitDroppedWidth(m_volumeList);
}

void CVolumePropertiesDlg::hideVolumeRow()
{
    CWnd* caption = GetDlgItem(idVolumeCaption);
    CRect captionRect;
    CRect listRect;
    caption->GetWindowRect(&captionRect);
    m_propertyList.GetWindowRect(&listRect);
    // d is the height from the caption's top to the list's top, which is the band the volume row
    // takes up; the list and the OK button move up by d and the dialog shrinks by d.
    const int d = listRect.top - captionRect.top;
    caption->ShowWindow(SW_HIDE);
    m_volumeList.ShowWindow(SW_HIDE);
    for (CWnd* control : {static_cast<CWnd*>(&m_propertyList), GetDlgItem(IDOK)}) {
        CRect r;
        control->GetWindowRect(&r);
        // SetWindowPos places a child in the dialog's client coordinates, so the screen rectangle
        // is converted first.
        ScreenToClient(&r);
        control->SetWindowPos(nullptr, r.left, r.top - d, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CRect dialogRect;
    GetWindowRect(&dialogRect);
    // Only the size changes here; the dialog keeps its place on screen.
    SetWindowPos(nullptr, 0, 0, dialogRect.Width(), dialogRect.Height() - d,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CVolumePropertiesDlg::addColumns()
{
    CRect client;
    m_propertyList.GetClientRect(&client);
    const float w = static_cast<float>(client.Width());
    // The columns split the client width 42 to 58; the extra pixel on the value column makes up
    // for what truncating both products can lose.
    m_propertyList.InsertColumn(0, L"Property", LVCFMT_LEFT, static_cast<int>(w * 0.42f));
    m_propertyList.InsertColumn(1, L"Value", LVCFMT_LEFT, static_cast<int>(w * 0.58f) + 1);
}

void CVolumePropertiesDlg::addRow(int row, const wchar_t* property, const std::wstring& value)
{
    m_propertyList.InsertItem(row, property);
    m_propertyList.SetItemText(row, 1, value.c_str());
}

void CVolumePropertiesDlg::fillPropertyList()
{
    const int c = m_volumeList.GetCurSel();
    const VolChannelMngr& mngr = appServices().getVolChannelMngr();
    // A combo box without a selection returns -1, and the list is then left as it is.
    if (c < 0 || c >= mngr.getNrVolChannels())
        return;
    const VolFileInfo& f = mngr.getVolChannel(c).getFileInfo();
    const VolumeGeometryInfo& g = mngr.getSetForVolChannel(c).getVolumeGeometryInfo();
    // Every selection change refills the list from row 0, so the old rows are removed first.
    m_propertyList.DeleteAllItems();
    addRow(0, L"Filename", f.fileName);
    addRow(1, L"File type", imgFileTypeName(f.fileType));
    addRow(2, L"Folder", f.folder);
    addRow(3, L"Mark as discrete data", g.isDiscrete ? L"Yes" : L"No");
    addRow(4, L"Bytes per voxel", std::to_wstring(g.bytesPerVoxel));
    addRow(5, L"Data size", formatDataSize(static_cast<float>(g.getDataSize())));
    // This blank row and the one below split the list into groups.
    addRow(6, L"", L"");
    addRow(7, L"Original volume size", dims(g.originalDims));
    addRow(8, L"Effective volume size", dims(g.dims));
    addRow(9, L"", L"");
    addRow(10, L"Original voxel size", formatVoxelSize(g.originalVoxelSize));
    addRow(11, L"Effective voxel size", formatVoxelSize(g.voxelSize));
    addRow(12, L"Physical volume size", formatPhysicalSize(g.getPhysicalSize()));
    UpdateData(FALSE);
}

// A nonzero result to LVN_ITEMCHANGING vetoes the state change, so no click can select or focus a
// row.
void CVolumePropertiesDlg::onItemChanging(NMHDR*, LRESULT* result)
{
    *result = 1;
}

std::wstring CVolumePropertiesDlg::formatDataSize(float bytes)
{
    // The log10 of 524288000 bytes is about 8.7, which is under 9, so it reads "524.3 MB";
    // 2000000000 bytes reads "2 GB".
    if (std::log10(bytes) < 9.0f)
        return number(bytes / 1000000.0f) + L" MB";
    return number(bytes / 1000000000.0f) + L" GB";
}

std::wstring CVolumePropertiesDlg::formatVoxelSize(const CglXYZ<float>& size)
{
    // If every component is under 1 mm, the size is shown in micrometres; otherwise it is shown in
    // millimetres.
    if (allBelow(size, 0.0f))
        return triple(size, 1000.0f, false, L" um");
    return triple(size, 1.0f, false, L" mm");
}

std::wstring CVolumePropertiesDlg::formatPhysicalSize(const CglXYZ<float>& size)
{
    if (allBelow(size, 0.0f))
        return triple(size, 1000.0f, false, L" um");
    // {150, 80, 40} mm fails the below-100 test and becomes "15 x 8 x 4 cm" by dividing each
    // component by 10.
    if (allBelow(size, 2.0f))
        return triple(size, 1.0f, false, L" mm");
    return triple(size, 10.0f, true, L" cm");
}

std::wstring CVolumePropertiesDlg::imgFileTypeName(int code)
{
    static const wchar_t* const names[] = {L"BMP", L"JPG", L"PNG", L"TIF", L"RAW", L"DCM", L"VXM"};
    if (code < 1 || code > 7)
        return L"???";
    // Codes start at 1, so code - 1 indexes the table.
    return names[code - 1];
}
