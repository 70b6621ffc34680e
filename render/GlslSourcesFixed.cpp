// The programs that draw no volume slices: the volume's shadow on the
// background box, the colour-bar preview, the texture display and the
// box-averaging resampler of the export.

#include "GlslSources.h"

#include "GlslChannelInfo.h"
#include "GlslWriter.h"

#include <set>
#include <stdexcept>

namespace {

// Only the colour cube (1) and the image cube (2) receive the shadow; any
// other type would give a vertex and a fragment text that do not match.
void checkBckgrndType(const ShaderOptions& options, const char* message)
{
    if (options.bckgrndType != 1 && options.bckgrndType != 2)
        throw std::logic_error(message);
}

} // namespace

std::string getGlslVertSource_shadowBckgrnd(const ShaderOptions& options)
{
    checkBckgrndType(options, "getGlslVertSource_shadowBckgrnd() : unexpected value for options.bckgrndType.");
    // Type 2 textures the box with an image, and type 1 uses the vertex colours.
    const bool image = options.bckgrndType == 2;

    GlslWriter w;
    w.line("out vec3 pos;");
    w.line("out vec3 normal;");
    if (image)
        w.line("out vec2 imageTexCoord;");
    w.line("out vec4 shadowTexCoord;");
    w.empty();
    w.line("void main()");
    w.open("{");
    w.line("gl_Position = ftransform();");
    // The homogeneous divide gives the object-space point that the fragment text compares with
    // lightPos.
    w.line("pos = gl_Vertex.xyz / gl_Vertex.w;");
    w.line("normal = gl_Normal;");
    if (image) {
        w.line("imageTexCoord = gl_MultiTexCoord0.st;");
    } else {
        // Both faces get the vertex colour, so the box keeps its colour when seen from the inside.
        w.line("gl_FrontColor = gl_Color;");
        w.line("gl_BackColor = gl_Color;");
    }
    // The background box loads texture matrix 1 with the transform to
    // light-buffer texture coordinates.
    w.line("shadowTexCoord = gl_TextureMatrix[1] * gl_Vertex;");
    w.close();
    return w.str();
}

std::string getGlslFragSource_shadowBckgrnd(const ShaderOptions& options)
{
    checkBckgrndType(options, "getGlslFragSource_shadowBckgrnd() : unexpected value for options.bckgrndType.");
    const bool image = options.bckgrndType == 2;

    GlslWriter w;
    w.line("uniform vec3 lightPos;");
    w.line("uniform sampler2D volShadowMap;");
    if (image)
        w.line("uniform sampler2D imageTex;");
    w.empty();
    w.line("in vec3 pos;");
    w.line("in vec3 normal;");
    if (image)
        w.line("in vec2 imageTexCoord;");
    w.line("in vec4 shadowTexCoord;");
    w.empty();
    w.line("void main()");
    w.open("{");
    w.line(image ? "gl_FragColor = texture(imageTex, imageTexCoord);" : "gl_FragColor = gl_Color;");
    w.line("vec3 ray = pos - lightPos;");
    // The shadow is applied only where the light-buffer coordinate has a positive q, which means
    // the point lies in front of the light projection. The normal must also point along the ray
    // from the light to the point. Elsewhere the base colour stays unchanged.
    w.open("if (shadowTexCoord.q > 0. && dot(ray, normal) > 0.) {");
    w.line("vec3 atten = textureProj(volShadowMap, shadowTexCoord).rgb;");
    w.line("gl_FragColor.rgb *= atten;");
    w.close();
    w.close();
    return w.str();
}

std::string getGlslVertSource_transFunctPreviewBar()
{
    GlslWriter w;
    w.line("out float texCoord;");
    w.empty();
    w.line("void main()");
    w.open("{");
    // The bar is drawn with the projection matrix alone, so its vertices are given in the space
    // the projection expects and no modelview transform applies.
    w.line("gl_Position = gl_ProjectionMatrix * gl_Vertex;");
    w.line("texCoord = gl_MultiTexCoord0.s;");
    w.close();
    return w.str();
}

std::string getGlslFragSource_transFunctPreviewBar()
{
    GlslWriter w;
    w.line("uniform sampler1DArray transFunct;");
    w.line("uniform int volChanIdx;");
    w.line("uniform bool previewAssocColors;");
    w.empty();
    w.line("in float texCoord;");
    w.empty();
    w.line("void main()");
    w.open("{");
    // texCoord runs along the bar through the transfer function, and volChanIdx selects the
    // channel's layer in the 1D array.
    w.line("vec4 lookup = texture(transFunct, vec2(texCoord, volChanIdx));");
    // When previewAssocColors is set, the bar shows associated colours (rgb times alpha). Alpha is
    // forced to 1 so that the bar is always opaque.
    w.line("gl_FragColor.rgb = lookup.rgb * (previewAssocColors ? lookup.a : 1.);");
    w.line("gl_FragColor.a = 1.;");
    w.close();
    return w.str();
}

