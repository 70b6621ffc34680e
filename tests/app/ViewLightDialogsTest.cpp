// The view options bar and the lighting window in the running program: what
// their controls do to the scene and the background record, when their
// controls are enabled, and the lighting window's material and lighting
// files.

#include "CLightingOptionsDlg.h"
#include "DialogHelpers.h"
#include "CViewOptionsDlg.h"
#include "ColorDialog.h"
#include "CommandIds.h"
#include "GlBckgrndBox.h"
#include "GlScene.h"
#include "LightingFiles.h"
#include "MessageBoxCapture.h"
#include "PrivateMessages.h"
#include "RunningApp.h"
#include "TestSupport.h"
#include "ViewBackgroundSettings.h"
#include "XMessageBox.h"
#include "WindowApi.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using Dlg = CLightingOptionsDlg;

// Each test runs the whole program: SetUp starts it and handles the start-up messages, and
// TearDown stops it. Dialogs are reached through the frame. scene, lightingSettings and material
// are public so that the lambdas in the slider table can read them through the fixture.
class ViewLightDialogsTest : public dravo::test::RunningApp {
public:
    GlScene& scene() { return m_app->getScene(); }
    LightingSettings& lightingSettings() { return scene().getLightingSettings(); }
    LightingMaterialProperties& material() { return lightingSettings().getMaterialProperties(); }

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startApp());
        pump();
    }
    void TearDown() override
    {
        // The colour dialog handler and the two don't-ask-again flags belong to the class, not to
        // one program run. They are put back before the program stops; otherwise one test's
        // choices would carry into the next.
        platform::setColorDialogHandler({});
        Dlg::dontAskAgain(Dlg::materialFile) = false;
        Dlg::dontAskAgain(Dlg::lightingFile) = false;
        stopApp();
    }

    CViewOptionsDlg& viewOptions() { return m_frame->getViewOptionsBar().getDlg(); }
    Dlg& lighting() { return m_frame->getLightingOptionsDlg(); }
    ViewBackgroundSettings& background() { return m_app->getViewBackgroundSettings(); }

    void showLighting()
    {
        // The lighting command toggles the window, so it is sent only while the window is hidden.
        if (!lighting().IsWindowVisible())
            m_frame->SendMessage(WM_COMMAND, ID_LIGHTING_OPTIONS, 0);
        ASSERT_TRUE(lighting().IsWindowVisible());
    }

    // A slider moved to pos by the keyboard: the window hears of it at once.
    static void moveSlider(CWnd& dialog, UINT id, int pos)
    {
        // TBM_SETPOS with TRUE moves and redraws the thumb but notifies no one. The WM_HSCROLL
        // that a keyboard move would send therefore follows by hand, carrying the new position and
        // the slider's handle.
        const HWND slider = ::GetDlgItem(dialog.m_hWnd, static_cast<int>(id));
        ASSERT_NE(slider, nullptr) << id;
        ::SendMessageW(slider, TBM_SETPOS, TRUE, pos);
        dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(slider));
    }
    static int sliderPos(CWnd& dialog, UINT id)
    {
        // Reads the thumb position from the trackbar itself, not from anything the dialog stores.
        return static_cast<int>(::SendMessageW(::GetDlgItem(dialog.m_hWnd, static_cast<int>(id)), TBM_GETPOS, 0, 0));
    }
    static std::wstring text(CWnd& dialog, UINT id)
    {
        CString value;
        dialog.GetDlgItemText(static_cast<int>(id), value);
        return value.GetStdString();
    }
    static bool enabled(CWnd& dialog, UINT id)
    {
        return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, static_cast<int>(id))) != FALSE;
    }
    // Sends the WM_COMMAND a control sends its parent: the id and notification code in wParam, the
    // control's handle in lParam. Static controls such as the colour swatches pass STN_CLICKED.
    static void click(CWnd& dialog, UINT id, UINT code = BN_CLICKED)
    {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, static_cast<int>(id))));
    }
    static void chooseColours(COLORREF colour)
    {
        // Every later colour dialog returns at once as if OK were pressed with this colour chosen,
        // until TearDown clears the handler.
        platform::setColorDialogHandler([colour](CHOOSECOLORW& cc) {
            cc.rgbResult = colour;
            return TRUE;
        });
    }
};

