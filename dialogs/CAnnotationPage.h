#pragma once
// What the three pages of the annotations window share: they refresh from
// their overlay whenever they are shown, run their own control-state
// handlers, ignore Enter and Esc, pick point sizes from a drop-down list,
// pick colours with the colour dialog, and ask the main window to redraw
// after every change they make to an overlay.

#include "CColorStatic.h"
#include "CTabDialog.h"
#include "CglRGB.h"
#include "ControlClasses.h"
#include "WinMessages.h"

#include <functional>
#include <map>

class CCmdUI;
class GlScene;
class VolChannelMngr;

class CAnnotationPage : public CTabDialog {
public:
    // 0 volume rendering, 1 attenuation, 2 MIP, 3 MinIP; the frame tells the
    // pages where to ask (volume rendering until then).
    using BlendModeSource = std::function<int()>;
    static void setBlendModeSource(BlendModeSource source);
    static int blendMode();

    CAnnotationPage(UINT templateId, CWnd* parent) : CTabDialog(templateId, parent) {}

    BOOL create(CWnd* parent) { return CDialog::Create(m_nIDTemplate, parent); }
    // Reads the overlay into the controls and runs the control states; the
    // first run records the page's initial size.
    virtual void update() = 0;

    // The colour the page's swatch shows.
    COLORREF getSwatchColour() const { return m_swatchColour; }

protected:
    void OnOK() override {}
    void OnCancel() override {}
    void OnShowWindow(BOOL show, UINT status);

    void updateControlStates() { UpdateDialogControls(this, FALSE); }
    void redrawView();
    void recordInitialSize()
    {
        if (!initialSizeKnown)
            saveInitialSize();
    }

    // Items "n pt" with n as item data, and the map from n to item index.
    static void fillFontSizes(CComboBox& list, const int* sizes, std::size_t count, std::map<int, int>& indexOf);
    // Selects the item of size, the first item for a size not listed.
    static void selectFontSize(CComboBox& list, const std::map<int, int>& indexOf, int size);
    static int chosenFontSize(const CComboBox& list);

    void showSwatch(CColorStatic& swatch, const CglRGB<float>& colour);
    // The colour dialog from the swatch's colour; on OK the swatch takes the
    // colour and, unless the view is in stereo mode, apply gets it and the
    // view redraws.
    void pickColour(CColorStatic& swatch, const std::function<void(const CglRGB<float>&)>& apply);

    static GlScene& scene();
    static VolChannelMngr& volChannelMngr();

    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_swatchColour = 0;
};
