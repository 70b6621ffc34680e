// The light: its placement, its moves, its registry values and archive
// versions, the glyph it draws in light mode, its place in the scene, and
// the lit programs' answers where a direction is missing.

#include "AppConstants.h"
#include "ChannelFixtures.h"
#include "FakeAppServices.h"
#include "GlLightSource.h"
#include "GlScene.h"
#include "GlTest.h"
#include "GlslSetup.h"
#include "InteractionMode.h"
#include "RegistryStore.h"
#include "TestSupport.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

using T = ShaderProgramType;

// Tests the light source on its own, then as part of a scene and through a lit shader program. The
// standalone tests build GlLightSource values and check placement, distance clamping, dragging,
// interpolation, and registry and XML archive round trips. The glyph fixture draws the light of a
// fake application's scene under a fixed orthographic view and counts red pixels for each
// interaction mode. The scene test follows the pointers that the light and its lighting settings
// keep to their scene, through copies, lighting contexts and interpolation. The last test draws a
// full-screen quad with an emission program into a float target. kInvSqrt3 is each component of
// the unit diagonal (1, 1, 1) / √3, about 0.577.
const float kInvSqrt3 = 1.0f / std::sqrt(3.0f);

// A tolerance of 0 demands exact equality.
void expectNear(const CglXYZ<float>& p, float x, float y, float z, float tolerance)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

// Converts a Vector to the point type the expectations take.
CglXYZ<float> toPoint(const Vector& v) { return CglXYZ<float>(v.getX(), v.getY(), v.getZ()); }

TEST(GlLightSource, ANewLightShinesFromTheDiagonal)
{
    GlLightSource light;
    EXPECT_FALSE(light.isSpotLight());
    EXPECT_EQ(light.getDistance(), 4.0f);
    EXPECT_TRUE(light.isVisible());
    EXPECT_FALSE(light.isPickable());
    expectNear(toPoint(light.getDirection()), kInvSqrt3, kInvSqrt3, kInvSqrt3, 1e-6f);
    // A directional light sits 1000 units along its direction, so each coordinate is about 577.35;
    // the looser tolerance allows for the float scaling.
    expectNear(light.getPosition(), 1000 * kInvSqrt3, 1000 * kInvSqrt3, 1000 * kInvSqrt3, 1e-3f);

    light.setSpotLight(true);
    light.setDistance(10);
    const Vector d = light.getDirection();
    // A spot light sits at distance times direction, here 10 units out.
    expectNear(light.getPosition(), 10 * d.getX(), 10 * d.getY(), 10 * d.getZ(), 1e-6f);

    // Reset turns it back but keeps it hidden.
    light.getBallController().setQuaternion(UnitQuaternion(1.0f, Vector(1, 0, 0)));
    light.setVisible(false);
    // Reset restores the spot flag, distance and rotation, but not visibility.
    light.reset();
    EXPECT_FALSE(light.isSpotLight());
    EXPECT_EQ(light.getDistance(), 4.0f);
    EXPECT_FALSE(light.isVisible());
    expectNear(toPoint(light.getDirection()), kInvSqrt3, kInvSqrt3, kInvSqrt3, 1e-6f);
}

TEST(GlLightSource, DistancesStayInRange)
{
    const struct {
        float set;
        float expected;
    } cases[] = {{50, 32}, {1, 4}, {-3, 4}, {17.5f, 17.5f}, {std::numeric_limits<float>::quiet_NaN(), 4},
                 {std::numeric_limits<float>::infinity(), 32}};
    GlLightSource light;
    for (const auto& c : cases) {
        light.setDistance(c.set);
        EXPECT_EQ(light.getDistance(), c.expected) << c.set;
    }
    float minimum = 0;
    float maximum = 0;
    // The range comes back through the two out parameters.
    GlLightSource::getDistanceRange(minimum, maximum);
    EXPECT_EQ(minimum, 4.0f);
    EXPECT_EQ(maximum, 32.0f);
}

TEST(GlLightSource, ADegenerateRotationStillGivesAUnitDirection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A zero quaternion, a NaN scalar part and a NaN axis component give no usable rotation; each
    // must still yield exactly +z, with a spot light at the default 4 units sitting at (0, 0, 4).
    for (const Quaternion& q : {Quaternion(0, Vector(0, 0, 0)), Quaternion(nan, Vector(0, 0, 0)),
                                Quaternion(0.5f, Vector(nan, 0, 0))}) {
        GlLightSource light;
        light.getBallController().setQuaternion(UnitQuaternion(Vector(q.v), q.s));
        light.setSpotLight(true);
        expectNear(toPoint(light.getDirection()), 0, 0, 1, 0);
        expectNear(light.getPosition(), 0, 0, 4, 0);
    }
}