TEST_F(ViewLightDialogsTest, TheAngleSliderSetsTheCameraAndFollowsIt)
{
    // One slider move reaches the camera, the field beside the slider and the status bar pane.
    // Each shows the whole degrees with a leading space and a degree sign.
    moveSlider(viewOptions(), 1071, 60);
    EXPECT_FLOAT_EQ(scene().getView().getFovAngle(), 60.0f);
    EXPECT_EQ(text(viewOptions(), 1062), L" 60\u00B0");
    EXPECT_EQ(std::wstring(m_frame->getStatusBar().GetPaneText(CMainFrame::paneViewAngle)), L" View angle:  60\u00B0");

    // The camera changed elsewhere: the slider shows its angle cut to an int.
    scene().getView().setFovAngle(42.9f);
    // The frame is told of the outside change. The slider then shows 42: the fraction of 42.9 is
    // dropped, not rounded.
    m_frame->SendMessage(UWM_VIEW_ANGLE_CHANGED, 0, 0);
    EXPECT_EQ(sliderPos(viewOptions(), 1071), 42);
    EXPECT_EQ(CViewOptionsDlg::viewAngleText(30), L" 30\u00B0");
}

TEST_F(ViewLightDialogsTest, BackgroundTypesShowTheBoxAndEnableTheirControls)
{
    // Each row holds the radio clicked, the background type it should set, whether the box shows,
    // and whether the background-colour, cube-colour, image and size controls are enabled. The
    // colour-fill row comes last, so the loop ends with the box hidden.
    struct Case {
        UINT radio;
        int type;
        bool boxShown;
        bool bckgrndColor, cubeColor, images, size;
    };
    const Case cases[] = {{1037, 1, true, false, true, false, true},
                          {1038, 2, true, false, false, true, true},
                          {1036, 0, false, true, false, false, false}};
    for (const Case& c : cases) {
        ::CheckRadioButton(viewOptions().m_hWnd, 1036, 1038, static_cast<int>(c.radio));
        // The radio's check is set first, as a user's click would set it, before the notification
        // reaches the dialog.
        click(viewOptions(), c.radio);
        EXPECT_EQ(background().getBckgrndType(), c.type);
        EXPECT_EQ(scene().getBckgrndBox().isVisible(), c.boxShown) << c.type;
        EXPECT_EQ(enabled(viewOptions(), 1127), c.bckgrndColor) << c.type;
        EXPECT_EQ(enabled(viewOptions(), 1128), c.cubeColor) << c.type;
        EXPECT_EQ(enabled(viewOptions(), 1039), c.images) << c.type;
        EXPECT_EQ(enabled(viewOptions(), 1044), c.images) << c.type;
        EXPECT_EQ(enabled(viewOptions(), 1042), c.size) << c.type;
        EXPECT_EQ(enabled(viewOptions(), 1026), c.size) << c.type;
    }
}

TEST_F(ViewLightDialogsTest, SwatchesTakeTheChosenColourAndCancelKeepsIt)
{
    chooseColours(RGB(10, 20, 30));
    click(viewOptions(), 1127, STN_CLICKED);
    EXPECT_EQ(background().getBckgrndColor(), RGB(10, 20, 30));
    click(viewOptions(), 1128, STN_CLICKED);
    EXPECT_EQ(background().getCubeColor(), RGB(10, 20, 30));

    // A handler that returns FALSE is a cancelled dialog, so the colour chosen earlier stays.
    platform::setColorDialogHandler([](CHOOSECOLORW&) { return FALSE; });
    click(viewOptions(), 1127, STN_CLICKED);
    EXPECT_EQ(background().getBckgrndColor(), RGB(10, 20, 30));
}

