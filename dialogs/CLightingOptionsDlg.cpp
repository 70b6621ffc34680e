/*
 * Drives the modeless lighting window. Each slider holds a position in 0..255 that maps to one
 * value of the scene's lighting settings, light source or material, and every change is written to
 * the scene at once and followed by a redraw message to the main window. updateControls works the
 * other way: it reads the scene into the sliders, swatches and spot-light box whenever the window
 * is shown or a button, colour pick or file load changes the scene. Enabling and readout texts
 * come from MFC command-UI updates keyed by control id. Loads and saves of both file kinds share
 * one path, with texts from textsOf and the folder kept in the user settings.
 */
#include "CLightingOptionsDlg.h"

#include "AppServices.h"
#include "CCmdUI.h"
#include "CFileDialog.h"
#include "CFrameWnd.h"
#include "ColorDialog.h"
#include "ColourConversion.h"
#include "CommandIds.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "GlScene.h"
#include "GlVolume.h"
#include "LightingFiles.h"
#include "MessageBox.h"
#include "PrivateMessages.h"
#include "Resources.h"
#include "StringConversion.h"
#include "UserSettings.h"
#include "VolChannelMngr.h"
#include "XMessageBox.h"

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

namespace {

constexpr UINT IDC_LOAD_LIGHTING = 1077;
constexpr UINT IDC_SAVE_LIGHTING = 1078;
constexpr UINT IDC_LIGHTING_DEFAULTS = 1079;
constexpr UINT IDC_RESET_MATERIAL = 1080;
constexpr UINT IDC_LOAD_MATERIAL = 1081;
constexpr UINT IDC_SAVE_MATERIAL = 1082;
constexpr UINT IDC_LIGHT_COLOR = 1167;
constexpr UINT IDC_MATERIAL_COLOR = 1175;
constexpr UINT IDC_TOOLBAR_PLACEHOLDER = 1194;
constexpr UINT IDC_SPOT_LIGHT = 1212;
constexpr UINT IDC_DISTANCE_READOUT = 1134;

constexpr UINT IDS_LOAD_LIGHTING_CONFIRM = 136;
constexpr UINT IDS_LOAD_MATERIAL_CONFIRM = 143;
constexpr UINT IDS_LOAD_FAILED = 101;
constexpr UINT IDS_SAVE_FAILED = 102;
constexpr UINT IDS_APP_TITLE = 57344;

// The texts that differ between the two file kinds: the file-dialog filter, the default extension,
// the confirmation string id, and the captions of the failure message boxes.
struct FileKindTexts {
    const wchar_t* filter;
    const wchar_t* extension;
    UINT confirmId;
    const wchar_t* loadCaption;
    const wchar_t* saveCaption;
};

const FileKindTexts& textsOf(CLightingOptionsDlg::FileKind kind)
{
    static const FileKindTexts material{materialPropertiesFileFilter, L"mp", IDS_LOAD_MATERIAL_CONFIRM,
                                        L"Load Material Properties", L"Save Material Properties"};
    static const FileKindTexts lighting{lightingSettingsFileFilter, L"ls", IDS_LOAD_LIGHTING_CONFIRM,
                                        L"Load Lighting Settings", L"Save Lighting Settings"};
    // Any kind other than materialFile gets the lighting texts.
    return kind == CLightingOptionsDlg::materialFile ? material : lighting;
}

GlScene& scene()
{
    return appServices().getScene();
}

LightingSettings& lightingSettings()
{
    return scene().getLightingSettings();
}

LightingMaterialProperties& material()
{
    return lightingSettings().getMaterialProperties();
}

GlLightSource& lightSource()
{
    return scene().getLightSource();
}

IllumMode illumMode()
{
    return scene().getVolume().getIllumMode();
}

// Compared with appServices().getInteractionMode() to tell whether light interaction is active;
// ID_MOVE_LIGHT and ID_MOVE_OBJECT switch into and out of it.
constexpr int kLightInteraction = 2;

// The resource string is used as a printf-style format whose single argument is the path.
CString withPath(UINT formatId, const std::wstring& path)
{
    CString text;
    text.Format(resourceString(formatId).c_str(), path.c_str());
    return text;
}

} // namespace