TEST(GlLightSource, DistanceDragScalesWithTheHorizontalPosition)
{
    const struct {
        CPoint press;
        float start;
        CPoint to;
        float expected;
    } cases[] = {
        {{200, 50}, 8, {300, 0}, 12},   // the vertical position does not count
        {{200, 50}, 8, {0, 50}, 4},     // 0, clamped
        {{200, 50}, 8, {900, 50}, 16},  // beyond the client width counts as the width (400)
        {{200, 50}, 20, {-50, 50}, 4},
        {{0, 50}, 8, {300, 50}, 8},     // nothing to scale by: the distance stays
    };
    for (const auto& c : cases) {
        GlLightSource light;
        light.setSpotLight(true);
        light.setDistance(c.start);
        // The press x set here is the reference the drag scales by.
        light.startDistanceDrag(c.press);
        light.dragDistance(c.to, CSize(400, 300));
        light.endDistanceDrag();
        EXPECT_EQ(light.getDistance(), c.expected) << c.press.x << " -> " << c.to.x;
    }
}

TEST(GlLightSource, InterpolationMovesDistanceOnlyBetweenSpotLights)
{
    GlLightSource a;
    GlLightSource b;
    a.setSpotLight(true);
    b.setSpotLight(true);
    b.setDistance(32);
    GlLightSource c = a;
    // Halfway between 4 and 32 is 18.
    c.interpolate(b, 0.5f, false, nullptr, nullptr);
    EXPECT_EQ(c.getDistance(), 18.0f);

    GlLightSource directional;
    directional.setDistance(20);
    c = a;
    c.setDistance(10);
    // With a directional end point, the distance stays at 10 and the light stays a spot.
    c.interpolate(directional, 0.5f, false, nullptr, nullptr);
    EXPECT_EQ(c.getDistance(), 10.0f);
    EXPECT_TRUE(c.isSpotLight());

    // Rotation: halfway along the great arc, or kept when smooth and equal.
    b.getBallController().setQuaternion(UnitQuaternion(1.0f, Vector(0, 1, 0)));
    a.getBallController().setQuaternion(UnitQuaternion());
    c = a;
    c.interpolate(b, 0.5f, false, nullptr, nullptr);
    // The expected scalar part, cos(0.25), is that of half of b's turn away from identity.
    EXPECT_NEAR(c.getBallController().getQuaternion().s, std::cos(0.25f), 1e-6f);
    const UnitQuaternion q(0.3f, Vector(1, 0, 0));
    GlLightSource e1;
    e1.getBallController().setQuaternion(q);
    GlLightSource e2 = e1;
    // Smooth interpolation between two equal rotations, with a and b as neighbours, must return
    // the rotation exactly.
    e1.interpolate(e2, 0.5f, true, &a, &b);
    EXPECT_EQ(e1.getBallController().getQuaternion(), q);
}

TEST(GlLightSource, RefusesToBeTranslated)
{
    GlLightSource light;
    // The light has no translation; both entry points throw logic_error.
    EXPECT_THROW(light.startTranslate(CPoint(1, 1)), std::logic_error);
    EXPECT_THROW(light.translate(CPoint(1, 1), false), std::logic_error);
}

TEST(InteractionMode, NamesTheThreeModes)
{
    // Modes 0 to 2 have names; any other value throws runtime_error.
    EXPECT_EQ(interactionModeToString(0), L"Camera");
    EXPECT_EQ(interactionModeToString(1), L"Object");
    EXPECT_EQ(interactionModeToString(2), L"Light");
    EXPECT_THROW(interactionModeToString(3), std::runtime_error);
    EXPECT_THROW(interactionModeToString(-1), std::runtime_error);
}

