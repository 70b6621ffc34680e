// The view background record in the running program: what its changes do
// to the scene's box, camera and volume, and what start-up applies.

#include "AppConstants.h"
#include "CViewOptionsDlg.h"
#include "GlBckgrndBox.h"
#include "GlScene.h"
#include "ImageUtils.h"
#include "MessageBoxCapture.h"
#include "RegistryStore.h"
#include "RunningApp.h"
#include "ViewBackgroundScene.h"
#include "ViewBackgroundSettings.h"
// After the program's headers, whose names Qt's keywords would replace.
#include "GlWindowTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float kSqrt3 = 1.7320508f;

float length(const CglXYZ<float>& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

int nrFacesLoaded()
{
    int n = 0;
    for (int face = 0; face < GlBckgrndBox::nrFaces; ++face)
        n += GlBckgrndBox::getFaceTexture(face) != 0 ? 1 : 0;
    return n;
}

class ViewBackgroundTest : public dravo::test::RunningApp {
protected:
    void TearDown() override { stopApp(); }

    void startWithStoredType(int type)
    {
        startApp([type] { writeRegistryInt(AppConstants::applicationKey, L"View", L"BckgrndType", type); });
    }

    ViewBackgroundSettings& background() { return m_app->getViewBackgroundSettings(); }
    GlView& camera() { return m_app->getScene().getView(); }
    GlVolume& volume() { return m_app->getScene().getVolume(); }
    bool boxShown() { return m_app->getScene().getBckgrndBox().isVisible(); }
};

// The colour fill needs no box: hidden, it neither draws nor renders the
// volume's shadow onto itself.
TEST_F(ViewBackgroundTest, AStoredColourFillStartsWithTheBoxHidden)
{
    ASSERT_NO_FATAL_FAILURE(startWithStoredType(ViewBackgroundSettings::colorFill));
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(nrFacesLoaded(), GlBckgrndBox::nrFaces);
}

// The camera looks along -z at the front face, whose compiled-in image
// fills the middle of the view.
TEST_F(ViewBackgroundTest, AStoredImageCubeIsDrawnWithItsFaceImagesFromTheStart)
{
    ASSERT_NO_FATAL_FAILURE(startWithStoredType(ViewBackgroundSettings::imageCube));
    EXPECT_TRUE(boxShown());
    ASSERT_EQ(nrFacesLoaded(), GlBckgrndBox::nrFaces);

    m_frame->redrawView();
    CRect client;
    m_view->GetClientRect(&client);
    const std::uint32_t shown = dravo::test::clientPixel(m_view->m_hWnd, client.Width() / 2, client.Height() / 2);
    int id = GlBckgrndBox::faceResources[5];
    ImagePixels* image = loadBitmapResourcePixels(id);
    ASSERT_NE(image, nullptr);
    // Bottom-up BGR rows; the middle of the image.
    const unsigned char* p = image->pixels + (image->height / 2) * image->width * 3 + image->width / 2 * 3;
    const std::array<int, 3> expected{p[2], p[1], p[0]};
    std::free(image->pixels);
    std::free(image);
    const std::array<int, 3> got{static_cast<int>((shown >> 16) & 0xFF), static_cast<int>((shown >> 8) & 0xFF),
                                 static_cast<int>(shown & 0xFF)};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], expected[i], 12) << i;
}

// A stored image cube whose name loads nothing (the program closed while it
// reported that name, say) would show the cube's faces bare. The start
// falls back to the colour fill as the failed name did: the record keeps
// the name, the view options show the colour fill with the field empty, and
// no box holds up the start; the next start stays with the colour fill.
TEST_F(ViewBackgroundTest, AStoredImageCubeWhoseImagesDoNotLoadStartsWithTheColourFill)
{
    platform::MessageBoxCapture boxes;
    const COLORREF fill = RGB(20, 40, 60);
    ASSERT_NO_FATAL_FAILURE(startApp([fill] {
        writeRegistryInt(AppConstants::applicationKey, L"View", L"BckgrndType", ViewBackgroundSettings::imageCube);
        writeRegistryInt(AppConstants::applicationKey, L"View", L"BckgrndColor", static_cast<int>(fill));
        writeRegistryString(AppConstants::applicationKey, L"View", L"CubeImagesBaseFilename", L"no-such-faces-");
    }));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the start on the stored image cube" : "the next start");
        pump();
        EXPECT_EQ(background().getBckgrndType(), ViewBackgroundSettings::colorFill);
        EXPECT_EQ(background().getCubeImagesBaseFilename(), L"no-such-faces-");
        EXPECT_FALSE(boxShown());
        CViewOptionsDlg& options = m_frame->getViewOptionsBar().getDlg();
        EXPECT_EQ(::IsDlgButtonChecked(options.m_hWnd, 1036), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(::IsDlgButtonChecked(options.m_hWnd, 1038), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(options.m_hWnd, 1039)));
        if (start == 0) {
            CString field;
            options.GetDlgItemText(1039, field);
            EXPECT_EQ(field.GetStdString(), L"");
        }
        EXPECT_TRUE(boxes.shown().empty());

        m_frame->redrawView();
        CRect client;
        m_view->GetClientRect(&client);
        for (const CPoint at : {CPoint(2, 2), CPoint(client.Width() - 3, 2), client.CenterPoint()})
            EXPECT_EQ(dravo::test::clientPixel(m_view->m_hWnd, at.x, at.y), 0x14283Cu) << at.x << "," << at.y;
        if (start == 0) {
            ASSERT_NO_FATAL_FAILURE(restartApp());
        }
    }
}