// Row i belongs to Slider i and pairs the slider's control id with its readout's. DoDataExchange,
// onSliderReleased and onUpdateReadout all look ids up here, so the rows must stay in the enum's
// order.
const std::array<CLightingOptionsDlg::SliderIds, CLightingOptionsDlg::nrSliders> CLightingOptionsDlg::sliderIds = {{
    {1171, 1119}, {1172, 1120}, {1173, 1121}, {1196, 1134}, {1193, 1133}, {1179, 1122}, {1180, 1123},
    {1181, 1124}, {1185, 1128}, {1186, 1129}, {1187, 1130}, {1190, 1131}, {1191, 1132},
}};

// The release range 1171..1196 also spans ids that have no row in sliderIds; onSliderReleased
// filters those out. Readouts in 1119..1134 get text as well as enabling, while the other update
// ranges only enable.
BEGIN_MESSAGE_MAP(CLightingOptionsDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_WM_HSCROLL()
    ON_NOTIFY_RANGE(NM_RELEASEDCAPTURE, 1171, 1196, onSliderReleased)
    ON_CONTROL(STN_CLICKED, IDC_LIGHT_COLOR, onLightColor)
    ON_CONTROL(STN_CLICKED, IDC_MATERIAL_COLOR, onMaterialColor)
    ON_BN_CLICKED(IDC_SPOT_LIGHT, onSpotLight)
    ON_BN_CLICKED(IDC_RESET_MATERIAL, onResetMaterial)
    ON_BN_CLICKED(IDC_LIGHTING_DEFAULTS, onLightingDefaults)
    ON_BN_CLICKED(IDC_LOAD_MATERIAL, onLoadMaterial)
    ON_BN_CLICKED(IDC_SAVE_MATERIAL, onSaveMaterial)
    ON_BN_CLICKED(IDC_LOAD_LIGHTING, onLoadLighting)
    ON_BN_CLICKED(IDC_SAVE_LIGHTING, onSaveLighting)
    ON_COMMAND(ID_MOVE_LIGHT, onMoveLight)
    ON_COMMAND_RANGE(ID_LIGHTING_SHADOWS, ID_LIGHTING_SHADOWS, onFrameCommand)
    ON_COMMAND_RANGE(ID_LIGHTING_SURFACE, ID_LIGHTING_SURFACE, onFrameCommand)
    ON_COMMAND_RANGE(ID_RESET_LIGHT, ID_RESET_LIGHT, onFrameCommand)
    ON_NOTIFY_EX_RANGE(TTN_GETDISPINFOW, 0, 0xFFFF, onToolTipText)
    ON_UPDATE_COMMAND_UI(IDC_TOOLBAR_PLACEHOLDER, onUpdateToolBar)
    ON_UPDATE_COMMAND_UI_RANGE(1119, 1134, onUpdateReadout)
    ON_UPDATE_COMMAND_UI_RANGE(1166, 1193, onUpdateControl)
    ON_UPDATE_COMMAND_UI_RANGE(1195, 1196, onUpdateControl)
    ON_UPDATE_COMMAND_UI(IDC_SPOT_LIGHT, onUpdateControl)
    ON_UPDATE_COMMAND_UI_RANGE(IDC_RESET_MATERIAL, IDC_SAVE_MATERIAL, onUpdateControl)
END_MESSAGE_MAP()

CLightingOptionsDlg::CLightingOptionsDlg() : CDialog(templateId, nullptr) {}

BOOL CLightingOptionsDlg::create(CWnd* parent)
{
    return Create(templateId, parent);
}

// Rounds to the nearest position; for example 0.25 gives 63.75, which becomes 64.
int CLightingOptionsDlg::toPos(float value)
{
    return roundToInt(value * 255.0f);
}

CString CLightingOptionsDlg::percentText(int pos)
{
    CString text;
    // Position 128 gives 128 / 255 * 100 = 50.2, shown as " 50%"; the width of 3 keeps every
    // readout the same width.
    text.Format(L"%3d%%", roundToInt(static_cast<float>(pos) / 255.0f * 100.0f));
    return text;
}

// Function-local statics, so each file kind has one flag shared by every instance of the window.
bool& CLightingOptionsDlg::dontAskAgain(FileKind kind)
{
    static bool material = false;
    static bool lighting = false;
    return kind == materialFile ? material : lighting;
}

BOOL CLightingOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    createToolBar();
    // Every slider works in 0..255, matching toPos and the division by 255 in OnHScroll.
    for (CSliderCtrl& slider : m_sliders)
        slider.SetRange(0, 255, FALSE);
    // The placement restored here is saved again in OnDestroy.
    restorePlacement(this);
    return TRUE;
}