TEST(GlLightSource, SpotFrustumEnclosesTheVolumeOrFallsBackWhenInside)
{
    // Twice the radius away: the enclosing cone is 60 degrees wide.
    const GlLightSource::SpotFrustum far = GlLightSource::getSpotFrustum(2, 1);
    // With distance 2 and radius 1, the half-angle is asin(1 / 2) = 30°, giving 60°; near and far
    // are distance minus and plus the radius, 1 and 3.
    EXPECT_NEAR(far.fovy, 60.0f, 1e-3f);
    EXPECT_NEAR(far.zNear, 1.0f, 1e-6f);
    EXPECT_NEAR(far.zFar, 3.0f, 1e-6f);
    // On, inside or at the centre of the sphere, and a sphere without size.
    const float cases[][2] = {{1, 1}, {0.5f, 1}, {0, 1}, {1.01f, 1}, {4, 0}, {-3, 1}};
    for (const auto& c : cases) {
        const GlLightSource::SpotFrustum f = GlLightSource::getSpotFrustum(c[0], c[1]);
        SCOPED_TRACE(testing::Message() << c[0] << ", " << c[1]);
        EXPECT_TRUE(std::isfinite(f.fovy) && f.fovy > 0 && f.fovy < 180);
        EXPECT_TRUE(std::isfinite(f.zNear) && f.zNear > 0);
        EXPECT_TRUE(std::isfinite(f.zFar) && f.zFar > f.zNear);
    }
}

TEST(GlLightSource, RegistryValues)
{
    dravo::test::FreshRegistry registry;
    const wchar_t* app = AppConstants::applicationKey;
    GlLightSource light;
    light.setSpotLight(true);
    light.setDistance(12.5f);
    light.saveSettings();
    // Saving, then restarting the registry, then loading into a new light must give back the spot
    // flag and distance.
    registry.restart();
    GlLightSource loaded;
    loaded.loadSettings();
    EXPECT_TRUE(loaded.isSpotLight());
    EXPECT_EQ(loaded.getDistance(), 12.5f);
    // The spot flag is stored as the integer 1.
    EXPECT_EQ(readRegistryInt(app, L"Lighting", L"IsSpotLight", -1), 1);

    // Any nonzero flag reads as a spot light; the distance string 2 reads back as 4, the minimum.
    writeRegistryInt(app, L"Lighting", L"IsSpotLight", 7);
    writeRegistryString(app, L"Lighting", L"Distance", L"2");
    loaded.loadSettings();
    EXPECT_TRUE(loaded.isSpotLight());
    EXPECT_EQ(loaded.getDistance(), 4.0f);
    writeRegistryInt(app, L"Lighting", L"IsSpotLight", 0);
    // An unreadable distance gives 4 rather than keeping the 20 set just before loading.
    writeRegistryString(app, L"Lighting", L"Distance", L"far");
    loaded.setDistance(20);
    loaded.loadSettings();
    EXPECT_FALSE(loaded.isSpotLight());
    EXPECT_EQ(loaded.getDistance(), 4.0f);
}

// A light of archive library version 16, of class version 0 (no own
// elements) or 1.
std::string lightArchive(int version, const char* ownElements)
{
    // The class version goes into the lightSource element. The GlObject part is fixed: hidden,
    // with scalar 0.6 and vector (0, 0.8, 0), a unit quaternion since 0.36 + 0.64 = 1. The light's
    // own elements follow that part.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<!DOCTYPE boost_serialization>
<boost_serialization signature="serialization::archive" version="16">
<lightSource class_id="0" tracking_level="0" version=")") +
           std::to_string(version) + R"(">
	<GlObject class_id="1" tracking_level="0" version="0">
		<isVisible>0</isVisible>
		<isPickable>0</isPickable>
		<isActive>1</isActive>
		<ballController class_id="2" tracking_level="0" version="0">
			<quaternion class_id="3" tracking_level="0" version="0">
				<Quaternion class_id="4" tracking_level="0" version="0">
					<s>0.6</s>
					<v class_id="5" tracking_level="0" version="0">
						<vec><count>3</count><item>0</item><item>0.8</item><item>0</item></vec>
					</v>
				</Quaternion>
			</quaternion>
		</ballController>
		<translation class_id="6" tracking_level="0" version="0"><x>0</x><y>0</y><z>0</z></translation>
	</GlObject>
)" + ownElements + R"(</lightSource>
</boost_serialization>
)";
}