TEST_F(ViewLightDialogsTest, TheCubeSizeFieldClampsAndMovesTheCamera)
{
    struct Case {
        const wchar_t* typed;
        float size;
        const wchar_t* shown;
    };
    // Typed sizes are clamped to 6..32, and text not read as a number becomes 6; the field is
    // rewritten with the size kept. The rows run in order on one program, so only the first row
    // starts at 16 and goes to 24.
    const Case cases[] = {{L"24", 24.0f, L"24"}, {L"50", 32.0f, L"32"}, {L"4", 6.0f, L"6"}, {L"", 6.0f, L"6"},
                          {L"x1", 6.0f, L"6"}};
    for (const Case& c : cases) {
        const float zBefore = scene().getView().getTranslation().z;
        const float sizeBefore = background().getCubeSize();
        viewOptions().SetDlgItemText(1042, c.typed);
        viewOptions().applyCubeSize();
        EXPECT_FLOAT_EQ(background().getCubeSize(), c.size) << c.typed;
        EXPECT_EQ(text(viewOptions(), 1042), c.shown) << c.typed;
        // A change from 16 to 24 moves the camera by a quarter of the 8, the other way: z falls by
        // 2.
        if (sizeBefore == 16.0f && c.size == 24.0f) {
            EXPECT_FLOAT_EQ(scene().getView().getTranslation().z, zBefore - 2.0f);
        }
    }
}

// ... and say which image was not found, rather than only emptying the field.
TEST_F(ViewLightDialogsTest, CubeImagesThatDoNotLoadFallBackToTheColourFill)
{
    platform::MessageBoxCapture boxes;
    // applyCubeImagesName does what leaving the field does. The failed load empties the field and
    // selects the colour fill, but the record keeps the name.
    viewOptions().SetDlgItemText(1039, L"no-such-faces-");
    viewOptions().applyCubeImagesName();
    EXPECT_EQ(background().getBckgrndType(), ViewBackgroundSettings::colorFill);
    EXPECT_EQ(text(viewOptions(), 1039), L"");
    EXPECT_EQ(background().getCubeImagesBaseFilename(), L"no-such-faces-");
    EXPECT_FALSE(scene().getBckgrndBox().isVisible());
    // The message box is counted only after the waiting messages are handled.
    pump();
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The path is the program's folder, then the name as typed, then right.bmp.
    EXPECT_EQ(boxes.shown()[0].text, L"The image file " + m_app->getAppDir() +
                                         L"no-such-faces-right.bmp of the image cube was not found.");

    // The same name again changes nothing and says nothing more.
    viewOptions().SetDlgItemText(1039, L"no-such-faces-");
    viewOptions().applyCubeImagesName();
    pump();
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// The field is left as a user leaves it: the focus moves on (Tab, or a
// click on "Reload image"), or Enter applies it; the bar docked or
// floating. The failed load empties and disables the field while it loses
// the focus, and that must not count as a second, empty name: the colour
// fill stays chosen, the record keeps the name, the box names the image.
TEST_F(ViewLightDialogsTest, ANameLeftWithTheFocusFallsBackToTheColourFillAndSaysSo)
{
    struct Case {
        const char* how;
        bool floating;
        bool enter;
    };
    const Case cases[] = {{"focus to Reload image, docked", false, false},
                          {"Enter, docked", false, true},
                          {"focus to Reload image, floating", true, false}};
    CSizingControlBarCF& bar = m_frame->getViewOptionsBar();
    CViewOptionsDlg& dlg = viewOptions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The bar is made to float only for the last row, so the docked rows run first.
        if (c.floating && !bar.IsFloating()) {
            bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, -6));
            pump();
            ASSERT_TRUE(bar.IsFloating());
        }
        platform::MessageBoxCapture boxes;
        // Each row starts clean: no stored name, an empty field, the image cube chosen, and its
        // own capture of message boxes.
        background().setCubeImagesBaseFilename(L"");
        dlg.SetDlgItemText(1039, L"");
        ::CheckRadioButton(dlg.m_hWnd, 1036, 1038, 1038);
        click(dlg, 1038);
        ASSERT_EQ(background().getBckgrndType(), ViewBackgroundSettings::imageCube);
        ::SetFocus(::GetDlgItem(dlg.m_hWnd, 1039));
        dlg.SetDlgItemText(1039, L"mycube.png");
        if (c.enter)
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        else
            ::SetFocus(::GetDlgItem(dlg.m_hWnd, 1044));
        // Handles what the focus change or Enter set going, including the failed load and its
        // message.
        pump();

        EXPECT_EQ(background().getBckgrndType(), ViewBackgroundSettings::colorFill);
        EXPECT_FALSE(scene().getBckgrndBox().isVisible());
        EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, 1036), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, 1038), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(text(dlg, 1039), L"");
        EXPECT_FALSE(enabled(dlg, 1039));
        EXPECT_EQ(background().getCubeImagesBaseFilename(), L"mycube.png");
        // The keys go on to a control that takes them, not to a disabled
        // one.
        const HWND focus = ::GetFocus();
        // The field is disabled while it still holds the focus, so the focus must land on another
        // enabled child of the dialog.
        EXPECT_TRUE(::IsChild(dlg.m_hWnd, focus) && ::IsWindowEnabled(focus)) << ::GetDlgCtrlID(focus);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text,
                  L"The image file " + m_app->getAppDir() + L"mycube.pngright.bmp of the image cube was not found.");
    }
}

