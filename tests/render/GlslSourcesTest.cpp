// What the generated programs compute: each is built by the real setup,
// run over the whole viewport on textures of one voxel and tables of known
// entries, and its output pixel compared with the arithmetic it stands for.
// The lit side of a shaded volume, the cutting programs and the export
// program are checked through the volume itself (VolumeDrawingTest).

#include "ChannelFixtures.h"
#include "GlTest.h"
#include "GlslSetup.h"
#include "GlslSources.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

using dravo::test::makeChannels;
using T = ShaderProgramType;

namespace {

// Shadow bit on, with the given background type; the refusal cases pass 0 and 3 to the shadow
// background generators.
ShaderOptions bckgrnd(std::int32_t type)
{
    ShaderOptions options;
    options.illumMode.set(illumShadows);
    options.bckgrndType = type;
    return options;
}

using Rgba = std::array<int, 4>;

class GlslProgramsTest : public dravo::test::GlTest {
protected:
    void TearDown() override
    {
        setup.destroyAllPrograms();
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    }

    // Keeps the id for TearDown to delete and leaves the texture bound to target; nearest
    // filtering makes texel values reach the shader without blending.
    GLuint texture(GLenum target)
    {
        GLuint id = 0;
        glGenTextures(1, &id);
        textures.push_back(id);
        glBindTexture(target, id);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return id;
    }
    // A volume texture of one voxel.
    GLuint voxel(std::array<GLubyte, 4> value)
    {
        const GLuint id = texture(GL_TEXTURE_3D);
        glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, value.data());
        return id;
    }
    // Transfer-function layers of 256 entries, entry(layer, index).
    GLuint tables(int layers, const std::function<Rgba(int, int)>& entry)
    {
        // Layer-major, four bytes per entry: for example, layer 1 entry 150 starts at byte (256 +
        // 150) × 4 = 1624.
        std::vector<GLubyte> t(static_cast<std::size_t>(layers) * 256 * 4);
        for (int layer = 0; layer < layers; ++layer)
            for (int i = 0; i < 256; ++i) {
                const Rgba e = entry(layer, i);
                for (int k = 0; k < 4; ++k)
                    t[(static_cast<std::size_t>(layer) * 256 + static_cast<std::size_t>(i)) * 4 + k] =
                        static_cast<GLubyte>(e[static_cast<std::size_t>(k)]);
            }
        // Width 256 entries, with one array layer per table layer.
        const GLuint id = texture(GL_TEXTURE_1D_ARRAY);
        glTexImage2D(GL_TEXTURE_1D_ARRAY, 0, GL_RGBA, 256, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
        return id;
    }

    // Clears to opaque blue, then draws a quad from -1 to 1 whose texture coordinates run from 0
    // to 1, corner to corner.
    static void fillViewport()
    {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
    }
    // Window coordinates, counted from the bottom-left pixel.
    static Rgba pixel(int x, int y)
    {
        GLubyte p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    // A tolerance of 1 per component absorbs rounding on the way to 8-bit values.
    static void expectNear(const Rgba& actual, const Rgba& expected)
    {
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1) << "component " << i;
    }

    GlslSetup setup;
    std::vector<GLuint> textures;
};

// Two channels of one set: red at half opacity read from component r, and
// green at half opacity read from component g where its value is 150 or
// more (opaque blue below). Their opacities, times the weights, compose as
// transparencies multiplied; the colour is their opacity-weighted mean.
// The light pass of direct illumination writes only the opacity, dimmed by
// the shadow intensity.
TEST_F(GlslProgramsTest, ChannelsComposeByTheirWeightedOpacities)
{
    // Two channels of one 8-bit set share texture 0; the voxel has r = 100 and g = 200.
    const VolChannelMngr mngr = makeChannels({{1, {0, 0}}});
    const VolTexTable volTexs{{{5, voxel({100, 200, 0, 0})}}};
    // Layer 0 is red at 128 for every index; for layer 1, the value 200 is at least 150, so it
    // reads green at 128.
    const GLuint transFunct = tables(2, [](int layer, int i) {
        if (layer == 0)
            return Rgba{255, 0, 0, 128};
        return i >= 150 ? Rgba{0, 255, 0, 128} : Rgba{0, 0, 255, 255};
    });
    // Every vertex maps to the texture's centre.
    const std::array<float, 16> toCentre{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1};

    // Expected values are premultiplied. For both: 0.5 × 0.75 × 255 ≈ 96, alpha 0.75 × 255 ≈ 191.
    // For weighted: alpha 0.34 × 255 ≈ 88, red 2/3 × 88 ≈ 59, green 1/3 × 88 ≈ 29. For the light
    // pass: 0.5 × 191 ≈ 96.
    struct Case {
        const char* name;
        ShaderProgramType type;
        std::vector<float> weights;
        Rgba expected;
    } const cases[] = {
        // Alpha 1 - 0.5 * 0.5 = 0.75 over the mean colour (0.5, 0.5, 0).
        {"both", T::em_abs, {1.0f, 1.0f}, {96, 96, 0, 191}},
        {"both, projection", T::drr, {1.0f, 1.0f}, {96, 96, 0, 191}},
        {"red alone", T::em_abs, {1.0f, 0.0f}, {128, 0, 0, 128}},
        // Alpha 1 - 0.75 * 0.875 = 0.34 over the mean colour (2/3, 1/3, 0).
        {"weighted", T::em_abs, {0.5f, 0.25f}, {59, 29, 0, 88}},
        // Shadow intensity 0.5 of alpha 0.75.
        {"light pass", T::em_abs_di_light, {1.0f, 1.0f}, {0, 0, 0, 96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup.buildProgram(c.type, mngr, volTexs, ShaderOptions{});
        setup.setProgramType(c.type);
        setup.useProgram();
        CallbackList unbind = setup.bindActiveVolumeTextures(mngr, volTexs);
        // No 16-bit set exists, so the word table binding is texture 0 on unit 1.
        appendCallbacks(unbind, setup.bindTransFunctTextures(mngr, {0, transFunct}, {1, 0}));
        setup.setVolTexMat(0, toCentre);
        setup.setVolWeights(c.weights);
        // Set in every case; going by the expected values, only the light pass shows its effect.
        setup.setShadowIntensity(0.5f);
        fillViewport();
        setup.unuseProgram();
        runCallbacks(unbind, false);
        expectNear(pixel(kWidth / 2, kHeight / 2), c.expected);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A channel in cutting mode drops out where the fragment lies between the
// shape's near and far depths (mode 1) or outside them (mode 2); when every
// channel cuts alike the fragment is discarded and the clear colour stays.
// The quad lies at depth 0.5.
TEST_F(GlslProgramsTest, CuttingDropsAChannelOrTheWholeFragmentByTheShapesDepths)
{
    // A rectangle texture the size of the viewport with one float per pixel, all set to the same
    // depth.
    const auto depthImage = [this](float depth) {
        const GLuint id = texture(GL_TEXTURE_RECTANGLE);
        const std::vector<float> values(static_cast<std::size_t>(kWidth * kHeight), depth);
        glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_R32F, kWidth, kHeight, 0, GL_RED, GL_FLOAT, values.data());
        return id;
    };
    // Inside: 0.25 and 0.75 enclose the quad's depth of 0.5. Behind: 0.75 to 1.0 lies wholly
    // beyond it.
    const GLuint nearInside = depthImage(0.25f), farInside = depthImage(0.75f);
    const GLuint nearBehind = depthImage(0.75f), farBehind = depthImage(1.0f);
    const VolTexTable volTexs{{{5, voxel({100, 200, 0, 0})}}};
    const GLuint transFunct = tables(2, [](int layer, int) {
        return layer == 0 ? Rgba{255, 0, 0, 128} : Rgba{0, 255, 0, 128};
    });
    const std::array<float, 16> toCentre{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1};
    // both is the two-channel result of the previous test; green and red are one channel alone at
    // half opacity, premultiplied; cleared is the clear colour.
    const Rgba both{96, 96, 0, 191}, green{0, 128, 0, 128}, red{128, 0, 0, 128}, cleared{0, 0, 255, 255};

    struct Case {
        const char* name;
        std::vector<std::int32_t> modes;
        bool inside;
        Rgba expected;
    } const cases[] = {
        {"red cut, inside the shape", {1, 0}, true, green},
        {"red cut, behind the shape", {1, 0}, false, both},
        {"red clipped, inside the shape", {2, 0}, true, both},
        {"red clipped, behind the shape", {2, 0}, false, green},
        {"green cut, red clipped, inside", {2, 1}, true, red},
        {"both cut, inside", {1, 1}, true, cleared},
        {"both cut, behind", {1, 1}, false, both},
        {"both clipped, inside", {2, 2}, true, both},
        {"both clipped, behind", {2, 2}, false, cleared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes the cutting modes and so the layout, so em_abs is built again for it.
        const VolChannelMngr mngr = makeChannels({{1, c.modes}});
        setup.buildProgram(T::em_abs, mngr, volTexs, ShaderOptions{});
        setup.setProgramType(T::em_abs);
        setup.useProgram();
        CallbackList unbind = setup.bindActiveVolumeTextures(mngr, volTexs);
        appendCallbacks(unbind, setup.bindTransFunctTextures(mngr, {0, transFunct}, {1, 0}));
        // Near depths go to unit 3 and far depths to unit 4; each binder returns a single
        // callback, appended to the list.
        unbind.push_back(setup.bindNearClipDepth(3, c.inside ? nearInside : nearBehind));
        unbind.push_back(setup.bindFarClipDepth(4, c.inside ? farInside : farBehind));
        setup.setVolTexMat(0, toCentre);
        setup.setVolWeights({1.0f, 1.0f});
        fillViewport();
        setup.unuseProgram();
        runCallbacks(unbind, false);
        expectNear(pixel(kWidth / 2, kHeight / 2), c.expected);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The display program shows its image texture as it is, corner for corner.
TEST_F(GlslProgramsTest, TheDisplayProgramShowsItsImage)
{
    // A 2×2 image; the probes below sit 2 pixels in from each corner, so each falls inside its
    // corner texel.
    const GLuint image = texture(GL_TEXTURE_2D);
    // Rows bottom-up: red, green / blue, white.
    const GLubyte texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    setup.buildFixedPrograms();
    setup.setProgramType(T::tex_displ);
    setup.useProgram();
    // bindImageTex returns one undo callback, which runs after the draw.
    const ShaderSetup::UnbindCallback unbind = setup.bindImageTex(3, image);
    fillViewport();
    setup.unuseProgram();
    unbind();
    expectNear(pixel(2, 2), {255, 0, 0, 255});
    expectNear(pixel(kWidth - 3, 2), {0, 255, 0, 255});
    expectNear(pixel(2, kHeight - 3), {0, 0, 255, 255});
    expectNear(pixel(kWidth - 3, kHeight - 3), {255, 255, 255, 255});
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Source generators need no GL context, so this test uses plain TEST.
TEST(GlslSources, RefusalsNameTheGenerator)
{
    const VolChannelMngr one = makeChannels({{1, {0}}});
    // badMixed mixes mode 1 with 3, badUniform uses 3 for its only channel; each generator that
    // takes a cutting mode is expected to refuse mode 3.
    const VolChannelMngr badMixed = makeChannels({{1, {1, 3}}});
    const VolChannelMngr badUniform = makeChannels({{1, {3}}});
    // Casts any int, including -1 and values past the last type, to probe each generator's type
    // checks.
    const auto type = [](int t) { return static_cast<ShaderProgramType>(t); };
    struct Case {
        std::function<std::string()> generate;
        std::string message;
    } const cases[] = {
        {[&] { return getGlslVertSource_dynamic(type(7), one, {}); },
         "getGlslVertSource_dynamic() : unexpected program type."},
        {[&] { return getGlslVertSource_dynamic(type(-1), one, {}); },
         "getGlslVertSource_dynamic() : unexpected program type."},
        {[&] { return getGlslFragSource(type(9), one, {}); },
         "getGlslFragSource() : unexpected program type."},
        {[&] { return getGlslVertSource_emAbs(type(2), one); },
         "getGlslVertSource_emAbs() : unexpected program type."},
        {[&] { return getGlslFragSource_emAbs(type(4), one); },
         "getGlslFragSource_emAbs() : unexpected program type."},
        {[&] { return getGlslVertSource_directIllum(type(3), one); },
         "getGlslVertSource_directIllum() : unexpected program type."},
        {[&] { return getGlslFragSource_directIllum(type(5), one); },
         "getGlslFragSource_directIllum() : unexpected program type."},
        {[&] { return getGlslFragSource_localIllum(type(0), one); },
         "getGlslFragSource_localIllum() : unexpected program type."},
        {[&] { return getGlslVertSource_shadowBckgrnd(bckgrnd(0)); },
         "getGlslVertSource_shadowBckgrnd() : unexpected value for options.bckgrndType."},
        {[&] { return getGlslFragSource_shadowBckgrnd(bckgrnd(3)); },
         "getGlslFragSource_shadowBckgrnd() : unexpected value for options.bckgrndType."},
        {[&] { return getGlslFragSource_convertExport({}); },
         "getGlslFragSource_convertExport(): unexpected nr of volChannels."},
        {[&] { return getGlslFragSource_convertExport({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}}); },
         "getGlslFragSource_convertExport(): unexpected nr of volChannels."},
        {[&] { return getGlslFragSource_emAbs(type(0), badMixed); },
         "getGlslFragSource_emAbs(): unexpected value for cuttingMode!"},
        {[&] { return getGlslFragSource_directIllum(type(3), badMixed); },
         "getGlslFragSource_directIllum(): unexpected value for cuttingMode!"},
        {[&] { return getGlslFragSource_emAbs(type(1), badUniform); },
         "getGlslFragSource_emAbs(): unexpected value for cuttingMode!"},
        {[&] { return getGlslFragSource_localIllum(type(4), badUniform); },
         "getGlslFragSource_localIllum(): unexpected value for cuttingMode!"},
    };
    // Every generator must throw logic_error with the exact message; a normal return is recorded
    // as a failure that names the expected message.
    for (const Case& c : cases) {
        try {
            c.generate();
            ADD_FAILURE() << "no refusal: " << c.message;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

} // namespace
