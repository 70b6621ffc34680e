// The annotations pages' shared rules.

#include "CAnnotationPage.h"

#include "AppServices.h"
#include "ColorDialog.h"
#include "ColourConversion.h"
#include "GlScene.h"
#include "GlView.h"
#include "PrivateMessages.h"

#include <string>

namespace {

CAnnotationPage::BlendModeSource& blendModeSourceSlot()
{
    // The source is a function-local static: one source is shared by every page, and it is created
    // empty on first use.
    static CAnnotationPage::BlendModeSource source;
    return source;
}

} // namespace

BEGIN_MESSAGE_MAP(CAnnotationPage, CTabDialog)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

void CAnnotationPage::setBlendModeSource(BlendModeSource source)
{
    blendModeSourceSlot() = std::move(source);
}

int CAnnotationPage::blendMode()
{
    const BlendModeSource& source = blendModeSourceSlot();
    // With no source set, blendMode reports 0, which is volume rendering.
    return source ? source() : 0;
}

void CAnnotationPage::OnShowWindow(BOOL show, UINT status)
{
    CTabDialog::OnShowWindow(show, status);
    // A page rereads its overlay each time it is shown.
    if (show)
        update();
}

void CAnnotationPage::redrawView()
{
    // SendMessageW waits until the main window has handled the redraw; nothing is sent while there
    // is no main window.
    if (const HWND main = appServices().getMainWindow())
        ::SendMessageW(main, UWM_REDRAW_VIEW, 0, 0);
}

void CAnnotationPage::fillFontSizes(CComboBox& list, const int* sizes, std::size_t count, std::map<int, int>& indexOf)
{
    list.ResetContent();
    indexOf.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::wstring text = std::to_wstring(sizes[i]) + L" pt";
        // The item index comes from AddString and is kept in the map, since it need not equal i. A
        // size listed twice maps to its later item.
        const int item = list.AddString(text.c_str());
        list.SetItemData(item, static_cast<DWORD_PTR>(sizes[i]));
        indexOf[sizes[i]] = item;
    }
}

void CAnnotationPage::selectFontSize(CComboBox& list, const std::map<int, int>& indexOf, int size)
{
    const auto it = indexOf.find(size);
    list.SetCurSel(it == indexOf.end() ? 0 : it->second);
}

int CAnnotationPage::chosenFontSize(const CComboBox& list)
{
    const int item = list.GetCurSel();
    // A negative selection, meaning none is chosen, gives -1 instead of reading item data.
    return item < 0 ? -1 : static_cast<int>(list.GetItemData(item));
}

void CAnnotationPage::showSwatch(CColorStatic& swatch, const CglRGB<float>& colour)
{
    m_swatchColour = RGBtoColorref(colour);
    swatch.setColour(m_swatchColour);
}

void CAnnotationPage::pickColour(CColorStatic& swatch, const std::function<void(const CglRGB<float>&)>& apply)
{
    CColorDialog dialog(m_swatchColour, CC_RGBINIT | CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK)
        return;
    m_swatchColour = dialog.GetColor();
    swatch.setColour(m_swatchColour);
    // In stereo mode the swatch changes, but the overlay and the view stay as they were.
    if (GlView::isStereoMode())
        return;
    apply(CglRGB<float>(colorrefToRGB(m_swatchColour)));
    redrawView();
}

GlScene& CAnnotationPage::scene()
{
    return appServices().getScene();
}

VolChannelMngr& CAnnotationPage::volChannelMngr()
{
    return appServices().getVolChannelMngr();
}