std::string getGlslVertSource_texDispl()
{
    GlslWriter w;
    w.line("out vec2 texCoord;");
    w.empty();
    w.line("void main()");
    w.open("{");
    // The vertices are already in clip space, so a quad from -1 to 1 covers the viewport.
    w.line("gl_Position = gl_Vertex;");
    w.line("texCoord = gl_MultiTexCoord0.st;");
    w.close();
    return w.str();
}

std::string getGlslFragSource_texDispl()
{
    GlslWriter w;
    w.line("uniform sampler2D imageTex;");
    w.line("in vec2 texCoord;");
    w.empty();
    w.line("void main()");
    w.open("{");
    w.line("gl_FragColor = texture(imageTex, texCoord);");
    w.close();
    return w.str();
}

std::string getGlslVertSource_convertExport()
{
    GlslWriter w;
    w.line("void main()");
    w.open("{");
    w.line("gl_Position = gl_Vertex;");
    w.close();
    return w.str();
}

std::string getGlslFragSource_convertExport(const std::vector<VolChannelMngr::StructIdx>& volChannels)
{
    // Each pair fills one output component, so one to four pairs fit into gl_FragColor.
    const std::size_t m = volChannels.size();
    if (m < 1 || m > 4)
        throw std::logic_error("getGlslFragSource_convertExport(): unexpected nr of volChannels.");
    // Both tables are indexed by m - 1. For example, three pairs give a vec3 accumulator and write
    // gl_FragColor.rgb.
    static const char* const accumulators[] = {"float avg = 0.;", "vec2 avg = vec2(0.);", "vec3 avg = vec3(0.);",
                                               "vec4 avg = vec4(0.);"};
    static const char* const outputs[] = {"gl_FragColor.r = avg;", "gl_FragColor.rg = avg;",
                                          "gl_FragColor.rgb = avg;", "gl_FragColor = avg;"};

    // samplers keeps one entry per pair, in pair order, for the fetches. The set declares each
    // sampler once even when two pairs read components of the same texture, because GLSL does not
    // allow a uniform to be declared twice.
    std::vector<std::string> samplers;
    std::set<std::string> declared;
    for (const auto& [set, channel] : volChannels) {
        samplers.push_back(volumeSamplerName(set, VolChannelSet::getTextureIdx(channel)));
        declared.insert(samplers.back());
    }

    GlslWriter w;
    for (const std::string& sampler : declared)
        w.line("uniform sampler3D " + sampler + ";");
    w.line("uniform ivec3 offset;");
    w.line("uniform ivec3 reduction;");
    w.line("uniform int zOut;");
    w.empty();
    w.line("void main()");
    w.open("{");
    // Converting gl_FragCoord, a pixel centre such as 3.5, to an integer truncates it to the pixel
    // index. The output voxel (x, y, zOut) then starts its source box at its coordinates times
    // reduction plus offset. For example, pixel (3, 5), zOut 4, reduction (2, 2, 1) and offset 0
    // start at (6, 10, 4).
    w.line("ivec3 texCoord = ivec3(gl_FragCoord.x, gl_FragCoord.y, zOut);");
    w.line("texCoord *= reduction;");
    w.line("texCoord += offset;");
    w.line(accumulators[m - 1]);
    w.open("for (int dx = 0; dx < reduction.x; ++dx) {");
    w.open("for (int dy = 0; dy < reduction.y; ++dy) {");
    w.open("for (int dz = 0; dz < reduction.z; ++dz) {");
    w.line("ivec3 coord = texCoord + ivec3(dx, dy, dz);");
    for (std::size_t i = 0; i < m; ++i) {
        const std::string fetch =
            "texelFetch(" + samplers[i] + ", coord, 0)." + componentLetter(volChannels[i].second) + ";";
        // With a single pair, avg is a float and takes no swizzle. Otherwise pair i adds into
        // component i of avg, selected by "rgba"[i].
        if (m == 1)
            w.line("avg += " + fetch);
        else
            w.line(std::string("avg.") + "rgba"[i] + " += " + fetch);
    }
    w.close();
    w.close();
    w.close();
    // The sum is divided by the box's voxel count. For example, a reduction of (2, 2, 1) averages
    // 4 samples.
    w.line("float nrSamples = float(reduction.x * reduction.y * reduction.z);");
    w.line("avg /= nrSamples;");
    w.line(outputs[m - 1]);
    w.close();
    return w.str();
}
