/*
 * Checks GlslSetup against the live GL context that GlTest provides. It covers building every
 * program variant for a range of channel layouts and picking the program types that the
 * illumination bits need. It also covers rebuilding volume programs only when their key changes,
 * freeing old GL objects on a rebuild, binding textures with an undo list of callbacks, setting
 * uniforms and reporting build failures. The fixture installs a build-failure handler that records
 * exit codes, so a failed build shows up as a thrown exception plus a recorded code. The last test
 * draws one channel through a generated program and reads back the pixel.
 */
#include "ChannelFixtures.h"
#include "CodePage.h"
#include "GlTest.h"
#include "GlslSetup.h"
#include "MessageBoxCapture.h"
#include "Resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

using dravo::test::makeChannels;
using dravo::test::off;
using dravo::test::SetSpec;
using testing::ElementsAre;
using testing::StartsWith;
using T = ShaderProgramType;

namespace {

// Sets both illumination bits explicitly, true or false, so the result does not depend on their
// defaults; the background type is passed through unchanged.
ShaderOptions makeOptions(bool surface, bool shadows, std::int32_t bckgrndType)
{
    ShaderOptions options;
    options.illumMode.set(illumSurface, surface);
    options.illumMode.set(illumShadows, shadows);
    options.bckgrndType = bckgrndType;
    return options;
}

// A setup whose build failures are recorded and turn into exceptions.
class GlslSetupTest : public dravo::test::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // The handler captures this; passing tests expect exitCodes to stay empty, and each failed
        // build in the failure test is expected to add exactly one code, 2.
        setup.setBuildFailureHandler([this](int exitCode) { exitCodes.push_back(exitCode); });
    }
    // Frees every program the test built, so no GL program outlives its test.
    void TearDown() override { setup.destroyAllPrograms(); }

    // A type with no program (id 0) counts as unlinked without any GL query, because status keeps
    // its GL_FALSE start value.
    bool isLinked(ShaderProgramType type)
    {
        const GLuint program = setup.getProgram(type);
        GLint status = GL_FALSE;
        if (program != 0)
            glGetProgramiv(program, GL_LINK_STATUS, &status);
        return status == GL_TRUE;
    }

    // Reads which unit a sampler uniform was set to, in the program of the type chosen by
    // setProgramType, so a caller must select that type first.
    GLint samplerUnit(const char* name)
    {
        GLint unit = -1;
        const GLuint program = setup.getProgram(setup.getProgramType());
        glGetUniformiv(program, glGetUniformLocation(program, name), &unit);
        return unit;
    }

    // Leaves unit as the active texture unit as a side effect, then reads the binding for the
    // given target there; for example, unit 5 activates GL_TEXTURE0 + 5.
    static GLint boundTexture(std::int32_t unit, GLenum binding)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        GLint texture = -1;
        glGetIntegerv(binding, &texture);
        return texture;
    }

    GlslSetup setup;
    std::vector<int> exitCodes;
};

// Going by the case names and the set comment further down, each SetSpec gives the bytes per value
// (1 for 8-bit, 2 for 16-bit) and one entry per channel: off for an inactive channel, otherwise
// its cutting mode.
struct LayoutCase {
    const char* name;
    std::vector<SetSpec> sets;
};

