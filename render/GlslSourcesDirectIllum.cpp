// Direct illumination: half-angle slicing draws every slice twice, into the
// eye buffer dimmed by the light buffer, and into the light buffer, which it
// darkens by the slice's opacity.

#include "GlslSources.h"

#include "GlslPieces.h"

#include <stdexcept>

std::string getGlslVertSource_directIllum(ShaderProgramType type, const VolChannelMngr& mngr)
{
    if (type != ShaderProgramType::em_abs_di_eye && type != ShaderProgramType::em_abs_di_bp_eye)
        throw std::logic_error("getGlslVertSource_directIllum() : unexpected program type.");
    const GlslChannelInfo info(mngr);
    // Only type 5 also writes posObj, which the shadowed local-illumination fragment text reads.
    const bool posObj = type == ShaderProgramType::em_abs_di_bp_eye;

    GlslWriter w;
    writeVolTexCoordOutputs(w, info);
    w.line("out vec4 volShadowMapTexCoord;");
    if (posObj) {
        w.line("out vec3 posObj;");
        w.empty();
    }
    w.line("void main()");
    w.open("{");
    w.line("gl_Position = ftransform();");
    w.line("gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;");
    writeVolTexCoordAssignments(w, info);
    // Texture matrix 2 belongs to unit 2, where the shadow map is bound.
    w.line("volShadowMapTexCoord = gl_TextureMatrix[2] * gl_Vertex;");
    if (posObj)
        w.line("posObj = gl_Vertex.xyz;");
    w.close();
    return w.str();
}

std::string getGlslFragSource_directIllum(ShaderProgramType type, const VolChannelMngr& mngr)
{
    if (type != ShaderProgramType::em_abs_di_eye && type != ShaderProgramType::em_abs_di_light)
        throw std::logic_error("getGlslFragSource_directIllum() : unexpected program type.");
    const std::string generator = "getGlslFragSource_directIllum";
    // The eye pass (type 2) colours the slice and samples the light buffer. The light pass (type
    // 3) only writes opacity.
    const bool eye = type == ShaderProgramType::em_abs_di_eye;
    const GlslChannelInfo info(mngr);

    GlslWriter w;
    writeSamplerDeclarations(w, info);
    // The light pass needs no shadow-map sampler. It reads shadowIntensity instead, which scales
    // how much each slice darkens the light buffer.
    w.line(eye ? "uniform sampler2D volShadowMap;" : "uniform float shadowIntensity;");
    if (info.isCuttingActive())
        writeClipDepthDeclarations(w);
    writeVolTexCoordInput(w, info);
    if (eye)
        w.line("in vec4 volShadowMapTexCoord;");
    w.empty();
    writeIsOutsideTex(w);
    w.empty();
    w.line("void main()");
    w.open("{");
    writeCuttingTests(w, info, generator);

    // textureProj divides the coordinate by its q component, so the projective coordinate from
    // texture matrix 2 can be used as it stands. The same statement serves both the single-channel
    // and the multi-channel eye path.
    const std::string atten = "vec3 atten = textureProj(volShadowMap, volShadowMapTexCoord).rgb;";
    if (info.getNrVols() == 1) {
        const GlslChannel& ch = info.getFirstActive();
        const std::string lookup = "texture(" + ch.transFunctSampler + ", vec2(index, " +
                                   std::to_string(ch.singleIdx) + "))";
        w.open("if (isOutsideTex(volTexCoord)) {");
        w.line("gl_FragColor = vec4(0.);");
        w.close();
        w.open("else {");
        w.line("float index = texture(" + ch.volumeSampler + ", volTexCoord)." + ch.component + ";");
        // The colour is premultiplied by alpha and then dimmed per channel by the light that
        // reached the sample. For example, an alpha of 0.5 and an atten of (1, 0.5, 0.5) scale the
        // lookup colour by (0.5, 0.25, 0.25).
        if (eye) {
            w.line("vec4 lookup = " + lookup + ";");
            w.line("gl_FragColor = lookup;");
            w.line(atten);
            w.line("gl_FragColor.rgb *= (lookup.a * atten);");
        } else {
            w.line("float alpha = " + lookup + ".a;");
            w.line("gl_FragColor = vec4(0., 0., 0., shadowIntensity * alpha);");
        }
        w.close();
        w.close();
        return w.str();
    }

    w.line("vec4 index;");
    w.line("vec4 color;");
    w.line("float weightedAlpha = 0.;");
    w.line("float combTransp = 1.;");
    // The light pass needs only the transparency product. The colour accumulators are declared and
    // accumulated only for the eye pass, so the light text never refers to them.
    std::vector<std::string> accumulation{"combTransp *= (1. - weightedAlpha);"};
    if (eye) {
        w.line("vec3 combColor = vec3(0.);");
        w.line("float sumWeightedAlphas = 0.;");
        accumulation.push_back("sumWeightedAlphas += weightedAlpha;");
        accumulation.push_back("combColor += (weightedAlpha * color.rgb);");
    }
    writeSetBlocks(w, info, accumulation, generator);
    w.line("float combAlpha = 1. - combTransp;");
    if (eye) {
        // As in emission-absorption: no contribution leaves the colour 0.
        w.open("if (sumWeightedAlphas > 0.) {");
        w.line("combColor = combColor / sumWeightedAlphas;");
        w.close();
        w.line(atten);
        w.line("gl_FragColor = vec4(combColor * combAlpha * atten, combAlpha);");
    } else {
        // The multi-channel light pass mirrors the single-channel one, using the combined opacity
        // in place of a single alpha.
        w.line("gl_FragColor = vec4(0., 0., 0., shadowIntensity * combAlpha);");
    }
    w.close();
    return w.str();
}
