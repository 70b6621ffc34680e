#pragma once
// The " Software Licenses" dialog (template 376): the open-source components
// the program contains, in a drop-down list, and the licence text of the
// chosen one in a read-only box in a fixed-width font, which scrolls both
// ways rather than wrapping. It opens on the first component.

#include "CDialog.h"
#include "CGdiObject.h"
#include "ControlClasses.h"

#include <memory>
#include <string>
#include <vector>

class CSwLicensesDlg : public CDialog {
public:
    static constexpr UINT templateId = 376;
    enum Control : UINT { idText = 1119, idComponentList = 1657, idCaption = 1658 };

    explicit CSwLicensesDlg(CWnd* parent = nullptr);
    ~CSwLicensesDlg() override;

    // The components in the order of the list, and the licence text of
    // each, with CR LF line breaks; empty for an index out of range.
    static const std::vector<std::wstring>& swLicenseNames();
    static std::wstring swLicenseText(int index);

    // Shows the licence of the component selected in the list.
    void showLicense();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    DECLARE_MESSAGE_MAP()

private:
    CComboBox m_componentList;
    std::unique_ptr<CFont> m_textFont;
};