TEST(GlLightSource, ArchivesOfBothVersionsLoadAndClampTheDistance)
{
    const struct {
        int version;
        const char* own;
        bool spot;
        float distance;
    } cases[] = {
        {0, "", false, 4},
        {1, "<isSpotLight>1</isSpotLight><distance>50</distance>\n", true, 32},
        {1, "<isSpotLight>1</isSpotLight><distance>1</distance>\n", true, 4},
        {1, "<isSpotLight>0</isSpotLight><distance>9.5</distance>\n", false, 9.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        std::istringstream stream(lightArchive(c.version, c.own));
        boost::archive::xml_iarchive in(stream);
        GlLightSource light;
        // The light starts with the opposite spot flag and distance 20, so every expected value
        // must come from loading.
        light.setSpotLight(!c.spot);
        light.setDistance(20);
        in >> boost::serialization::make_nvp("lightSource", light);
        EXPECT_EQ(light.isSpotLight(), c.spot);
        EXPECT_EQ(light.getDistance(), c.distance);
        EXPECT_FALSE(light.isVisible());
        EXPECT_EQ(light.getBallController().getQuaternion(), UnitQuaternion(Vector(0, 0.8f, 0), 0.6f));
        // Loading leaves no part selected.
        EXPECT_EQ(light.getSelectedPart(), -1);
    }

    // Saved, the light writes version 1 with its base part first.
    GlLightSource light;
    light.setSpotLight(true);
    light.setDistance(7);
    std::ostringstream out;
    {
        // The archive lives in its own block, so its destructor writes the closing tags before the
        // text is taken.
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp("lightSource", light);
    }
    const std::string text = out.str();
    EXPECT_NE(text.find(R"(<lightSource class_id="0" tracking_level="0" version="1">)"), std::string::npos);
    // Written order: base part, then spot flag, then distance.
    EXPECT_LT(text.find("<GlObject"), text.find("<isSpotLight>1</isSpotLight>"));
    EXPECT_LT(text.find("<isSpotLight>"), text.find("<distance>7</distance>"));
}

class LightGlyphTest : public dravo::test::GlTest {
protected:
    // The red pixels of one drawing of the scene's light, seen along -z.
    int drawnPixels(int interactionMode)
    {
        // The interaction mode decides whether the glyph is drawn.
        app.interactionMode = interactionMode;
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // A box six units across, with depth -10 to 10, and an identity model-view.
        glOrtho(-3, 3, -3, 3, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        app.scene.getLightSource().render();
        std::array<GLubyte, kWidth * kHeight * 4> pixels{};
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int red = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            red += pixels[i] > 200 && pixels[i + 1] < 50 && pixels[i + 2] < 50;
        return red;
    }

    dravo::test::FakeAppServices app;
};

TEST_F(LightGlyphTest, IsDrawnInLightModeOnlyAndRestoresTheState)
{
    // A red light colour makes the glyph the only red in the picture.
    app.scene.getLightingSettings().setLightColor(CglRGB<float>(1, 0, 0));
    // Modes 0 and 1 draw nothing; mode 2 draws the glyph.
    EXPECT_EQ(drawnPixels(0), 0);
    EXPECT_EQ(drawnPixels(1), 0);
    EXPECT_GT(drawnPixels(2), 10);
    // A spot light at the far distance of 32 still draws the glyph.
    app.scene.getLightSource().setSpotLight(true);
    app.scene.getLightSource().setDistance(32);
    EXPECT_GT(drawnPixels(2), 10);

    // After drawing, polygon offset is off with factor 0, the current colour is white, the
    // model-view is identity again and no GL error is left.
    GLfloat factor = -1;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    EXPECT_EQ(factor, 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    GLfloat modelView[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_EQ(modelView[12], 0.0f);
    EXPECT_EQ(modelView[0], 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(SceneLighting, TheLightIsAnObjectOfItsSceneAndCopiesFollowTheirScene)
{
    dravo::test::FakeAppServices app;
    GlScene& scene = app.scene;
    // The light follows the background box.
    ASSERT_GE(scene.getObjects().size(), 2u);
    EXPECT_EQ(scene.getObjects()[1], &scene.getLightSource());
    EXPECT_EQ(scene.getLightSource().getScene(), &scene);
    EXPECT_EQ(scene.getLightingSettings().getScene(), &scene);

    scene.getLightSource().setSpotLight(true);
    scene.getLightingSettings().setShadowIntensity(0.5f);
    // The copy's light and lighting settings point to the copy, and the spot flag comes along.
    const GlScene copy(scene);
    EXPECT_EQ(copy.getLightSource().getScene(), &copy);
    EXPECT_EQ(copy.getLightingSettings().getScene(), &copy);
    EXPECT_TRUE(copy.getLightSource().isSpotLight());

    IllumMode mode;
    mode.set(illumSurface);
    scene.getVolume().setIllumMode(mode);
    // The context holds a light and settings attached to no scene, and it carries the illumination
    // mode and shadow intensity.
    const LightingContext context = scene.getLightingContext();
    EXPECT_EQ(context.illumMode, mode);
    EXPECT_EQ(context.lightSource.getScene(), nullptr);
    EXPECT_EQ(context.lightingSettings.getScene(), nullptr);
    EXPECT_EQ(context.lightingSettings.getShadowIntensity(), 0.5f);

    GlScene other(0);
    // Applying the context to another scene attaches the carried light and settings to that scene.
    other.setLightingContext(context);
    EXPECT_EQ(other.getVolume().getIllumMode(), mode);
    EXPECT_TRUE(other.getLightSource().isSpotLight());
    EXPECT_EQ(other.getLightSource().getScene(), &other);
    EXPECT_EQ(other.getLightingSettings().getScene(), &other);

    // Key-frame interpolation carries the lighting along.
    GlScene key(0);
    key.getLightingSettings().setShadowIntensity(0.0f);
    // Halfway from 0.5 to 0, the shadow intensity is 0.25.
    other.interpolate(key, 0.5f, true, nullptr, nullptr);
    EXPECT_EQ(other.getLightingSettings().getShadowIntensity(), 0.25f);
}

using LitProgramTest = dravo::test::GlTest;

// A flat volume has no gradient; the lit program must still give numbers.
TEST_F(LitProgramTest, GivesNumbersWhereTheDataIsFlat)
{
    GlslSetup setup;
    // A build failure records a failure with its code.
    setup.setBuildFailureHandler([](int code) { FAIL() << "build failed: " << code; });
    const VolChannelMngr mngr = dravo::test::makeChannels({{1, {0}}});
    GLuint textures[2];
    glGenTextures(2, textures);
    // Every voxel is 200 in every channel, so the data has no gradient anywhere.
    const std::vector<GLubyte> voxels(4 * 4 * 4 * 4, 200);
    glBindTexture(GL_TEXTURE_3D, textures[0]);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 4, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, voxels.data());
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A table of 255 everywhere maps every value to full, opaque white.
    const std::vector<GLubyte> table(256 * 4, 255);
    glBindTexture(GL_TEXTURE_1D_ARRAY, textures[1]);
    glTexImage2D(GL_TEXTURE_1D_ARRAY, 0, GL_RGBA, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, table.data());
    glTexParameteri(GL_TEXTURE_1D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const VolTexTable volTexs{{{5, textures[0]}}};

    // Floats, so that a NaN reaches the read-back as it is.
    GLuint target = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    // Sized like the window, so the read-back below covers the whole target.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kWidth, kHeight, 0, GL_RGBA, GL_FLOAT, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    LightingSettings lighting;
    setup.buildProgram(T::em_abs_bp, mngr, volTexs, ShaderOptions{});
    setup.setProgramType(T::em_abs_bp);
    setup.useProgram();
    CallbackList unbind = setup.bindActiveVolumeTextures(mngr, volTexs);
    appendCallbacks(unbind, setup.bindTransFunctTextures(mngr, {0, textures[1]}, {1, 0}));
    // Column-major, with only the translation column set, so every position maps to the texture's
    // centre (0.5, 0.5, 0.5).
    const std::array<float, 16> toCentre{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1};
    setup.setVolTexMat(0, toCentre);
    setup.setTexJacobMat(std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1});
    // The eye sits on the drawn plane: no view direction at its centre either.
    setup.setEyePos(CglXYZ<float>(0, 0, 0));
    // The light sits straight up the +z axis.
    setup.setLightPos(CglXYZ<float>(0, 0, 5));
    setup.setLightingParams(lighting.getShaderLightingParams());
    GLfloat ambient = -1;
    glGetUniformfv(setup.getProgram(T::em_abs_bp), glGetUniformLocation(setup.getProgram(T::em_abs_bp), "kAmbient"),
                   &ambient);
    // Default lighting settings give the ambient uniform 0.02.
    EXPECT_FLOAT_EQ(ambient, 0.02f);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // The quad spans -1 to 1 on both axes.
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    setup.unuseProgram();
    // Runs the unbind callbacks collected from both bind calls.
    runCallbacks(unbind, false);

    std::vector<float> pixels(kWidth * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_FLOAT, pixels.data());
    int notNumbers = 0;
    for (const float v : pixels)
        notNumbers += !std::isfinite(v);
    EXPECT_EQ(notNumbers, 0);
    // Emission plus the ambient term of an unlit normal.
    EXPECT_NEAR(pixels[(kHeight / 2 * kWidth + kWidth / 2) * 4], 1.0f + 0.02f, 1e-3f);

    // The framebuffer is unbound before deletion, then textures and programs are released; no GL
    // error may remain.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    glDeleteTextures(2, textures);
    setup.destroyAllPrograms();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
