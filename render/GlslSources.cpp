/*
 * Generates the vertex and fragment texts of the volume programs. The two dispatchers send each
 * program type to the generator that writes its text: emission-absorption, direct illumination,
 * local illumination or the background shadow. The emission-absorption generators are defined
 * here. Each generator first refuses the types it does not serve. It then builds one text with a
 * GlslWriter from the active channels reported by GlslChannelInfo.
 */
#include "GlslSources.h"

#include "GlslPieces.h"

#include <stdexcept>

std::string getGlslVertSource_dynamic(ShaderProgramType type, const VolChannelMngr& mngr,
                                      const ShaderOptions& options)
{
    // The pairs are chosen so that each vertex text writes what its fragment text reads: types 3
    // and 4 take the emission-absorption vertex text, type 4 for its posObj output, and types 2
    // and 5 take the direct-illumination vertex text for its shadow-map coordinate.
    switch (type) {
    case ShaderProgramType::em_abs:
    case ShaderProgramType::drr:
    case ShaderProgramType::em_abs_di_light:
    case ShaderProgramType::em_abs_bp:
        return getGlslVertSource_emAbs(type, mngr);
    case ShaderProgramType::em_abs_di_eye:
    case ShaderProgramType::em_abs_di_bp_eye:
        return getGlslVertSource_directIllum(type, mngr);
    case ShaderProgramType::shadow_bckgrnd:
        return getGlslVertSource_shadowBckgrnd(options);
    default:
        throw std::logic_error("getGlslVertSource_dynamic() : unexpected program type.");
    }
}

std::string getGlslFragSource(ShaderProgramType type, const VolChannelMngr& mngr, const ShaderOptions& options)
{
    // Unlike the vertex side, type 3 uses the direct-illumination fragment text, and types 4 and 5
    // share the local-illumination text.
    switch (type) {
    case ShaderProgramType::em_abs:
    case ShaderProgramType::drr:
        return getGlslFragSource_emAbs(type, mngr);
    case ShaderProgramType::em_abs_di_eye:
    case ShaderProgramType::em_abs_di_light:
        return getGlslFragSource_directIllum(type, mngr);
    case ShaderProgramType::em_abs_bp:
    case ShaderProgramType::em_abs_di_bp_eye:
        return getGlslFragSource_localIllum(type, mngr);
    case ShaderProgramType::shadow_bckgrnd:
        return getGlslFragSource_shadowBckgrnd(options);
    default:
        throw std::logic_error("getGlslFragSource() : unexpected program type.");
    }
}

std::string getGlslVertSource_emAbs(ShaderProgramType type, const VolChannelMngr& mngr)
{
    if (type != ShaderProgramType::em_abs && type != ShaderProgramType::drr &&
        type != ShaderProgramType::em_abs_di_light && type != ShaderProgramType::em_abs_bp)
        throw std::logic_error("getGlslVertSource_emAbs() : unexpected program type.");
    const GlslChannelInfo info(mngr);
    // Only type 4 needs the object-space position, because its local-illumination fragment text
    // reads posObj.
    const bool posObj = type == ShaderProgramType::em_abs_bp;

    GlslWriter w;
    writeVolTexCoordOutputs(w, info);
    if (posObj) {
        w.line("out vec3 posObj;");
        w.empty();
    }
    w.line("void main()");
    w.open("{");
    w.line("gl_Position = ftransform();");
    // gl_ClipVertex passes the eye-space position to the fixed-function user clip planes.
    w.line("gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;");
    writeVolTexCoordAssignments(w, info);
    if (posObj)
        w.line("posObj = gl_Vertex.xyz;");
    w.close();
    return w.str();
}

std::string getGlslFragSource_emAbs(ShaderProgramType type, const VolChannelMngr& mngr)
{
    if (type != ShaderProgramType::em_abs && type != ShaderProgramType::drr)
        throw std::logic_error("getGlslFragSource_emAbs() : unexpected program type.");
    const std::string generator = "getGlslFragSource_emAbs";
    const GlslChannelInfo info(mngr);

    GlslWriter w;
    writeSamplerDeclarations(w, info);
    if (info.isCuttingActive())
        writeClipDepthDeclarations(w);
    writeVolTexCoordInput(w, info);
    w.empty();
    writeIsOutsideTex(w);
    w.empty();
    w.line("void main()");
    w.open("{");
    writeCuttingTests(w, info, generator);

    // With one channel there is a single volume fetch and a single lookup in the transfer-function
    // layer singleIdx, and no compositing. A sample outside the texture is transparent black.
    if (info.getNrVols() == 1) {
        const GlslChannel& ch = info.getFirstActive();
        const std::string lookup = "texture(" + ch.transFunctSampler + ", vec2(index, " +
                                   std::to_string(ch.singleIdx) + "))";
        w.open("if (isOutsideTex(volTexCoord)) {");
        w.line("gl_FragColor = vec4(0.);");
        w.close();
        w.open("else {");
        w.line("float index = texture(" + ch.volumeSampler + ", volTexCoord)." + ch.component + ";");
        // Emission-absorption writes associated colour, while the projection type writes alpha
        // into all four components. For example, a lookup of (1, 0.5, 0, 0.4) gives (0.4, 0.2, 0,
        // 0.4) for em_abs and (0.4, 0.4, 0.4, 0.4) for drr.
        if (type == ShaderProgramType::em_abs) {
            w.line("vec4 lookup = " + lookup + ";");
            w.line("gl_FragColor = lookup;");
            w.line("gl_FragColor.rgb *= lookup.a;");
        } else {
            w.line("float a = " + lookup + ".a;");
            w.line("gl_FragColor = vec4(a, a, a, a);");
        }
        w.close();
        w.close();
        return w.str();
    }

    // The statements handed to writeSetBlocks use index, color and weightedAlpha, so these must be
    // declared first.
    w.line("vec4 index;");
    w.line("vec4 color;");
    w.line("float weightedAlpha = 0.;");
    w.line("float combTransp = 1.;");
    w.line("vec3 combColor = vec3(0.);");
    w.line("float sumWeightedAlphas = 0.;");
    writeSetBlocks(w, info,
                   {"sumWeightedAlphas += weightedAlpha;", "combTransp *= (1. - weightedAlpha);",
                    "combColor += (weightedAlpha * color.rgb);"},
                   generator);
    // Where no channel contributes the sum is 0; the colour stays 0 there
    // instead of becoming 0 / 0.
    w.open("if (sumWeightedAlphas > 0.) {");
    w.line("combColor = combColor / sumWeightedAlphas;");
    w.close();
    // The combined opacity is one minus the product of the channels' transparencies, and the mean
    // colour is written premultiplied. For example, red and blue at alpha 0.5 each give combTransp
    // 0.25, combAlpha 0.75, combColor (0.5, 0, 0.5) and the output (0.375, 0, 0.375, 0.75).
    w.line("float combAlpha = 1. - combTransp;");
    w.line("gl_FragColor = vec4(combColor * combAlpha, combAlpha);");
    w.close();
    return w.str();
}