TEST_F(ViewBackgroundTest, LoadingTheCubeImagesSaysWhetherAllSixLoaded)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    background().setCubeImagesBaseFilename(L"missing_");
    EXPECT_FALSE(background().loadCubeImages());
    EXPECT_EQ(nrFacesLoaded(), 0);
    background().setCubeImagesBaseFilename(L"");
    EXPECT_TRUE(background().loadCubeImages());
    EXPECT_EQ(nrFacesLoaded(), GlBckgrndBox::nrFaces);
}

// A cube shows the box and pulls the camera and the volume inside its walls
// (less a margin); the colour fill hides the box; an unknown type leaves it.
TEST_F(ViewBackgroundTest, TheTypeShowsOrHidesTheBoxAndKeepsCameraAndVolumeInside)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    background().setCubeImagesBaseFilename(L"marble_");
    camera().translateBy({-100, 100, -100});
    volume().setTranslation({0, 0, 10});

    background().setBckgrndType(ViewBackgroundSettings::colorCube);
    EXPECT_TRUE(boxShown());
    const CglXYZ<float> eye = camera().getEyePosition();
    EXPECT_NEAR(eye.x, -7.999f, 1e-5f);
    EXPECT_NEAR(eye.y, 7.999f, 1e-5f);
    EXPECT_NEAR(eye.z, -7.899f, 1e-5f);
    EXPECT_NEAR(volume().getTranslation().z, 8.0f - kSqrt3, 1e-5f);
    camera().translateBy({100, -100, 100});
    EXPECT_NEAR(camera().getEyePosition().x, 7.999f, 1e-5f);
    EXPECT_NEAR(camera().getEyePosition().z, 7.899f, 1e-5f);

    background().setBckgrndType(7);
    EXPECT_TRUE(boxShown());
    background().setBckgrndType(ViewBackgroundSettings::colorFill);
    EXPECT_FALSE(boxShown());
    background().setBckgrndType(7);
    EXPECT_FALSE(boxShown());
    // Hiding the cube keeps what describes it.
    EXPECT_EQ(background().getCubeImagesBaseFilename(), L"marble_");
    EXPECT_EQ(background().getCubeSize(), 16.0f);
}

// The eye's distance is a quarter of the cube size: the camera moves by a
// quarter of the change the other way, and the eye stays where it was.
TEST_F(ViewBackgroundTest, ACubeSizeChangeMovesTheCameraAndKeepsTheEyeWhereItWas)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    background().setBckgrndType(ViewBackgroundSettings::colorCube);
    ASSERT_EQ(camera().getTranslation(), CglXYZ<float>());
    const CglXYZ<float> eye = camera().getEyePosition();

    background().setCubeSize(24.0f);
    EXPECT_EQ(camera().getTranslation(), CglXYZ<float>(0, 0, -2));
    EXPECT_FLOAT_EQ(camera().getEyePosition().z, eye.z);
    background().setCubeSize(24.0f);
    EXPECT_EQ(camera().getTranslation(), CglXYZ<float>(0, 0, -2));

    // Shrinking pulls the volume into the smaller cube.
    volume().setTranslation({0, 6, 0});
    background().setCubeSize(8.0f);
    EXPECT_NEAR(length(volume().getTranslation()), 4.0f - kSqrt3, 1e-5f);
    const CglXYZ<float> inside = camera().getEyePosition();
    EXPECT_LE(std::abs(inside.z), 4.0f);
}

TEST_F(ViewBackgroundTest, TheViewAngleIsTheCamerasUntilExit)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    camera().setFovAngle(42.5f);
    EXPECT_EQ(background().getViewAngle(), 42.5f);
    background().setViewAngle(60.0f);
    EXPECT_EQ(camera().getFovAngle(), 60.0f);

    stopApp();
    EXPECT_EQ(ViewBackgroundScene::installed(), nullptr);
}

} // namespace