TEST_F(GlslSetupTest, EveryProgramVariantCompilesAndLinks)
{
    // Covers one to four channels in one texture, five to eight channels spread over two textures,
    // mixed bit depths, several sets, and cutting modes that are uniform or differ per channel.
    const LayoutCase cases[] = {
        {"one 8-bit channel", {{1, {0}}}},
        {"two channels", {{1, {0, 0}}}},
        {"three channels of 16 bits", {{2, {0, 0, 0}}}},
        {"four channels", {{1, {0, off, 0, 0}}}},
        {"second set only", {{1, {off, off}}, {2, {0}}}},
        {"8- and 16-bit sets", {{1, {0}}, {2, {0, 0}}}},
        {"three sets", {{2, {0}}, {1, {off, 0}}, {1, {0, 0, 0}}}},
        {"six channels in two textures", {{1, {0, 0, 0, 0, 0, 0}}}},
        {"only the second texture", {{2, {off, off, off, off, off, 0, off, 0}}}},
        {"five channels and another set", {{1, {0, off, off, off, 0}}, {2, {0}}}},
        {"uniform cutting", {{1, {1, 1}}}},
        {"uniform clipping, one channel", {{2, {2}}}},
        {"per-channel cutting", {{1, {0, 1}}, {2, {2, 0, 0, 0, 1}}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VolChannelMngr mngr = makeChannels(c.sets);
        // Casts 0 to 6, the types built here through buildProgram; the fixed types and the export
        // type are built separately below.
        for (int t = 0; t <= 6; ++t) {
            const auto type = static_cast<ShaderProgramType>(t);
            for (std::int32_t bckgrndType : {1, 2}) {
                // Only shadow_bckgrnd is also built with background type 2; the other types are
                // built once, with type 1.
                if (type != T::shadow_bckgrnd && bckgrndType == 2)
                    continue;
                SCOPED_TRACE(testing::Message() << "type " << t << ", background " << bckgrndType);
                // Every type gets the same options, with the shadows bit on and the surface bit
                // off.
                EXPECT_NO_THROW(setup.buildProgram(type, mngr, {}, makeOptions(false, true, bckgrndType)));
                EXPECT_TRUE(isLinked(type));
            }
        }
    }
    // Builds the types that take no channel layout, tex_displ and trans_funct_preview_bar, which
    // are checked next.
    setup.buildFixedPrograms();
    EXPECT_TRUE(isLinked(T::tex_displ));
    EXPECT_TRUE(isLinked(T::trans_funct_preview_bar));
    // Each list holds (set, channel) pairs; lists of one to four pairs are built here, while the
    // refusal test in GlslSourcesTest expects 0 or 5 pairs to throw. The pair {0, 5} names channel
    // 5 of set 0.
    for (const auto& pairs : std::vector<std::vector<ShaderSetup::StructIdx>>{
             {{0, 0}}, {{1, 0}, {0, 1}}, {{0, 0}, {0, 5}, {1, 2}}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}}) {
        setup.buildConvertForExportProgram(pairs);
        EXPECT_TRUE(isLinked(T::convert_for_export)) << pairs.size();
    }
    // No build reached the failure handler.
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // All seven volume types are still built, so building one type left the ones built before it
    // in place.
    for (int t = 0; t <= 6; ++t)
        EXPECT_NE(setup.getProgram(static_cast<ShaderProgramType>(t)), 0u);
}

// getNeededProgramTypes and the other helpers are static, so this test runs without a GL context.
TEST(ShaderSetupTypes, NeededProgramTypesFollowTheIlluminationBits)
{
    // With neither bit set the answer is em_abs plus drr whatever the background; surface alone
    // gives em_abs_bp. Shadows give the two direct-illumination passes, and shadow_bckgrnd is
    // added only for a nonzero background type. Adding surface turns the eye pass into
    // em_abs_di_bp_eye.
    struct Case {
        bool surface, shadows;
        std::int32_t bckgrndType;
        std::vector<ShaderProgramType> types;
    } const cases[] = {
        {false, false, 0, {T::em_abs, T::drr}},
        {false, false, 2, {T::em_abs, T::drr}},
        {true, false, 1, {T::em_abs_bp}},
        {false, true, 0, {T::em_abs_di_eye, T::em_abs_di_light}},
        {false, true, 2, {T::em_abs_di_eye, T::em_abs_di_light, T::shadow_bckgrnd}},
        {true, true, 1, {T::em_abs_di_light, T::em_abs_di_bp_eye, T::shadow_bckgrnd}},
    };
    for (const Case& c : cases) {
        const auto types = ShaderSetup::getNeededProgramTypes(makeOptions(c.surface, c.shadows, c.bckgrndType));
        EXPECT_EQ(std::vector<ShaderProgramType>(types.begin(), types.end()), c.types)
            << c.surface << c.shadows << c.bckgrndType;
    }
    // With only bit 2 set, the result is the same as with no bits, so that bit alone selects no
    // illuminated program.
    ShaderOptions highBit;
    highBit.illumMode.set(2);
    EXPECT_EQ(ShaderSetup::getNeededProgramTypes(highBit), (ShaderSetup::ProgramTypes{T::em_abs, T::drr}));

    // Names are the enumerator spellings as wide strings; an out-of-range value such as 10 throws
    // logic_error.
    EXPECT_EQ(ShaderSetup::programTypeToString(T::em_abs_di_bp_eye), L"em_abs_di_bp_eye");
    EXPECT_EQ(ShaderSetup::programTypeToString(T::convert_for_export), L"convert_for_export");
    EXPECT_THROW(ShaderSetup::programTypeToString(static_cast<ShaderProgramType>(10)), std::logic_error);
    // Nine channels with 1, 6, 7 and 8 active, at four channels per texture: 1/4 = 0, 6/4 = 1, 7/4
    // = 1, 8/4 = 2. The result lists each texture once, in order: {0, 1, 2}.
    EXPECT_EQ(ShaderSetup::getTexIdxsInUse(makeChannels({{1, {off, 0, off, off, off, off, 0, 0, 0}}}).getSet(0)),
              (std::vector<std::int32_t>{0, 1, 2}));
}

TEST_F(GlslSetupTest, VolumeProgramsAreRebuiltOnlyWhenTheKeyChanges)
{
    VolChannelMngr mngr = makeChannels({{1, {0}}});
    setup.buildFixedPrograms();
    // Default options select em_abs and drr; the fixed programs appear after the volume types in
    // getAllPrograms.
    setup.updatePrograms(mngr, {}, ShaderOptions{});
    EXPECT_THAT(setup.getAllPrograms(), ElementsAre(T::em_abs, T::drr, T::trans_funct_preview_bar, T::tex_displ));
    const GLuint emAbs = setup.getProgram(T::em_abs);

    // Same layout and options: the key is unchanged, so the existing program id stays.
    setup.updatePrograms(mngr, {}, ShaderOptions{});
    EXPECT_EQ(setup.getProgram(T::em_abs), emAbs);

    // Changing one channel's cutting mode changes the stored layout key, so the old em_abs program
    // is deleted and a new one is linked.
    mngr.getVolChannel(0).setCuttingMode(cuttingCut);
    setup.updatePrograms(mngr, {}, ShaderOptions{});
    EXPECT_FALSE(glIsProgram(emAbs));
    EXPECT_TRUE(isLinked(T::em_abs));
    // Each layout entry pairs a (set, channel) index with that channel's cutting mode.
    EXPECT_EQ(setup.getStoredChannelLayout(), (ShaderSetup::ChannelLayout{{{0, 0}, cuttingCut}}));

    // New options replace the whole volume program set; em_abs is no longer needed, so it is
    // destroyed and leaves getAllPrograms.
    setup.updatePrograms(mngr, {}, makeOptions(true, true, 1));
    EXPECT_THAT(setup.getVolumePrograms(), ElementsAre(T::em_abs_di_light, T::em_abs_di_bp_eye, T::shadow_bckgrnd));
    EXPECT_EQ(setup.getProgram(T::em_abs), 0u);
    EXPECT_EQ(setup.getAllPrograms().count(T::em_abs), 0u);

    // A forced rebuild replaces programs even with an unchanged key.
    const GLuint light = setup.getProgram(T::em_abs_di_light);
    setup.rebuildPrograms(mngr, {}, makeOptions(true, true, 1));
    EXPECT_FALSE(glIsProgram(light));

    // With no active channel, no volume program is built, and only the fixed programs remain.
    mngr.setAllActive(false);
    setup.updatePrograms(mngr, {}, makeOptions(true, true, 1));
    EXPECT_TRUE(setup.getVolumePrograms().empty());
    EXPECT_THAT(setup.getAllPrograms(), ElementsAre(T::trans_funct_preview_bar, T::tex_displ));
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(GlslSetupTest, BuildingATypeAgainReleasesItsOldObjects)
{
    // A second build of the same type must delete the earlier program and both of its shaders,
    // checked by the glIs* calls below.
    setup.buildTexDisplProgram();
    const GLuint program = setup.getProgram(T::tex_displ);
    const GLuint vert = setup.getVertexShader(T::tex_displ);
    const GLuint frag = setup.getFragmentShader(T::tex_displ);
    setup.buildTexDisplProgram();
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_FALSE(glIsShader(vert));
    EXPECT_FALSE(glIsShader(frag));
    EXPECT_TRUE(isLinked(T::tex_displ));

    setup.buildConvertForExportProgram({{0, 0}});
    const GLuint exportProgram = setup.getProgram(T::convert_for_export);
    // An empty pair list is refused with logic_error, and the export program built before keeps
    // its id.
    EXPECT_THROW(setup.buildConvertForExportProgram({}), std::logic_error);
    EXPECT_EQ(setup.getProgram(T::convert_for_export), exportProgram);

    // After destroyProgram, getProgram no longer returns a live program and the type leaves
    // getAllPrograms; destroying it again throws with the exact message checked below.
    setup.destroyProgram(T::tex_displ);
    EXPECT_FALSE(glIsProgram(setup.getProgram(T::tex_displ)));
    EXPECT_EQ(setup.getAllPrograms().count(T::tex_displ), 0u);
    try {
        setup.destroyProgram(T::tex_displ);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "GlslSetup::destroyProgram() : program not found.");
    }
}

TEST_F(GlslSetupTest, BindersBindTheirUnitsAndTheUndoListRestoresThem)
{
    // Set 0: channels 0 and 4 active, in textures 0 and 1; set 1 is 16-bit.
    const VolChannelMngr mngr = makeChannels({{1, {0, off, off, off, 0}}, {2, {0}}});
    // Six textures: three 3D volumes (two for set 0, one for set 1), two 1D arrays as the byte and
    // word transfer tables, and textures[5] as the shadow map, which needs no storage just to be
    // bound.
    GLuint textures[6];
    glGenTextures(6, textures);
    for (int i = 0; i < 3; ++i) {
        glBindTexture(GL_TEXTURE_3D, textures[i]);
        glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    for (int i = 3; i < 5; ++i) {
        glBindTexture(GL_TEXTURE_1D_ARRAY, textures[i]);
        glTexImage2D(GL_TEXTURE_1D_ARRAY, 0, GL_RGBA, 4, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_3D, 0);
    glBindTexture(GL_TEXTURE_1D_ARRAY, 0);
    // Per set, one (unit, texture) pair per texture index of that set: set 0 uses units 5 and 6,
    // set 1 uses unit 7, matching the volumeData_<set>_<texture> samplers checked below.
    const VolTexTable volTexs{{{5, textures[0]}, {6, textures[1]}}, {{7, textures[2]}}};
    // TexBinding holds a unit and a texture: the byte table goes on unit 0, the word table on unit
    // 1.
    const TexBinding byteArray{0, textures[3]};
    const TexBinding wordArray{1, textures[4]};

    setup.buildProgram(T::em_abs_di_eye, mngr, volTexs, ShaderOptions{});
    setup.setProgramType(T::em_abs_di_eye);
    setup.useProgram();
    // Each binder returns the callbacks that undo it: three volumes, two tables and one shadow map
    // make the six counted below.
    CallbackList unbind = setup.bindActiveVolumeTextures(mngr, volTexs);
    appendCallbacks(unbind, setup.bindTransFunctTextures(mngr, byteArray, wordArray));
    addCallback(unbind, setup.bindShadowMap(2, textures[5]));
    EXPECT_EQ(unbind.size(), 6u);

    EXPECT_EQ(boundTexture(5, GL_TEXTURE_BINDING_3D), GLint(textures[0]));
    EXPECT_EQ(boundTexture(6, GL_TEXTURE_BINDING_3D), GLint(textures[1]));
    EXPECT_EQ(boundTexture(7, GL_TEXTURE_BINDING_3D), GLint(textures[2]));
    EXPECT_EQ(boundTexture(0, GL_TEXTURE_BINDING_1D_ARRAY), GLint(textures[3]));
    EXPECT_EQ(boundTexture(1, GL_TEXTURE_BINDING_1D_ARRAY), GLint(textures[4]));
    EXPECT_EQ(boundTexture(2, GL_TEXTURE_BINDING_2D), GLint(textures[5]));
    EXPECT_EQ(samplerUnit("volumeData_0_0"), 5);
    EXPECT_EQ(samplerUnit("volumeData_0_1"), 6);
    EXPECT_EQ(samplerUnit("volumeData_1_0"), 7);
    EXPECT_EQ(samplerUnit("transFunct_byte"), 0);
    EXPECT_EQ(samplerUnit("transFunct_word"), 1);
    EXPECT_EQ(samplerUnit("volShadowMap"), 2);

    // The pair's own set decides which array it gets.
    addCallback(unbind,
                setup.setTransFunctTexParam({1, 0}, mngr, TexBinding{3, textures[3]}, TexBinding{4, textures[4]}));
    EXPECT_EQ(boundTexture(4, GL_TEXTURE_BINDING_1D_ARRAY), GLint(textures[4]));
    EXPECT_EQ(samplerUnit("transFunct_word"), 4);

    // The program is released before the undo list runs.
    setup.unuseProgram();
    runCallbacks(unbind, false);
    // Every unit is back to texture 0, including unit 4, which setTransFunctTexParam bound.
    for (std::int32_t unit : {5, 6, 7})
        EXPECT_EQ(boundTexture(unit, GL_TEXTURE_BINDING_3D), 0) << unit;
    for (std::int32_t unit : {0, 1, 4})
        EXPECT_EQ(boundTexture(unit, GL_TEXTURE_BINDING_1D_ARRAY), 0) << unit;
    EXPECT_EQ(boundTexture(2, GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(6, textures);
}

TEST_F(GlslSetupTest, UniformSettersReachTheCurrentProgram)
{
    // Two sets, so volTexMat and volWeights each have an entry at index 1 to check.
    const VolChannelMngr mngr = makeChannels({{1, {0}}, {1, {0}}});
    setup.buildProgram(T::em_abs, mngr, {}, ShaderOptions{});
    setup.setProgramType(T::em_abs);
    setup.useProgram();
    // Holds distinct values 0 to 15, so any reordering of elements fails the comparison.
    std::array<float, 16> m{};
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = float(i);
    setup.setVolTexMat(1, m);
    setup.setVolWeights({0.25f, 0.75f});
    const GLuint program = setup.getProgram(T::em_abs);
    std::array<float, 16> read{};
    glGetUniformfv(program, glGetUniformLocation(program, "volTexMat[1]"), read.data());
    EXPECT_EQ(read, m);
    // Index 0 was never set and reads as zero.
    glGetUniformfv(program, glGetUniformLocation(program, "volTexMat[0]"), read.data());
    EXPECT_EQ(read, (std::array<float, 16>{}));
    float weights[2] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "volWeights[1]"), &weights[1]);
    EXPECT_EQ(weights[1], 0.75f);
    // Names the program lacks are ignored without a GL error.
    setup.setEyePos(CglXYZ<float>(1, 2, 3));
    setup.setLightingParams(ShaderLightingParams{});
    setup.unuseProgram();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The headlines come from the program's string table (the application's
// tests check them).
TEST_F(GlslSetupTest, ABuildFailureShowsTheLogAndEndsWithExitCode2)
{
    // vert and frag are minimal valid stages; broken uses an undeclared name and fails to compile,
    // while unresolved declares a function it never defines, so it compiles but fails to link.
    const std::string vert = "#version 150 compatibility\nvoid main() { gl_Position = gl_Vertex; }\n";
    const std::string frag = "#version 150 compatibility\nvoid main() { gl_FragColor = vec4(1.); }\n";
    const std::string broken = "#version 150 compatibility\nvoid main() { gl_FragColor = undeclared; }\n";
    const std::string unresolved =
        "#version 150 compatibility\nvec4 missing();\nvoid main() { gl_FragColor = missing(); }\n";
    // Each case gives the two sources, the headline's resource id and the debug block that names
    // the program type and the failing stage.
    struct Case {
        std::string vert, frag;
        UINT head;
        std::wstring debug;
    } const cases[] = {
        {broken, frag, IDS_GLSL_COMPILE_ERROR, L"Shader: tex_displ|vertex\r\nLog:\r\n"},
        {vert, broken, IDS_GLSL_COMPILE_ERROR, L"Shader: tex_displ|fragment\r\nLog:\r\n"},
        {vert, unresolved, IDS_GLSL_LINK_ERROR, L"Program: tex_displ\r\nLog:\r\n"},
    };
    // A working program is built first, so each case also checks that the failure removes the
    // objects that were there before.
    setup.buildTexDisplProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::wideToUtf8(c.debug));
        exitCodes.clear();
        // Collects the message boxes shown during this case only.
        platform::MessageBoxCapture boxes;
        EXPECT_THROW(setup.buildProgramFromSources(T::tex_displ, c.vert, c.frag), std::runtime_error);
        EXPECT_THAT(exitCodes, ElementsAre(2));
        const auto shown = boxes.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].style, UINT{MB_ICONERROR});
        // The expected text is the headline, a blank line, "Debug info:", then the debug block;
        // value_or(L"") stands in for the headline if the resource cannot be loaded.
        EXPECT_THAT(shown[0].text, StartsWith(platform::loadResourceString(c.head).value_or(L"") +
                                              L"\r\n\r\nDebug info:\r\n" + c.debug));
        // The compiler's log follows and is not empty.
        EXPECT_GT(shown[0].text.size(), shown[0].text.find(c.debug) + c.debug.size());
        // Nothing half-built is left.
        EXPECT_EQ(setup.getProgram(T::tex_displ), 0u);
        EXPECT_EQ(setup.getVertexShader(T::tex_displ), 0u);
        EXPECT_EQ(setup.getFragmentShader(T::tex_displ), 0u);
        EXPECT_EQ(setup.getAllPrograms().count(T::tex_displ), 0u);
    }
    // An exit code of 4 is refused with logic_error.
    EXPECT_THROW(setup.handleShaderBuildError(4, T::em_abs, L""), std::logic_error);
}

} // namespace