// The toolbar takes the placeholder's top-left corner, which it covers.
void CLightingOptionsDlg::createToolBar()
{
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
    // If the toolbar cannot be created or loaded, the placeholder stays visible and the layout is
    // left as it is.
    if (!m_toolBar.Create(this, style, AFX_IDW_TOOLBAR) || !m_toolBar.LoadToolBar(toolBarId))
        return;
    m_toolBar.ShowWindow(SW_SHOW);
    const CSize size = m_toolBar.CalcFixedLayout(FALSE, TRUE);
    CRect place;
    m_toolBarPlaceholder.GetWindowRect(&place);
    ScreenToClient(&place);
    const int placeholderBottom = place.bottom;
    // The toolbar's fixed size plus a 4-pixel margin gives the rectangle both windows take; the
    // placeholder's left and top edges are kept.
    place.right = place.left + size.cx + 4;
    place.bottom = place.top + size.cy + 4;
    m_toolBarPlaceholder.MoveWindow(&place);
    m_toolBar.MoveWindow(&place);
    m_toolBarPlaceholder.ShowWindow(SW_HIDE);
    // placeholderBottom was taken before the placeholder was resized, so the gap is measured from
    // its original bottom edge.
    makeRoomBelowToolBar(placeholderBottom, place.bottom);
}

// A toolbar taller than its placeholder would cover the top of what lies
// below it, the "Light color :" caption first: the controls below move
// down by the difference, keeping the gap the placeholder had above them,
// and the window grows by as much.
void CLightingOptionsDlg::makeRoomBelowToolBar(int placeholderBottom, int toolBarBottom)
{
    CRect client;
    GetClientRect(&client);
    std::vector<std::pair<CWnd*, CRect>> below;
    // top ends as the highest top edge among the other child windows.
    int top = client.bottom;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (child == &m_toolBar || child == &m_toolBarPlaceholder)
            continue;
        CRect r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        below.emplace_back(child, r);
        top = std::min<int>(top, r.top);
    }
    // Example: placeholder bottom 30, topmost control at 36, toolbar bottom 40 gives shift = 40 +
    // 6 - 36 = 10. The control moves to 46, again 6 below the toolbar. Controls that started above
    // the placeholder's bottom count as a gap of 0.
    const int shift = toolBarBottom + std::max(0, top - placeholderBottom) - top;
    if (shift <= 0)
        return;
    for (auto& [child, r] : below) {
        r.OffsetRect(0, shift);
        // Moved without repainting; the window is resized once all of them have moved.
        child->MoveWindow(&r, FALSE);
    }
    CRect window;
    GetWindowRect(&window);
    // SWP_NOMOVE keeps the window's position, so it grows downward by exactly the shift.
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + shift, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLightingOptionsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TOOLBAR_PLACEHOLDER, m_toolBarPlaceholder);
    DDX_Control(dx, IDC_LIGHT_COLOR, m_lightColorSwatch);
    DDX_Control(dx, IDC_MATERIAL_COLOR, m_materialColorSwatch);
    // Slider i is bound to m_sliders[i] through row i, so the enum value serves as the array index
    // everywhere.
    for (int i = 0; i < nrSliders; ++i)
        DDX_Control(dx, static_cast<int>(sliderIds[static_cast<std::size_t>(i)].slider),
                    m_sliders[static_cast<std::size_t>(i)]);
    DDX_Check(dx, IDC_SPOT_LIGHT, m_spotLight);
}

void CLightingOptionsDlg::refreshControls()
{
    UpdateData(FALSE);
    // UpdateData(FALSE) pushes m_spotLight into its check box; UpdateDialogControls then runs the
    // update handlers, so enabling and readouts follow.
    UpdateDialogControls(this, FALSE);
}

