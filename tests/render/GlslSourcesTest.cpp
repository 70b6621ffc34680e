#include "ChannelFixtures.h"
#include "GlslSources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

using dravo::test::makeChannels;
using dravo::test::off;
using dravo::test::trimmedLines;
using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

namespace {

ShaderOptions bckgrnd(std::int32_t type)
{
    ShaderOptions options;
    options.illumMode.set(illumShadows);
    options.bckgrndType = type;
    return options;
}

// True when `expected` occurs in `lines` as consecutive lines.
bool hasSequence(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    return std::search(lines.begin(), lines.end(), expected.begin(), expected.end()) != lines.end();
}

TEST(GlslSources, FixedProgramsAreWrittenAsGiven)
{
    EXPECT_THAT(trimmedLines(getGlslVertSource_texDispl()),
                ElementsAreArray({"#version 150 compatibility", "", "out vec2 texCoord;", "", "void main()", "{",
                                  "gl_Position = gl_Vertex;", "texCoord = gl_MultiTexCoord0.st;", "}"}));
    EXPECT_THAT(trimmedLines(getGlslFragSource_texDispl()),
                ElementsAreArray({"#version 150 compatibility", "", "uniform sampler2D imageTex;",
                                  "in vec2 texCoord;", "", "void main()", "{",
                                  "gl_FragColor = texture(imageTex, texCoord);", "}"}));
    EXPECT_THAT(trimmedLines(getGlslFragSource_transFunctPreviewBar()),
                ElementsAreArray({"#version 150 compatibility", "", "uniform sampler1DArray transFunct;",
                                  "uniform int volChanIdx;", "uniform bool previewAssocColors;", "",
                                  "in float texCoord;", "", "void main()", "{",
                                  "vec4 lookup = texture(transFunct, vec2(texCoord, volChanIdx));",
                                  "gl_FragColor.rgb = lookup.rgb * (previewAssocColors ? lookup.a : 1.);",
                                  "gl_FragColor.a = 1.;", "}"}));
    // Indentation: four spaces per block level.
    EXPECT_THAT(getGlslVertSource_convertExport(),
                testing::Eq("#version 150 compatibility\n\nvoid main()\n{\n    gl_Position = gl_Vertex;\n}\n"));
}

TEST(GlslSources, ExportDeclaresEachSamplerOnceInTextOrderAndWritesComponentsInListOrder)
{
    EXPECT_THAT(trimmedLines(getGlslFragSource_convertExport({{1, 0}, {0, 1}})),
                ElementsAreArray({"#version 150 compatibility", "", "uniform sampler3D volumeData_0_0;",
                                  "uniform sampler3D volumeData_1_0;", "uniform ivec3 offset;",
                                  "uniform ivec3 reduction;", "uniform int zOut;", "", "void main()", "{",
                                  "ivec3 texCoord = ivec3(gl_FragCoord.x, gl_FragCoord.y, zOut);",
                                  "texCoord *= reduction;", "texCoord += offset;", "vec2 avg = vec2(0.);",
                                  "for (int dx = 0; dx < reduction.x; ++dx) {",
                                  "for (int dy = 0; dy < reduction.y; ++dy) {",
                                  "for (int dz = 0; dz < reduction.z; ++dz) {",
                                  "ivec3 coord = texCoord + ivec3(dx, dy, dz);",
                                  "avg.r += texelFetch(volumeData_1_0, coord, 0).r;",
                                  "avg.g += texelFetch(volumeData_0_0, coord, 0).g;", "}", "}", "}",
                                  "float nrSamples = float(reduction.x * reduction.y * reduction.z);",
                                  "avg /= nrSamples;", "gl_FragColor.rg = avg;", "}"}));

    const auto sameSet = trimmedLines(getGlslFragSource_convertExport({{0, 5}, {0, 6}, {2, 0}}));
    EXPECT_EQ(std::count(sameSet.begin(), sameSet.end(), "uniform sampler3D volumeData_0_1;"), 1);
    EXPECT_THAT(sameSet, Contains("avg.g += texelFetch(volumeData_0_1, coord, 0).b;"));
    EXPECT_THAT(sameSet, Contains("gl_FragColor.rgb = avg;"));
    const auto single = trimmedLines(getGlslFragSource_convertExport({{0, 3}}));
    EXPECT_THAT(single, Contains("avg += texelFetch(volumeData_0_0, coord, 0).a;"));
    EXPECT_THAT(single, Contains("gl_FragColor.r = avg;"));
}

TEST(GlslSources, OneChannelEmissionAbsorptionReadsItsComponentAndLayer)
{
    const VolChannelMngr mngr = makeChannels({{1, {off, off, 0}}});
    EXPECT_THAT(trimmedLines(getGlslFragSource_emAbs(ShaderProgramType::em_abs, mngr)),
                ElementsAreArray({"#version 150 compatibility", "", "uniform sampler3D volumeData_0_0;",
                                  "uniform sampler1DArray transFunct_byte;", "in vec3 volTexCoord;", "",
                                  "bool isOutsideTex(vec3 texCoord)", "{",
                                  "return any(lessThan(texCoord, vec3(0.))) || any(greaterThan(texCoord, vec3(1.)));",
                                  "}", "", "void main()", "{", "if (isOutsideTex(volTexCoord)) {",
                                  "gl_FragColor = vec4(0.);", "}", "else {",
                                  "float index = texture(volumeData_0_0, volTexCoord).b;",
                                  "vec4 lookup = texture(transFunct_byte, vec2(index, 2));",
                                  "gl_FragColor = lookup;", "gl_FragColor.rgb *= lookup.a;", "}", "}"}));
}

TEST(GlslSources, OnlyTheSecondSetActiveIsOneSetInUseWithItsOwnIndexAndLayer)
{
    const VolChannelMngr mngr = makeChannels({{1, {off, off}}, {2, {0}}});
    const auto vert = trimmedLines(getGlslVertSource_emAbs(ShaderProgramType::drr, mngr));
    EXPECT_THAT(vert, Contains("uniform mat4 volTexMat;"));
    EXPECT_THAT(vert, Contains("volTexCoord = (volTexMat * gl_Vertex).stp;"));
    const auto frag = trimmedLines(getGlslFragSource_emAbs(ShaderProgramType::drr, mngr));
    EXPECT_THAT(frag, Contains("uniform sampler3D volumeData_1_0;"));
    EXPECT_THAT(frag, Contains("uniform sampler1DArray transFunct_word;"));
    EXPECT_THAT(frag, Not(Contains("uniform sampler1DArray transFunct_byte;")));
    EXPECT_THAT(frag, Contains("in vec3 volTexCoord;"));
    EXPECT_TRUE(hasSequence(frag, {"float a = texture(transFunct_word, vec2(index, 2)).a;",
                                   "gl_FragColor = vec4(a, a, a, a);"}));
}

TEST(GlslSources, SeveralChannelsAreCompositedPerSetAndTexture)
{
    // Set 0 has six channels in two textures; set 1 is 16-bit.
    const VolChannelMngr mngr = makeChannels({{1, {off, 0, off, off, off, 0}}, {2, {0}}});
    const auto vert = trimmedLines(getGlslVertSource_emAbs(ShaderProgramType::em_abs, mngr));
    EXPECT_TRUE(hasSequence(vert, {"const int nrSets = 2;", "uniform mat4 volTexMat[nrSets];",
                                   "out vec3 volTexCoord[nrSets];"}));
    EXPECT_TRUE(hasSequence(vert, {"volTexCoord[0] = (volTexMat[0] * gl_Vertex).stp;",
                                   "volTexCoord[1] = (volTexMat[1] * gl_Vertex).stp;"}));

    const auto frag = trimmedLines(getGlslFragSource_emAbs(ShaderProgramType::em_abs, mngr));
    EXPECT_TRUE(hasSequence(frag, {"uniform sampler3D volumeData_0_0;", "uniform sampler3D volumeData_0_1;",
                                   "uniform sampler3D volumeData_1_0;", "uniform sampler1DArray transFunct_byte;",
                                   "uniform sampler1DArray transFunct_word;", "const int nrVols = 3;",
                                   "uniform float volWeights[nrVols];", "const int nrSets = 2;",
                                   "in vec3 volTexCoord[nrSets];"}));
    EXPECT_TRUE(hasSequence(frag, {"if (! isOutsideTex(volTexCoord[0])) {",
                                   "index = texture(volumeData_0_0, volTexCoord[0]);",
                                   "color = texture(transFunct_byte, vec2(index.g, 1));",
                                   "weightedAlpha = volWeights[0] * color.a;",
                                   "sumWeightedAlphas += weightedAlpha;", "combTransp *= (1. - weightedAlpha);",
                                   "combColor += (weightedAlpha * color.rgb);",
                                   "index = texture(volumeData_0_1, volTexCoord[0]);",
                                   "color = texture(transFunct_byte, vec2(index.g, 5));",
                                   "weightedAlpha = volWeights[1] * color.a;"}));
    // Set 1's channel is layer 6: all six channels of set 0 count.
    EXPECT_TRUE(hasSequence(frag, {"if (! isOutsideTex(volTexCoord[1])) {",
                                   "index = texture(volumeData_1_0, volTexCoord[1]);",
                                   "color = texture(transFunct_word, vec2(index.r, 6));",
                                   "weightedAlpha = volWeights[2] * color.a;"}));
    EXPECT_TRUE(hasSequence(frag, {"combColor = combColor / sumWeightedAlphas;", "}",
                                   "float combAlpha = 1. - combTransp;",
                                   "gl_FragColor = vec4(combColor * combAlpha, combAlpha);", "}"}));
    EXPECT_EQ(getGlslFragSource_emAbs(ShaderProgramType::drr, mngr),
              getGlslFragSource_emAbs(ShaderProgramType::em_abs, mngr));
}

TEST(GlslSources, UniformCuttingDiscardsAndMixedCuttingWeighsPerChannel)
{
    const std::vector<std::string> prologue{
        "float depthNear = texture(nearClipDepth, gl_FragCoord.xy).r;",
        "float depthFar = texture(farClipDepth, gl_FragCoord.xy).r;",
        "vec2 zDist = vec2(gl_FragCoord.z - depthNear, depthFar - gl_FragCoord.z);"};

    for (ShaderProgramType type : {ShaderProgramType::em_abs, ShaderProgramType::em_abs_di_eye,
                                   ShaderProgramType::em_abs_di_light}) {
        SCOPED_TRACE(static_cast<int>(type));
        const auto cut = trimmedLines(getGlslFragSource(type, makeChannels({{1, {1, 1}}}), {}));
        std::vector<std::string> expected = prologue;
        expected.insert(expected.end(), {"if (all(greaterThan(zDist, vec2(0.)))) {", "discard;", "}", ""});
        EXPECT_TRUE(hasSequence(cut, expected));
        EXPECT_THAT(cut, Contains("uniform sampler2DRect nearClipDepth;"));
        EXPECT_THAT(cut, Contains("weightedAlpha = volWeights[1] * color.a;"));

        const auto clip = trimmedLines(getGlslFragSource(type, makeChannels({{2, {2}}}), {}));
        EXPECT_THAT(clip, Contains("if (any(lessThan(zDist, vec2(0.)))) {"));

        const auto mixed = trimmedLines(getGlslFragSource(type, makeChannels({{1, {1, 0}}, {1, {2}}}), {}));
        EXPECT_TRUE(hasSequence(mixed, prologue));
        EXPECT_THAT(mixed, Not(Contains("discard;")));
        EXPECT_TRUE(hasSequence(mixed, {"weightedAlpha = all(greaterThan(zDist, vec2(0.))) ? 0. : 1.;",
                                        "weightedAlpha *= volWeights[0] * color.a;"}));
        EXPECT_THAT(mixed, Contains("weightedAlpha = volWeights[1] * color.a;"));
        EXPECT_TRUE(hasSequence(mixed, {"weightedAlpha = any(lessThan(zDist, vec2(0.))) ? 0. : 1.;",
                                        "weightedAlpha *= volWeights[2] * color.a;"}));

        const auto uncut = trimmedLines(getGlslFragSource(type, makeChannels({{1, {0, 0}}}), {}));
        EXPECT_THAT(uncut, Not(Contains("uniform sampler2DRect nearClipDepth;")));
        EXPECT_THAT(uncut, Not(Contains(prologue[0])));
    }
}

TEST(GlslSources, DirectIlluminationPassesDeclareOnlyWhatTheyUse)
{
    const VolChannelMngr one = makeChannels({{1, {0}}});
    const auto eye = trimmedLines(getGlslFragSource_directIllum(ShaderProgramType::em_abs_di_eye, one));
    EXPECT_THAT(eye, Contains("uniform sampler2D volShadowMap;"));
    EXPECT_THAT(eye, Contains("in vec4 volShadowMapTexCoord;"));
    EXPECT_THAT(eye, Not(Contains("uniform float shadowIntensity;")));
    EXPECT_TRUE(hasSequence(eye, {"vec4 lookup = texture(transFunct_byte, vec2(index, 0));", "gl_FragColor = lookup;",
                                  "vec3 atten = textureProj(volShadowMap, volShadowMapTexCoord).rgb;",
                                  "gl_FragColor.rgb *= (lookup.a * atten);"}));

    const auto light = getGlslFragSource_directIllum(ShaderProgramType::em_abs_di_light, one);
    EXPECT_THAT(light, Not(HasSubstr("volShadowMap")));
    EXPECT_THAT(trimmedLines(light), Contains("gl_FragColor = vec4(0., 0., 0., shadowIntensity * alpha);"));

    const VolChannelMngr two = makeChannels({{1, {0, 0}}});
    const auto lightTwo = trimmedLines(getGlslFragSource_directIllum(ShaderProgramType::em_abs_di_light, two));
    EXPECT_THAT(lightTwo, Not(Contains("sumWeightedAlphas += weightedAlpha;")));
    EXPECT_TRUE(hasSequence(lightTwo, {"float combAlpha = 1. - combTransp;",
                                       "gl_FragColor = vec4(0., 0., 0., shadowIntensity * combAlpha);", "}"}));
    const auto eyeTwo = trimmedLines(getGlslFragSource_directIllum(ShaderProgramType::em_abs_di_eye, two));
    EXPECT_TRUE(hasSequence(eyeTwo, {"combTransp *= (1. - weightedAlpha);", "sumWeightedAlphas += weightedAlpha;",
                                     "combColor += (weightedAlpha * color.rgb);"}));
    EXPECT_THAT(eyeTwo, Contains("gl_FragColor = vec4(combColor * combAlpha * atten, combAlpha);"));

    const auto vert2 = trimmedLines(getGlslVertSource_directIllum(ShaderProgramType::em_abs_di_eye, one));
    EXPECT_THAT(vert2, Contains("volShadowMapTexCoord = gl_TextureMatrix[2] * gl_Vertex;"));
    EXPECT_THAT(vert2, Not(Contains("posObj = gl_Vertex.xyz;")));
    const auto vert5 = trimmedLines(getGlslVertSource_directIllum(ShaderProgramType::em_abs_di_bp_eye, one));
    EXPECT_THAT(vert5, Contains("out vec3 posObj;"));
    EXPECT_THAT(vert5, Contains("posObj = gl_Vertex.xyz;"));
}

TEST(GlslSources, LocalIlluminationShadesTheFirstActiveChannel)
{
    const VolChannelMngr mngr = makeChannels({{1, {off}}, {2, {off, 2, 0}}});
    const auto bp = trimmedLines(getGlslFragSource_localIllum(ShaderProgramType::em_abs_bp, mngr));
    EXPECT_THAT(bp, Contains("uniform sampler3D volumeData_1_0;"));
    EXPECT_THAT(bp, Contains("uniform sampler1DArray transFunct_word;"));
    EXPECT_THAT(bp, Contains("float volDataT2 = texture(volumeData_1_0, texCoord + vec3(0., gradStep.t, 0.)).g;"));
    EXPECT_THAT(bp, Contains("vec4 lookup = texture(transFunct_word, vec2(index, 2));"));
    EXPECT_THAT(bp, Contains("gl_FragColor.rgb *= lookup.a;"));
    EXPECT_THAT(bp, Not(Contains("uniform sampler2D volShadowMap;")));
    // Clipping of the channel itself: depth samplers and its discard test.
    EXPECT_THAT(bp, Contains("uniform sampler2DRect farClipDepth;"));
    EXPECT_THAT(bp, Contains("if (any(lessThan(zDist, vec2(0.)))) {"));
    EXPECT_TRUE(hasSequence(bp, {"float specular = 0.;", "if (dotDiff > 0.) {",
                                 "float dotSpec = max(dot(halfwayVec, normal), 0.);",
                                 "specular = kSpecular * pow(dotSpec, shininess);", "}"}));

    const auto bpEye = trimmedLines(getGlslFragSource_localIllum(ShaderProgramType::em_abs_di_bp_eye, mngr));
    EXPECT_THAT(bpEye, Contains("uniform sampler2D volShadowMap;"));
    EXPECT_THAT(bpEye, Contains("in vec4 volShadowMapTexCoord;"));
    EXPECT_TRUE(hasSequence(bpEye, {"vec3 atten = textureProj(volShadowMap, volShadowMapTexCoord).rgb;",
                                    "gl_FragColor.rgb *= (lookup.a * atten);"}));
}

TEST(GlslSources, BackgroundShadowFollowsTheCubeType)
{
    const auto colourVert = trimmedLines(getGlslVertSource_shadowBckgrnd(bckgrnd(1)));
    EXPECT_THAT(colourVert, Contains("gl_FrontColor = gl_Color;"));
    EXPECT_THAT(colourVert, Not(Contains("out vec2 imageTexCoord;")));
    const auto colourFrag = getGlslFragSource_shadowBckgrnd(bckgrnd(1));
    EXPECT_THAT(colourFrag, Not(HasSubstr("imageTex")));
    EXPECT_THAT(trimmedLines(colourFrag), Contains("gl_FragColor = gl_Color;"));

    EXPECT_THAT(trimmedLines(getGlslVertSource_shadowBckgrnd(bckgrnd(2))),
                Contains("imageTexCoord = gl_MultiTexCoord0.st;"));
    EXPECT_TRUE(hasSequence(trimmedLines(getGlslFragSource_shadowBckgrnd(bckgrnd(2))),
                            {"gl_FragColor = texture(imageTex, imageTexCoord);", "vec3 ray = pos - lightPos;",
                             "if (shadowTexCoord.q > 0. && dot(ray, normal) > 0.) {",
                             "vec3 atten = textureProj(volShadowMap, shadowTexCoord).rgb;",
                             "gl_FragColor.rgb *= atten;", "}", "}"}));
}

TEST(GlslSources, RefusalsNameTheGenerator)
{
    const VolChannelMngr one = makeChannels({{1, {0}}});
    const VolChannelMngr badMixed = makeChannels({{1, {1, 3}}});
    const VolChannelMngr badUniform = makeChannels({{1, {3}}});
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
