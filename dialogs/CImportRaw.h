#pragma once
// The " Import Raw Data" dialog (template 369): the description of a RAW
// dataset, filled from its ".hdr" file by the caller, which the user
// confirms or corrects before the load. The z fields can be edited only when
// one file holds the whole volume; the value window (minor and major value)
// only for samples wider than a byte.

#include "CDialog.h"
#include "ControlClasses.h"
#include "RawDataInfo.h"

#include <string>

class CImportRaw : public CDialog {
public:
    static constexpr UINT templateId = 369;

    explicit CImportRaw(CWnd* parent = nullptr);

    // What the input filter leaves of a typed value for a data type: digits,
    // with a leading sign for the signed types, and one decimal point for
    // the real types; the text is cut at the first other character.
    static std::wstring filterValueText(const std::wstring& text, int dataType);
    // Converts the typed window into the description's value slots, ordered
    // (a major value below the minor one swaps them; equal ones give 0 and
    // 255). False, leaving the slots alone, when either value does not fit
    // the data type.
    static bool convertValueWindow(int dataType, const std::wstring& minor, const std::wstring& major,
                                   RawDataInfo& info);
    // The smallest and largest value of a data type, as text for a message.
    static std::pair<std::wstring, std::wstring> valueLimits(int dataType);
    // The first edit whose value makes no sense (0 when all do): width,
    // height and z size must be given, and a z spacing, a whole number of
    // pixels, for two or more slices, whose 0 would lay them on one another.
    // One slice needs no spacing: its ".hdr" file may well give 0.
    static UINT fieldMakingNoSense(const RawDataInfo& info);

    bool m_editZ = false;
    CComboBox m_dataTypeCombo;
    CComboBox m_byteOrderCombo;
    CComboBox m_scanOrderCombo;
    RawDataInfo m_rawInfo;
    double m_pixelSizeUm = 0;
    CString m_minorText = L"0";
    CString m_majorText = L"255";

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    void OnDataTypeChange();
    void OnMinorUpdate();
    void OnMajorUpdate();

    DECLARE_MESSAGE_MAP()

private:
    void filterEdit(UINT id);
    void enableValueEdits(bool enable);
    // The description's sizes as the unsigned numbers the edits show.
    UINT m_headerSize = 0;
    UINT m_width = 0;
    UINT m_height = 0;
    UINT m_zSize = 1;
    UINT m_zSpacing = 1;
    int m_zOrigin = 0;
};