// The toolbar at the window's top covers nothing: the "Light color :"
// group's caption and every other control lie below it, and all of them
// inside the window.
TEST_F(ViewLightDialogsTest, TheLightingToolbarLeavesEveryControlWholeBelowIt)
{
    // Rectangles are compared in screen coordinates, so the client area is converted to match. A
    // child counts only if it is visible and is not the toolbar. It must miss the toolbar's
    // rectangle and lie wholly inside the client area, which holds when its intersection with the
    // client area equals its own rectangle.
    ASSERT_NO_FATAL_FAILURE(showLighting());
    CWnd* toolBar = lighting().GetDlgItem(AFX_IDW_TOOLBAR);
    ASSERT_NE(toolBar, nullptr);
    CRect bar;
    toolBar->GetWindowRect(&bar);
    CRect client;
    lighting().GetClientRect(&client);
    lighting().ClientToScreen(&client);
    int shown = 0;
    for (CWnd* child = lighting().GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (child == toolBar || !child->IsWindowVisible())
            continue;
        ++shown;
        CRect r;
        child->GetWindowRect(&r);
        CString name;
        child->GetWindowText(name);
        const std::wstring wide = name.GetStdString();
        // The id and caption name the control in failure messages.
        const std::string label = std::to_string(child->GetDlgCtrlID()) + " \"" + std::string(wide.begin(), wide.end()) + "\"";
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(&r, &bar)) << label << " lies under the toolbar";
        CRect inside;
        inside.IntersectRect(&r, &client);
        EXPECT_EQ(inside, r) << label << " is cut by the window's edge";
    }
    // More than 20 visible controls must have been checked, so an empty or hidden window cannot
    // pass.
    EXPECT_GT(shown, 20);
}

TEST_F(ViewLightDialogsTest, EachLightingSliderReachesTheScene)
{
    ASSERT_NO_FATAL_FAILURE(showLighting());
    struct Case {
        UINT slider;
        int pos;
        std::function<float(ViewLightDialogsTest&)> value;
        float expected;
    };
    // Positions run 0..255. Colours and material factors are position/255, so 51 gives 0.2 and 204
    // gives 0.8. Distance is 4 plus position/255 of 28, so 128 gives about 18.055, shown as 18.1.
    // Shininess 255 gives 128. Shadow 102 gives 0.4, shown as " 40%".
    const Case cases[] = {
        {1171, 255, [](auto& t) { return t.lightingSettings().getLightColor().r; }, 1.0f},
        {1172, 51, [](auto& t) { return t.lightingSettings().getLightColor().g; }, 0.2f},
        {1173, 0, [](auto& t) { return t.lightingSettings().getLightColor().b; }, 0.0f},
        {1196, 128, [](auto& t) { return t.scene().getLightSource().getDistance(); }, 4.0f + 128.0f / 255.0f * 28.0f},
        {1193, 102, [](auto& t) { return t.lightingSettings().getShadowIntensity(); }, 0.4f},
        {1179, 0, [](auto& t) { return t.material().getColor().r; }, 0.0f},
        {1180, 255, [](auto& t) { return t.material().getColor().g; }, 1.0f},
        {1181, 51, [](auto& t) { return t.material().getColor().b; }, 0.2f},
        {1185, 153, [](auto& t) { return t.material().getKEmission(); }, 0.6f},
        {1186, 51, [](auto& t) { return t.material().getKAmbient(); }, 0.2f},
        {1187, 204, [](auto& t) { return t.material().getKDiffuse(); }, 0.8f},
        {1190, 51, [](auto& t) { return t.material().getKSpecular(); }, 0.2f},
        {1191, 255, [](auto& t) { return t.material().getShininess(); }, 128.0f},
    };
    for (const Case& c : cases) {
        moveSlider(lighting(), c.slider, c.pos);
        EXPECT_NEAR(c.value(*this), c.expected, 1e-5f) << c.slider;
    }
    EXPECT_EQ(text(lighting(), 1134), L"18.1");
    EXPECT_EQ(text(lighting(), 1133), L" 40%");
}