namespace {

// Draws one channel that lives in the second texture of its set, through the
// generated program and the binders, and reads the pixel back.
TEST_F(GlslSetupTest, AChannelIsReadFromItsTextureComponentAndTransferFunctionLayer)
{
    // Only channel 5 of one 8-bit set is active, so the program must read texture 1, component g,
    // and transfer-function layer 5.
    const VolChannelMngr mngr = makeChannels({{1, {off, off, off, off, off, 0}}});
    GLuint textures[2];
    glGenTextures(2, textures);
    const GLubyte voxel[4] = {0, 200, 0, 0}; // channel 5: component g of texture 1
    glBindTexture(GL_TEXTURE_3D, textures[0]);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, voxel);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Six layers of 256 entries: layer 5 is red with opacity 128 from entry
    // 150 on and opaque blue below; the other layers are opaque green.
    std::vector<GLubyte> table(6 * 256 * 4, 0);
    for (std::size_t layer = 0; layer < 6; ++layer) {
        for (std::size_t i = 0; i < 256; ++i) {
            GLubyte* entry = &table[(layer * 256 + i) * 4];
            const bool red = layer == 5 && i >= 150;
            // Picks the component to fill: green (1) for layers other than 5; for layer 5, red (0)
            // from entry 150 on and blue (2) below.
            entry[layer != 5 ? 1 : red ? 0 : 2] = 255;
            entry[3] = red ? 128 : 255;
        }
    }
    glBindTexture(GL_TEXTURE_1D_ARRAY, textures[1]);
    glTexImage2D(GL_TEXTURE_1D_ARRAY, 0, GL_RGBA, 256, 6, 0, GL_RGBA, GL_UNSIGNED_BYTE, table.data());
    glTexParameteri(GL_TEXTURE_1D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Texture index 0 of the set is left as id 0 on unit 5, since no active channel reads it.
    const VolTexTable volTexs{{{5, 0}, {6, textures[0]}}};
    // Every vertex maps to the texture's centre.
    const std::array<float, 16> toCentre{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1};

    struct Case {
        ShaderProgramType type;
        GLubyte expected[4];
    } const cases[] = {
        {T::em_abs, {128, 0, 0, 128}}, // colour premultiplied by opacity
        {T::drr, {128, 128, 128, 128}}, // opacity alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        setup.buildProgram(c.type, mngr, volTexs, ShaderOptions{});
        setup.setProgramType(c.type);
        setup.useProgram();
        CallbackList unbind = setup.bindActiveVolumeTextures(mngr, volTexs);
        // No 16-bit set exists, so the word table binding carries texture 0.
        appendCallbacks(unbind, setup.bindTransFunctTextures(mngr, {0, textures[1]}, {1, 0}));
        setup.setVolTexMat(0, toCentre);
        // Clears to opaque blue, so a pixel the quad did not reach would read (0, 0, 255, 255).
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
        setup.unuseProgram();
        runCallbacks(unbind, false);
        GLubyte pixel[4] = {};
        // Reads the centre pixel of the kWidth by kHeight viewport.
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], c.expected[i], 1) << i;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(2, textures);
}

} // namespace