void CLightingOptionsDlg::notifyMainWindow(UINT message)
{
    // Without a main window the message is dropped. SendMessage is synchronous, so the redraw or
    // light update has happened by the time this returns.
    if (HWND main = appServices().getMainWindow())
        ::SendMessageW(main, message, 0, 0);
}

void CLightingOptionsDlg::redrawView()
{
    notifyMainWindow(UWM_REDRAW_VIEW);
}

int CLightingOptionsDlg::sliderPos(Slider slider) const
{
    return m_sliders[static_cast<std::size_t>(slider)].GetPos();
}

void CLightingOptionsDlg::updateControls()
{
    // Does nothing before the window exists, because the sliders and swatches are bound only once
    // it does.
    if (!GetSafeHwnd())
        return;
    auto set = [this](Slider slider, float value) { m_sliders[static_cast<std::size_t>(slider)].SetPos(toPos(value)); };
    const CglRGB<float> light = lightingSettings().getLightColor();
    m_lightColorSwatch.setColour(RGBtoColorref(light));
    set(lightRed, light.r);
    set(lightGreen, light.g);
    set(lightBlue, light.b);

    m_spotLight = lightSource().isSpotLight() ? 1 : 0;
    float minimum = 0.0f;
    float maximum = 0.0f;
    // The distance is shown as its fraction of the allowed range; for example, with range 1..11
    // and distance 3.5 the fraction is 0.25, which puts the slider at 64.
    GlLightSource::getDistanceRange(minimum, maximum);
    set(lightDistance, (lightSource().getDistance() - minimum) / (maximum - minimum));
    set(shadowIntensity, lightingSettings().getShadowIntensity());

    // Shininess is shown as (s - 1) / 127, the inverse of OnHScroll's 1 + 127 * value; a shininess
    // of 64.5 gives 0.5.
    const LightingMaterialProperties& m = material();
    const CglRGB<float> colour = m.getColor();
    m_materialColorSwatch.setColour(RGBtoColorref(colour));
    set(materialRed, colour.r);
    set(materialGreen, colour.g);
    set(materialBlue, colour.b);
    set(emission, m.getKEmission());
    set(ambient, m.getKAmbient());
    set(diffuse, m.getKDiffuse());
    set(specular, m.getKSpecular());
    set(shininess, (m.getShininess() - 1.0f) / 127.0f);
    // The slider positions are already set directly; this syncs the spot-light box and reruns
    // enabling, which depends on m_spotLight.
    refreshControls();
}

void CLightingOptionsDlg::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    // Only the dialog's own sliders count; a null bar matches none of them, and the handler
    // returns.
    const HWND from = bar ? bar->GetSafeHwnd() : nullptr;
    const auto found = std::find_if(m_sliders.begin(), m_sliders.end(),
                                    [from](const CSliderCtrl& s) { return from && s.GetSafeHwnd() == from; });
    if (found == m_sliders.end())
        return;
    const auto slider = static_cast<Slider>(found - m_sliders.begin());
    // The moved slider's fraction of its range; position 64 gives about 0.251.
    const float value = static_cast<float>(found->GetPos()) / 255.0f;
    // Builds a colour from three consecutive sliders, which relies on red, green and blue being
    // adjacent in the Slider enum.
    auto colourOf = [this](Slider red) {
        return CglRGB<float>(static_cast<float>(sliderPos(red)) / 255.0f,
                             static_cast<float>(sliderPos(static_cast<Slider>(red + 1))) / 255.0f,
                             static_cast<float>(sliderPos(static_cast<Slider>(red + 2))) / 255.0f);
    };
    switch (slider) {
    case lightRed:
    case lightGreen:
    case lightBlue:
        lightingSettings().setLightColor(colourOf(lightRed));
        // The swatch is read back from the settings after the set, not taken from the sliders.
        m_lightColorSwatch.setColour(RGBtoColorref(lightingSettings().getLightColor()));
        // Only a light colour change tells the main window that the light source changed; material
        // changes only redraw.
        notifyMainWindow(UWM_LIGHT_SOURCE_CHANGED);
        break;
    case materialRed:
    case materialGreen:
    case materialBlue:
        material().setColor(colourOf(materialRed));
        m_materialColorSwatch.setColour(RGBtoColorref(material().getColor()));
        break;
    case lightDistance: {
        float minimum = 0.0f;
        float maximum = 0.0f;
        GlLightSource::getDistanceRange(minimum, maximum);
        // The inverse of the mapping in updateControls: with range 1..11, a fraction of 0.25 gives
        // a distance of 3.5.
        lightSource().setDistance(minimum + value * (maximum - minimum));
        break;
    }
    case shadowIntensity:
        lightingSettings().setShadowIntensity(value);
        break;
    case emission:
        material().setKEmission(value);
        break;
    case ambient:
        material().setKAmbient(value);
        break;
    case diffuse:
        material().setKDiffuse(value);
        break;
    case specular:
        material().setKSpecular(value);
        break;
    case shininess:
        // Position 0 gives shininess 1 and position 255 gives 128.
        material().setShininess(1.0f + 127.0f * value);
        break;
    default:
        break;
    }
    // Runs the update handlers so that the percentage readouts follow the slider while it moves.
    UpdateDialogControls(this, FALSE);
    // A drag redraws the view once, when the mouse lets go.
    if (::GetCapture() != found->GetSafeHwnd())
        redrawView();
}