TEST_F(ViewLightDialogsTest, ControlsFollowTheSceneAfterResetsAndLoads)
{
    ASSERT_NO_FATAL_FAILURE(showLighting());
    // After the reset, light colour 1, 0.5, 0 shows as positions 255, 128 and 0 (0.5 × 255 =
    // 127.5, rounded up), with the percentages beside them.
    lightingSettings().setLightColor(CglRGB<float>(1.0f, 0.5f, 0.0f));
    click(lighting(), 1080);  // Reset material
    EXPECT_EQ(sliderPos(lighting(), 1171), 255);
    EXPECT_EQ(sliderPos(lighting(), 1172), 128);
    EXPECT_EQ(sliderPos(lighting(), 1173), 0);
    EXPECT_EQ(text(lighting(), 1119), L"100%");
    EXPECT_EQ(text(lighting(), 1120), L" 50%");
    EXPECT_EQ(text(lighting(), 1121), L"  0%");
    EXPECT_EQ(sliderPos(lighting(), 1185), 255);
    EXPECT_EQ(sliderPos(lighting(), 1187), 128);
    EXPECT_EQ(sliderPos(lighting(), 1190), 64);
    EXPECT_EQ(sliderPos(lighting(), 1186), 5);
    EXPECT_EQ(sliderPos(lighting(), 1191), 129);
    // A light at the near end of its range puts the slider at 0.
    scene().getLightSource().setDistance(4.0f);
    m_frame->SendMessage(UWM_LIGHT_MOVED, 0, 0);
    EXPECT_EQ(sliderPos(lighting(), 1196), 0);
}

TEST_F(ViewLightDialogsTest, IlluminationBitsEnableTheirGroups)
{
    ASSERT_NO_FATAL_FAILURE(showLighting());
    struct Case {
        const char* bits;
        bool spot;
        bool light, distance, shadows, material;
    };
    // Each row sets the volume's illumination bits and the spot flag, refreshes the controls and
    // checks four control groups. With "000" all groups are disabled. "001" enables the light and
    // material groups, and the distance group only with the spot light. "010" enables light,
    // distance and shadows but not material.
    const Case cases[] = {{"000", true, false, false, false, false},
                          {"001", false, true, false, false, true},
                          {"001", true, true, true, false, true},
                          {"010", true, true, true, true, false}};
    for (const Case& c : cases) {
        scene().getVolume().setIllumMode(IllumMode(c.bits));
        scene().getLightSource().setSpotLight(c.spot);
        lighting().updateControls();
        for (UINT id : {1167u, 1171u, 1119u, 1212u})
            EXPECT_EQ(enabled(lighting(), id), c.light) << c.bits << " " << id;
        for (UINT id : {1196u, 1134u})
            EXPECT_EQ(enabled(lighting(), id), c.distance) << c.bits << " " << id;
        for (UINT id : {1193u, 1133u})
            EXPECT_EQ(enabled(lighting(), id), c.shadows) << c.bits << " " << id;
        for (UINT id : {1175u, 1185u, 1131u, 1080u, 1081u, 1082u})
            EXPECT_EQ(enabled(lighting(), id), c.material) << c.bits << " " << id;
    }
}

