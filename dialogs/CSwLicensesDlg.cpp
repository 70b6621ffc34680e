/*
 * Shows the licence text of each bundled component. A fixed table pairs names with raw-data
 * resource ids, and swLicenseNames and swLicenseText serve it by list index. OnInitDialog fills
 * the combo box, sets a fixed-width font on the text box and shows the first entry. Each selection
 * change calls showLicense again.
 */
#include "CSwLicensesDlg.h"

#include "DataExchange.h"
#include "Resources.h"
#include "StringConversion.h"
#include "VolChannelItems.h"
#include "WinStyles.h"

#include <string_view>

namespace {

// The components and the raw-data resources that hold their licence texts
// (resources/licenses, embedded with the dialog templates).
struct Component {
    const wchar_t* name;
    UINT textId;
};

// The order here is the order of the list and the index that swLicenseText takes.
constexpr Component components[] = {
    {L"Boost", 377},   {L"GLEW", 378},    {L"Qt", 379},      {L"zlib", 380},
    {L"libjpeg-turbo", 381}, {L"libpng", 382}, {L"libexif", 383}, {L"FFmpeg", 384},
};

std::wstring withCrLf(const std::wstring& text)
{
    std::wstring out;
    // The reserve allows one extra character per 40, a guess at the number of line breaks.
    out.reserve(text.size() + text.size() / 40);
    for (wchar_t c : text) {
        // A CR is put before every LF, because the multi-line edit breaks lines only at CR LF.
        if (c == L'\n')
            out += L'\r';
        out += c;
    }
    return out;
}

} // namespace

BEGIN_MESSAGE_MAP(CSwLicensesDlg, CDialog)
    ON_CONTROL(CBN_SELCHANGE, CSwLicensesDlg::idComponentList, showLicense)
END_MESSAGE_MAP()

CSwLicensesDlg::CSwLicensesDlg(CWnd* parent) : CDialog(templateId, parent), m_textFont(std::make_unique<CFont>()) {}

CSwLicensesDlg::~CSwLicensesDlg() = default;

const std::vector<std::wstring>& CSwLicensesDlg::swLicenseNames()
{
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> n;
        for (const Component& c : components)
            n.emplace_back(c.name);
        return n;
    }();
    return names;
}

std::wstring CSwLicensesDlg::swLicenseText(int index)
{
    // A list with no selection gives -1, which shows an empty text.
    if (index < 0 || index >= static_cast<int>(std::size(components)))
        return {};
    const auto blob = platform::findResourceBlob(RT_RCDATA, components[index].textId);
    if (!blob)
        return {};
    // The resource bytes are taken as UTF-8 text of exactly the blob's size; no terminator is
    // needed.
    const std::string utf8(reinterpret_cast<const char*>(blob->data()), blob->size());
    return withCrLf(utf8ToWstring(utf8));
}

void CSwLicensesDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, idComponentList, m_componentList);
}

BOOL CSwLicensesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const std::wstring& name : swLicenseNames())
        m_componentList.AddString(name.c_str());
    fitDroppedWidth(m_componentList);
    m_componentList.SetCurSel(0);
    // CreatePointFont takes tenths of a point, so 80 is 8 point. The dialog owns the font so that
    // it outlives its use by the text box.
    m_textFont->CreatePointFont(80, L"Courier New");
    GetDlgItem(idText)->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_textFont->GetSafeHandle()), TRUE);
    showLicense();
    return TRUE;
}

void CSwLicensesDlg::showLicense()
{
    // Replaces the whole text with the chosen component's licence.
    SetDlgItemText(idText, swLicenseText(m_componentList.GetCurSel()).c_str());
}