void CLightingOptionsDlg::onSliderReleased(UINT id, NMHDR*, LRESULT* result)
{
    *result = 0;
    // NM_RELEASEDCAPTURE across the mapped id range can come from controls other than sliders;
    // only sliders in the table redraw.
    const bool isSlider = std::any_of(sliderIds.begin(), sliderIds.end(),
                                      [id](const SliderIds& ids) { return ids.slider == id; });
    if (isSlider)
        redrawView();
}

void CLightingOptionsDlg::onLightColor()
{
    COLORREF colour = m_lightColorSwatch.getColour();
    // chooseColour edits colour in place; a cancelled dialog leaves everything unchanged.
    if (!chooseColour(this, colour))
        return;
    lightingSettings().setLightColor(colorrefToRGB(colour));
    // Moves the three light-colour sliders to the picked colour, so they agree with the swatch.
    updateControls();
    notifyMainWindow(UWM_LIGHT_SOURCE_CHANGED);
    redrawView();
}

void CLightingOptionsDlg::onMaterialColor()
{
    COLORREF colour = m_materialColorSwatch.getColour();
    if (!chooseColour(this, colour))
        return;
    material().setColor(colorrefToRGB(colour));
    updateControls();
    redrawView();
}

void CLightingOptionsDlg::onSpotLight()
{
    UpdateData(TRUE);
    // The box is read first; updateControls then reruns enabling, and the distance controls depend
    // on m_spotLight.
    lightSource().setSpotLight(m_spotLight != 0);
    updateControls();
    redrawView();
}

void CLightingOptionsDlg::onResetMaterial()
{
    material().setDefaults();
    updateControls();
    redrawView();
}

void CLightingOptionsDlg::onLightingDefaults()
{
    lightingSettings().setDefaults();
    updateControls();
    redrawView();
}

bool CLightingOptionsDlg::confirmLoad(FileKind kind)
{
    // The scope operator calls the free confirmLoad, not this member. The flag is passed as a
    // reference, so the free function can update it.
    return ::confirmLoad(m_hWnd, textsOf(kind).confirmId, dontAskAgain(kind));
}

void CLightingOptionsDlg::load(FileKind kind)
{
    // A declined confirmation ends the load before any file dialog opens.
    if (!confirmLoad(kind))
        return;
    const FileKindTexts& texts = textsOf(kind);
    const std::wstring folder = appServices().getUserSettings().getLightingDir();
    CFileDialog dialog(TRUE, texts.extension, nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       texts.filter, CWnd::FromHandle(appServices().getMainWindow()));
    // lpstrInitialDir points into folder, which must stay alive until DoModal returns; as a local
    // of load, it does.
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() == IDOK)
        loadFrom(kind, dialog.GetPathName().GetStdString());
}