TEST_F(ViewLightDialogsTest, MaterialAndLightingFilesRoundTrip)
{
    ASSERT_NO_FATAL_FAILURE(showLighting());
    dravo::test::TempDir dir;
    // Saving sets the remembered lighting folder to the file's folder with a trailing separator.
    // Each load follows setDefaults, so the values read back come from the file, and the slider
    // shows the loaded diffuse factor through toPos.
    const std::wstring mp = (dir.path() / "bone.mp").wstring();
    const std::wstring ls = (dir.path() / "warm.ls").wstring();
    material().setColor(CglRGB<float>(0.2f, 0.4f, 0.6f));
    material().setKDiffuse(0.3f);
    lightingSettings().setLightColor(CglRGB<float>(0.9f, 0.8f, 0.7f));
    lightingSettings().setShadowIntensity(0.25f);
    ASSERT_TRUE(lighting().saveTo(Dlg::materialFile, mp));
    ASSERT_TRUE(lighting().saveTo(Dlg::lightingFile, ls));
    EXPECT_EQ(m_app->getUserSettings().getLightingDir(), (dir.path() / "").wstring());

    lightingSettings().setDefaults();
    ASSERT_TRUE(lighting().loadFrom(Dlg::materialFile, mp));
    EXPECT_FLOAT_EQ(material().getColor().b, 0.6f);
    EXPECT_FLOAT_EQ(material().getKDiffuse(), 0.3f);
    EXPECT_EQ(sliderPos(lighting(), 1187), Dlg::toPos(0.3f));

    lightingSettings().setDefaults();
    ASSERT_TRUE(lighting().loadFrom(Dlg::lightingFile, ls));
    EXPECT_FLOAT_EQ(lightingSettings().getShadowIntensity(), 0.25f);
    EXPECT_FLOAT_EQ(lightingSettings().getLightColor().r, 0.9f);
    EXPECT_FLOAT_EQ(material().getKDiffuse(), 0.3f);
    // The settings still point at this scene after the load.
    EXPECT_EQ(lightingSettings().getScene(), &scene());
}

// Damaged, cut or foreign files: the message names the path, and only the
// remembered folder changed.
TEST_F(ViewLightDialogsTest, BadFilesAreRefusedAndChangeNothingButTheFolder)
{
    ASSERT_NO_FATAL_FAILURE(showLighting());
    dravo::test::TempDir dir;
    // Good material and lighting files are written first, so that cut and swapped copies of real
    // bytes can be made.
    const std::filesystem::path good = dir / "good.mp";
    ASSERT_TRUE(saveMaterialPropertiesFile(good.wstring(), material()));
    const std::string whole = dravo::test::readFile(good);
    const std::string ls = [&] {
        LightingSettings s;
        const std::filesystem::path p = dir / "s.ls";
        saveLightingSettingsFile(p.wstring(), s);
        return dravo::test::readFile(p);
    }();
    struct Case {
        const char* name;
        Dlg::FileKind kind;
        std::string bytes;
    };
    // The rows are plain text, the first half of a good material file, a lighting file named .mp,
    // a material file named .ls, and an empty file.
    const Case cases[] = {{"plain.mp", Dlg::materialFile, "not an archive"},
                          {"cut.mp", Dlg::materialFile, whole.substr(0, whole.size() / 2)},
                          {"foreign.mp", Dlg::materialFile, ls},
                          {"foreign.ls", Dlg::lightingFile, whole},
                          {"empty.ls", Dlg::lightingFile, ""}};
    // These values differ from the files' contents, so a refused load must leave them as set here.
    material().setKDiffuse(0.7f);
    lightingSettings().setShadowIntensity(0.3f);
    for (const Case& c : cases) {
        // Each file gets its own folder, and the remembered folder is set elsewhere before each
        // load. The check afterwards therefore shows that even the failed load moved the folder to
        // this file's.
        std::filesystem::create_directory(dir / (std::string(c.name) + ".d"));
        const std::filesystem::path file = dir / (std::string(c.name) + ".d") / c.name;
        dravo::test::writeFile(file, c.bytes);
        m_app->getUserSettings().setLightingDir(L"/elsewhere/");
        platform::MessageBoxCapture boxes;
        EXPECT_FALSE(lighting().loadFrom(c.kind, file.wstring())) << c.name;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown()[0].text, L"An error was encountered during loading of " + file.wstring() + L".");
        EXPECT_EQ(boxes.shown()[0].caption,
                  c.kind == Dlg::materialFile ? L"Load Material Properties" : L"Load Lighting Settings");
        EXPECT_FLOAT_EQ(material().getKDiffuse(), 0.7f) << c.name;
        EXPECT_FLOAT_EQ(lightingSettings().getShadowIntensity(), 0.3f) << c.name;
        EXPECT_EQ(m_app->getUserSettings().getLightingDir(), file.parent_path().wstring() + L"/") << c.name;
    }
}

TEST_F(ViewLightDialogsTest, ASaveThatCannotWriteKeepsTheOldFileAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(showLighting());
    dravo::test::TempDir dir;
    platform::MessageBoxCapture boxes;
    // The folder "missing" is never made, so the save cannot create the file.
    const std::wstring path = (dir.path() / "missing" / "x.mp").wstring();
    EXPECT_FALSE(lighting().saveTo(Dlg::materialFile, path));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, L"An error was encountered during saving to " + path + L".");
    EXPECT_EQ(boxes.shown()[0].caption, L"Save Material Properties");
}

