#pragma once
// The " Volume Properties" dialog (template 234), read only: for one loaded
// channel, picked in the list on top (all channels, active or not; the row
// is hidden and the dialog shorter when only one is loaded), its file, type
// and folder, and the geometry of the channel set that holds it: discrete
// flag, bytes per voxel, data size, volume and voxel sizes before and after
// reduction, and the physical size. The rows never show a selection.

#include "CDialog.h"
#include "CglXYZ.h"
#include "ControlClasses.h"

#include <cstdint>
#include <string>

class CVolumePropertiesDlg : public CDialog {
public:
    static constexpr UINT templateId = 234;
    enum Control : UINT { idPropertyList = 1646, idVolumeCaption = 1652, idVolumeList = 1653 };

    explicit CVolumePropertiesDlg(CWnd* parent = nullptr);

    // Shows the rows of the channel selected in the volume list.
    void fillPropertyList();

    // The value texts: four significant digits, in MB below 10^9 bytes and
    // in GB from there; sizes in um when every component is below 1 mm,
    // physical sizes in cm when any component is 100 mm or more.
    static std::wstring formatDataSize(float bytes);
    static std::wstring formatVoxelSize(const CglXYZ<float>& size);
    static std::wstring formatPhysicalSize(const CglXYZ<float>& size);
    // "BMP" to "VXM" for the codes 1 to 7, "???" for any other.
    static std::wstring imgFileTypeName(int code);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void onItemChanging(NMHDR* header, LRESULT* result);

    DECLARE_MESSAGE_MAP()

private:
    void fillVolumeList();
    // With one channel: hides the volume row and moves everything below up.
    void hideVolumeRow();
    void addColumns();
    void addRow(int row, const wchar_t* property, const std::wstring& value);

    CComboBox m_volumeList;
    CListCtrl m_propertyList;
};