bool CLightingOptionsDlg::loadFrom(FileKind kind, const std::wstring& path)
{
    // The folder is remembered even when the load then fails.
    appServices().getUserSettings().setLightingDir(folderWithSeparator(path));
    bool loaded = false;
    if (kind == materialFile) {
        // The material is read into a temporary and assigned only on success, so a failed read
        // leaves the current material untouched. The lighting settings are passed to the loader as
        // the scene's own object.
        LightingMaterialProperties read;
        loaded = loadMaterialPropertiesFile(path, read);
        if (loaded)
            material() = read;
    } else {
        loaded = loadLightingSettingsFile(path, lightingSettings());
    }
    if (!loaded) {
        ::MessageBoxW(m_hWnd, withPath(IDS_LOAD_FAILED, path), textsOf(kind).loadCaption, MB_OK | MB_ICONERROR);
        return false;
    }
    updateControls();
    redrawView();
    return true;
}

std::wstring CLightingOptionsDlg::proposedFileName(FileKind kind)
{
    const VolChannelMngr& mngr = appServices().getVolChannelMngr();
    // Only the first active channel's file name is used; a channel file named "cells" saved as
    // material gives "cells.mp".
    const std::vector<VolChannelMngr::StructIdx> active = mngr.getActiveStructIdxs();
    if (active.empty())
        return {};
    const std::wstring& name = mngr.getVolChannel(mngr.toSingleIdx(active.front())).getFileInfo().fileName;
    return name.empty() ? std::wstring() : name + L"." + textsOf(kind).extension;
}

void CLightingOptionsDlg::save(FileKind kind)
{
    const FileKindTexts& texts = textsOf(kind);
    const std::wstring folder = appServices().getUserSettings().getLightingDir();
    const std::wstring name = proposedFileName(kind);
    // A null initial name leaves the save dialog's name field empty.
    CFileDialog dialog(FALSE, texts.extension, name.empty() ? nullptr : name.c_str(),
                       OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, texts.filter,
                       CWnd::FromHandle(appServices().getMainWindow()));
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() == IDOK)
        saveTo(kind, dialog.GetPathName().GetStdString());
}

bool CLightingOptionsDlg::saveTo(FileKind kind, const std::wstring& path)
{
    appServices().getUserSettings().setLightingDir(folderWithSeparator(path));
    const bool saved = kind == materialFile ? saveMaterialPropertiesFile(path, material())
                                            : saveLightingSettingsFile(path, lightingSettings());
    if (!saved)
        ::MessageBoxW(m_hWnd, withPath(IDS_SAVE_FAILED, path), textsOf(kind).saveCaption, MB_OK | MB_ICONERROR);
    return saved;
}

void CLightingOptionsDlg::onLoadMaterial()
{
    load(materialFile);
}

void CLightingOptionsDlg::onSaveMaterial()
{
    save(materialFile);
}

void CLightingOptionsDlg::onLoadLighting()
{
    load(lightingFile);
}

void CLightingOptionsDlg::onSaveLighting()
{
    save(lightingFile);
}

// The button toggles between light and object interaction.
void CLightingOptionsDlg::onMoveLight()
{
    // In light interaction the button returns to object interaction; in any other mode it enters
    // light interaction.
    const UINT command = appServices().getInteractionMode() == kLightInteraction ? ID_MOVE_OBJECT : ID_MOVE_LIGHT;
    if (HWND main = appServices().getMainWindow())
        ::SendMessageW(main, WM_COMMAND, command, 0);
}

// The lighting commands the toolbar repeats are the main window's.
void CLightingOptionsDlg::onFrameCommand(UINT id)
{
    if (HWND main = appServices().getMainWindow())
        ::SendMessageW(main, WM_COMMAND, id, 0);
}

void CLightingOptionsDlg::endLightInteraction()
{
    // Sends nothing unless light interaction is active, so other modes are left alone.
    if (appServices().getInteractionMode() == kLightInteraction)
        if (HWND main = appServices().getMainWindow())
            ::SendMessageW(main, WM_COMMAND, ID_MOVE_OBJECT, 0);
}

void CLightingOptionsDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    // Showing reloads the controls from the scene, which may have changed while the window was
    // hidden. Hiding makes the main window leave light interaction.
    if (show)
        updateControls();
    else
        endLightInteraction();
}