// Only a Yes with the box ticked stops later questions: a ticked No must not
// turn every later load into a silent Yes.
TEST(LightingLoadConfirmation, OnlyATickedYesStopsTheQuestion)
{
    struct Case {
        int answer;
        bool proceed;
        bool stopsAsking;
    };
    // Only IDYES with XMB_CHECK_DONT_SHOW sets the flag. A ticked IDNO refuses without setting it,
    // and XMB_NO_WINDOW counts as a refusal.
    const Case cases[] = {{IDYES, true, false},
                          {IDYES | XMB_CHECK_DONT_SHOW, true, true},
                          {IDNO, false, false},
                          {IDNO | XMB_CHECK_DONT_SHOW, false, false},
                          {XMB_NO_WINDOW, false, false}};
    for (const Case& c : cases) {
        bool flag = false;
        EXPECT_EQ(takeLoadAnswer(c.answer, flag), c.proceed) << c.answer;
        EXPECT_EQ(flag, c.stopsAsking) << c.answer;
    }
}

TEST_F(ViewLightDialogsTest, TheLightingCommandTogglesTheWindowAndHidingEndsLightInteraction)
{
    ASSERT_FALSE(lighting().IsWindowVisible());
    ASSERT_NO_FATAL_FAILURE(showLighting());
    // Interaction mode 2 is accepted with illumination "010". Hiding the lighting window puts the
    // mode back to 1.
    scene().getVolume().setIllumMode(IllumMode("010"));
    ASSERT_TRUE(m_app->setInteractionMode(2));
    m_frame->SendMessage(WM_COMMAND, ID_LIGHTING_OPTIONS, 0);
    EXPECT_FALSE(lighting().IsWindowVisible());
    EXPECT_EQ(m_app->getInteractionMode(), 1);
}

