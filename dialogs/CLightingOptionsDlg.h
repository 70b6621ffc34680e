#pragma once
// The modeless tool window " Lighting": the light's colour, whether it is
// a spot light and how far it is, the shadows' intensity and the surface
// material, with a toolbar that repeats the main window's lighting
// commands. It works on the scene's lighting settings and light directly and
// tells the main window to redraw. It loads and saves material files
// (".mp"); its lighting-settings buttons (".ls") stay hidden.
//
// Controls are enabled by the volume's illumination bits: the light group
// while any bit is set (its distance only for a spot light), the shadow
// slider with the shadows bit, the material group with surface lighting.

#include "CColorStatic.h"
#include "CDialog.h"
#include "CPersistWnd.h"
#include "CToolBar.h"
#include "ControlClasses.h"

#include <array>
#include <string>

class CCmdUI;

class CLightingOptionsDlg : public CDialog, public CPersistWnd<&lightingOptionsPersistKey, 0, 0, 0> {
public:
    static constexpr UINT templateId = 166;
    static constexpr UINT toolBarId = 175;

    // The sliders in the order of their table.
    enum Slider {
        lightRed, lightGreen, lightBlue, lightDistance, shadowIntensity,
        materialRed, materialGreen, materialBlue, emission, ambient, diffuse, specular, shininess,
        nrSliders
    };
    struct SliderIds {
        UINT slider;
        UINT readout;
    };
    static const std::array<SliderIds, nrSliders> sliderIds;

    // The two kinds of file the window loads, each with its own
    // confirmation.
    enum FileKind { materialFile, lightingFile };

    CLightingOptionsDlg();

    // Creates the hidden window with the main window as parent.
    BOOL create(CWnd* parent);
    // Every slider, both swatches and the spot-light box from the scene.
    void updateControls();

    // A slider position of a value in 0..1.
    static int toPos(float value);
    // A readout of a slider position as a percentage of its range.
    static CString percentText(int pos);

    // The confirmation before a load; with its "Don't show again" flag set
    // the answer is yes without a question.
    bool confirmLoad(FileKind kind);
    static bool& dontAskAgain(FileKind kind);

    // The steps of a load or save once the user chose the file: the folder
    // is remembered first; a failure is reported and changes nothing else.
    bool loadFrom(FileKind kind, const std::wstring& path);
    bool saveTo(FileKind kind, const std::wstring& path);
    // The name a save proposes: the first active channel's file name with
    // the kind's extension, empty without an active channel.
    static std::wstring proposedFileName(FileKind kind);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override;

    void OnDestroy();
    void OnShowWindow(BOOL show, UINT status);
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void onSliderReleased(UINT id, NMHDR* header, LRESULT* result);
    void onLightColor();
    void onMaterialColor();
    void onSpotLight();
    void onResetMaterial();
    void onLightingDefaults();
    void onLoadMaterial();
    void onSaveMaterial();
    void onLoadLighting();
    void onSaveLighting();
    void onMoveLight();
    void onFrameCommand(UINT id);
    BOOL onToolTipText(UINT id, NMHDR* header, LRESULT* result);

    void onUpdateControl(CCmdUI* cmdUI);
    void onUpdateReadout(CCmdUI* cmdUI);
    void onUpdateToolBar(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()

private:
    void createToolBar();
    void makeRoomBelowToolBar(int placeholderBottom, int toolBarBottom);
    void refreshControls();
    void redrawView();
    void notifyMainWindow(UINT message);
    bool isControlEnabled(UINT id) const;
    int sliderPos(Slider slider) const;
    void load(FileKind kind);
    void save(FileKind kind);
    // Leaves light interaction for object interaction.
    void endLightInteraction();

    CToolBar m_toolBar;
    CStatic m_toolBarPlaceholder;
    CColorStatic m_lightColorSwatch;
    CColorStatic m_materialColorSwatch;
    std::array<CSliderCtrl, nrSliders> m_sliders;
    int m_spotLight = 0;
};