// Esc and the close box hide the window; it is shown again by its command.
void CLightingOptionsDlg::OnCancel()
{
    // The window is hidden, not destroyed, so its controls and placement survive until OnDestroy.
    endLightInteraction();
    ShowWindow(SW_HIDE);
}

void CLightingOptionsDlg::OnDestroy()
{
    CDialog::OnDestroy();
    // The placement saved here is the one OnInitDialog restores.
    savePlacement(this);
}

// The tip is the second part of the command's string.
BOOL CLightingOptionsDlg::onToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    UINT_PTR id = header->idFrom;
    // With TTF_IDISHWND, idFrom is a control's window handle; it is turned into the control id so
    // the string lookup uses the command id.
    if (info->uFlags & TTF_IDISHWND)
        id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    const std::optional<std::wstring> text = platform::loadResourceString(static_cast<UINT>(id));
    if (!text)
        return FALSE;
    const auto newline = text->find(L'\n');
    // A string without a newline is used whole; for example, "A\nB" gives the tip "B".
    const std::wstring tip = newline == std::wstring::npos ? *text : text->substr(newline + 1);
    // Copies at most the buffer size minus one and then terminates explicitly, so a long tip is
    // truncated to fit szText.
    std::wcsncpy(info->szText, tip.c_str(), std::size(info->szText) - 1);
    info->szText[std::size(info->szText) - 1] = L'\0';
    info->lpszText = info->szText;
    *result = 0;
    return TRUE;
}

bool CLightingOptionsDlg::isControlEnabled(UINT id) const
{
    // The groups are tested in order, and the first match decides. For example, 1193 matches none
    // of the earlier tests and is governed by the shadows bit. An id in no group is always
    // enabled.
    const IllumMode bits = illumMode();
    const auto in = [id](UINT first, UINT last) { return id >= first && id <= last; };
    if (in(1166, 1173) || in(1119, 1121) || id == IDC_SPOT_LIGHT)
        return bits.any();
    // This reads m_spotLight, the box as last exchanged, not the light source itself.
    if (id == 1195 || id == 1196 || id == IDC_DISTANCE_READOUT)
        return bits.any() && m_spotLight != 0;
    if (id == 1192 || id == 1193 || id == 1133)
        return bits.test(illumShadows);
    if (in(1174, 1191) || in(1122, 1124) || in(1128, 1132) || in(IDC_RESET_MATERIAL, IDC_SAVE_MATERIAL))
        return bits.test(illumSurface);
    return true;
}

void CLightingOptionsDlg::onUpdateControl(CCmdUI* cmdUI)
{
    cmdUI->Enable(isControlEnabled(cmdUI->m_nID));
}

void CLightingOptionsDlg::onUpdateReadout(CCmdUI* cmdUI)
{
    const auto found = std::find_if(sliderIds.begin(), sliderIds.end(),
                                    [cmdUI](const SliderIds& ids) { return ids.readout == cmdUI->m_nID; });
    // Ids in the readout range that have no slider row are left unchanged.
    if (found == sliderIds.end())
        return;
    cmdUI->Enable(isControlEnabled(cmdUI->m_nID));
    // The distance readout shows the light's actual distance to one decimal place, not a
    // percentage; 3.5 is shown as " 3.5".
    if (cmdUI->m_nID == IDC_DISTANCE_READOUT) {
        CString text;
        text.Format(L"%4.1f", static_cast<double>(lightSource().getDistance()));
        cmdUI->SetText(text);
        return;
    }
    // The readout's row index is the index of its slider.
    cmdUI->SetText(percentText(m_sliders[static_cast<std::size_t>(found - sliderIds.begin())].GetPos()));
}

// The toolbar's buttons take the main window's states of the same commands.
void CLightingOptionsDlg::onUpdateToolBar(CCmdUI*)
{
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(appServices().getMainWindow()));
    // The main frame is passed as the command target, so each button takes the enabled and checked
    // state the main window gives the same command.
    if (frame && m_toolBar.GetSafeHwnd())
        m_toolBar.OnUpdateCmdUI(frame, FALSE);
}