// A left click at a client point of a window as the window system delivers
// it: Qt's press and release, sent to the Qt widget under the point in the
// top-level window that shows it.
void qtClick(HWND hwnd, int x, int y)
{
    // Turns the client point into screen coordinates, then into an offset from the window's
    // top-left corner, as the window's own widget takes it. From there the point is mapped into
    // the top-level widget, hit-tested with childAt (falling back to the top-level itself) and
    // mapped into the target's coordinates. Press and release go straight to the target; the
    // release has no buttons left down.
    POINT screen{x, y};
    ::ClientToScreen(hwnd, &screen);
    RECT window;
    ::GetWindowRect(hwnd, &window);
    QWidget* own = platform::windowWidget(hwnd);
    ASSERT_NE(own, nullptr);
    QWidget* top = own->window();
    const QPoint inTop = own->mapTo(top, QPoint(screen.x - window.left, screen.y - window.top));
    QWidget* target = top->childAt(inTop);
    if (!target)
        target = top;
    const QPoint local = target->mapFrom(top, inTop);
    const QPoint global(screen.x, screen.y);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The render view's paints are let through without drawing: the channel
// below has no voxels to render.
WNDPROC viewProcedure = nullptr;

// Every message but WM_PAINT goes to the view's own procedure. A paint is answered with BeginPaint
// and EndPaint, which validate the region so that the paint is not sent again.
LRESULT paintNothing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return ::CallWindowProcW(viewProcedure, hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    ::BeginPaint(hwnd, &paint);
    ::EndPaint(hwnd, &paint);
    return 0;
}

// Clicks on the lighting window as a user makes them, with one channel
// loaded: the window was made before the main window came up, and still
// takes the clicks in front of it.
class LightingWindowClicksTest : public ViewLightDialogsTest {
protected:
    void SetUp() override
    {
        ViewLightDialogsTest::SetUp();
        // The view's procedure is replaced before the channel is added, so no paint of the view
        // tries to draw it. The old procedure is kept for paintNothing to call.
        viewProcedure = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(m_view->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&paintNothing)));
        // One 8-cubed channel named scan is added and selected.
        VolFileInfo file;
        file.fileName = L"scan";
        VolumeGeometryInfo geometry;
        geometry.originalDims = CglXYZ<std::int32_t>(8, 8, 8);
        geometry.dims = geometry.originalDims;
        m_app->getVolChannelMngr().addSet(VolChannelSet(VolChannel(file), geometry));
        m_app->getVolChannelMngr().select(0);
        ASSERT_NO_FATAL_FAILURE(showLighting());
        // The toolbar inside the lighting window, whose buttons the tests click.
        m_bar = ::GetDlgItem(lighting().m_hWnd, AFX_IDW_TOOLBAR);
        ASSERT_NE(m_bar, nullptr);
    }

    void clickButton(UINT command)
    {
        // The command id gives the button's index, and the index gives its rectangle in the
        // toolbar's client coordinates. The click lands in the middle, and pump then handles the
        // command it causes.
        const int index = static_cast<int>(::SendMessageW(m_bar, TB_COMMANDTOINDEX, command, 0));
        RECT r;
        ASSERT_TRUE(::SendMessageW(m_bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
        qtClick(m_bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        pump();
    }
    // Both read the button's state from the toolbar itself.
    bool checked(UINT command) { return ::SendMessageW(m_bar, TB_ISBUTTONCHECKED, command, 0) != 0; }
    bool buttonEnabled(UINT command) { return ::SendMessageW(m_bar, TB_ISBUTTONENABLED, command, 0) != 0; }

    HWND m_bar = nullptr;
};

TEST_F(LightingWindowClicksTest, ToolbarButtonsCarryOutTheMainWindowsCommandsAndShowTheirStates)
{
    // Moving the light stays disabled until a lighting mode is on. Surface lighting sets "001",
    // checks its button, and enables both moving the light and the material slider.
    EXPECT_FALSE(buttonEnabled(ID_MOVE_LIGHT));
    ASSERT_NO_FATAL_FAILURE(clickButton(ID_LIGHTING_SURFACE));
    EXPECT_EQ(m_app->getIllumMode(), IllumMode("001"));
    EXPECT_TRUE(checked(ID_LIGHTING_SURFACE));
    EXPECT_TRUE(buttonEnabled(ID_MOVE_LIGHT));
    EXPECT_TRUE(enabled(lighting(), 1187));

    // The move-light button toggles the interaction mode between 2 and 1, and its check with it.
    ASSERT_NO_FATAL_FAILURE(clickButton(ID_MOVE_LIGHT));
    EXPECT_EQ(m_app->getInteractionMode(), 2);
    EXPECT_TRUE(checked(ID_MOVE_LIGHT));
    ASSERT_NO_FATAL_FAILURE(clickButton(ID_MOVE_LIGHT));
    EXPECT_EQ(m_app->getInteractionMode(), 1);
    EXPECT_FALSE(checked(ID_MOVE_LIGHT));

    // Shadows add to surface lighting: "001" becomes "011".
    ASSERT_NO_FATAL_FAILURE(clickButton(ID_LIGHTING_SHADOWS));
    EXPECT_EQ(m_app->getIllumMode(), IllumMode("011"));
    EXPECT_TRUE(checked(ID_LIGHTING_SHADOWS));
}

// A click on a slider's track beside the thumb (the slider lies under its
// group box) moves it a page (a fifth of 0..255) towards the click, and the
// scene follows at once.
TEST_F(LightingWindowClicksTest, AClickOnASlidersTrackPagesItAndSetsTheScene)
{
    // Diffuse 0 puts the thumb at the left end, so a click a quarter of the way along lands to its
    // right.
    m_app->setIllumMode(IllumMode("001"));
    material().setKDiffuse(0.0f);
    lighting().updateControls();
    const HWND slider = ::GetDlgItem(lighting().m_hWnd, 1187);
    RECT r;
    ::GetClientRect(slider, &r);
    qtClick(slider, r.right / 4, r.bottom / 2);
    pump();
    // One page is 255/5 = 51, so the thumb goes from 0 to 51 and diffuse becomes 51/255 = 0.2,
    // shown as " 20%". The mouse is not left captured after the release.
    EXPECT_EQ(sliderPos(lighting(), 1187), 51);
    EXPECT_FLOAT_EQ(material().getKDiffuse(), 0.2f);
    EXPECT_EQ(text(lighting(), 1130), L" 20%");
    EXPECT_EQ(::GetCapture(), nullptr);
}

} // namespace
