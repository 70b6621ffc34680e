#include "CVolRenderApp.h"

#include "AppConstants.h"
#include "GlScene.h"
#include "GlslSetup.h"
#include "MessageBoxCapture.h"
#include "Module.h"
#include "RegistryStore.h"
#include "RenderContext.h"
#include "RunningApp.h"
#include "SettingsRegistry.h"
#include "TestSupport.h"
// Gives the process its Qt application.
#include "GlWindowTest.h"
#include "WindowApi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using dravo::test::FreshRegistry;

// Start-up on the offscreen platform: the main window with its view and
// OpenGL context, the scene's settings loaded after the scene exists; shut-
// down writes them back.
TEST(StartUp, ShowsTheMainWindowAndKeepsTheSceneSettings)
{
    FreshRegistry registry;
    writeRegistryString(AppConstants::applicationKey, L"View", L"FovAngle", L"42");
    writeRegistryInt(AppConstants::applicationKey, L"Labels", L"NrLabels", 1);
    writeRegistryString(AppConstants::applicationKey, L"Labels", L"String_0", L"kept");
    const std::int32_t place[2] = {100, 120};
    writeRegistryBinary(AppConstants::applicationKey, L"Labels", L"Position_0", place, 8);
    {
        CVolRenderApp app;
        // Help is HTML help from a file named after the program.
        EXPECT_EQ(app.m_eHelpType, afxHTMLHelp);
        EXPECT_EQ(std::wstring(app.m_pszHelpFilePath), platform::programPath() + L".CHM");
        app.setArguments({});
        ASSERT_TRUE(app.InitInstance());
        const HWND main = app.getMainWindow();
        ASSERT_TRUE(IsWindow(main));
        EXPECT_TRUE(IsWindowVisible(main));
        EXPECT_EQ(app.getScene().getView().getFovAngle(), 42.0f);
        EXPECT_EQ(app.getVolChannelMngr().getNrSets(), 0);
        ASSERT_EQ(GlLabels::getStrings(), std::vector<std::wstring>{L"kept"});
        EXPECT_FALSE(GlLabels::isVisible(0));
        EXPECT_EQ(GlLabels::getPosition(0), CPoint(100, 120)) << "kept inside the view at its size";

        app.getScene().getView().setFovAngle(35.0f);
        GlLabels::addLabel(1, L"added");
        DestroyWindow(main);
        // The program's message loop ends on the quit that the frame posts
        // as it goes; so does the test's.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    EXPECT_EQ(readSettingsText(L"View", L"FovAngle", L""), L"35");
    EXPECT_EQ(readSettingsInt(L"Labels", L"NrLabels", 0), 2);
    EXPECT_EQ(readSettingsText(L"Labels", L"String_1", L""), L"added");
    while (GlLabels::getNrLabels() > 0)
        GlLabels::deleteLabel(0);
}

namespace {

class ShaderBuildFailure : public dravo::test::RunningApp {
protected:
    void TearDown() override { stopApp(); }
};

// The box shown before the program ends with exit code 2 opens with the
// program's own headline for a compile and for a link failure.
TEST_F(ShaderBuildFailure, TheBoxBeforeExitCode2OpensWithItsHeadline)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    auto& setup = dynamic_cast<GlslSetup&>(RenderContext::getInstance()->getShaderSetup());
    std::vector<int> exitCodes;
    setup.setBuildFailureHandler([&exitCodes](int exitCode) { exitCodes.push_back(exitCode); });
    const std::string vert = "#version 150 compatibility\nvoid main() { gl_Position = gl_Vertex; }\n";
    const std::string broken = "#version 150 compatibility\nvoid main() { gl_FragColor = undeclared; }\n";
    const std::string unresolved =
        "#version 150 compatibility\nvec4 missing();\nvoid main() { gl_FragColor = missing(); }\n";
    const struct {
        std::string frag;
        std::wstring head;
    } cases[] = {
        {broken, L"An error occurred during compilation of the GLSL shaders, forcing the application to exit."},
        {unresolved, L"An error occurred during linking of the GLSL shader programs, forcing the application to exit."},
    };
    for (const auto& c : cases) {
        platform::MessageBoxCapture boxes;
        EXPECT_THROW(setup.buildProgramFromSources(ShaderProgramType::tex_displ, vert, c.frag), std::runtime_error);
        const auto shown = boxes.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_THAT(shown[0].text, testing::StartsWith(c.head + L"\r\n\r\nDebug info:\r\n"));
    }
    EXPECT_EQ(exitCodes, (std::vector<int>{2, 2}));
    setup.setBuildFailureHandler({});
    setup.buildTexDisplProgram();
}

} // namespace
