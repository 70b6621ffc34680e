// Local illumination: Blinn-Phong shading of the first active channel with
// the data gradient as the normal, alone (type 4) or dimmed by the light
// buffer of direct illumination (type 5).

#include "GlslSources.h"

#include "GlslPieces.h"

#include <stdexcept>

namespace {

// A flat neighbourhood has no gradient, and a light or eye on the sample (or
// exactly opposite each other) no direction; normalize would give NaN there
// and spread it through the blending. Such a vector stays zero: the sample
// then gets the ambient term alone.
void writeSafeNormalize(GlslWriter& w)
{
    w.line("vec3 safeNormalize(vec3 v)");
    w.open("{");
    w.line("float len = length(v);");
    w.line("return len > 0. ? v / len : vec3(0.);");
    w.close();
}

// calcGradient takes central differences over one texel on each axis. Its six extra fetches are
// the costly part of the shading.
void writeCalcGradient(GlslWriter& w, const std::string& sampler, char component)
{
    const std::string x(1, component);
    w.line("vec3 calcGradient(vec3 texCoord)");
    w.open("{");
    w.line("ivec3 texSize = textureSize(" + sampler + ", 0);");
    // The step is one texel in normalised coordinates. For example, a size of 256 gives a step of
    // 1/256.
    w.line("vec3 gradStep = vec3(1.0 / texSize.x, 1.0 / texSize.y, 1.0 / texSize.z);");
    w.line("float volDataS1 = texture(" + sampler + ", texCoord - vec3(gradStep.s, 0., 0.))." + x + ";");
    w.line("float volDataS2 = texture(" + sampler + ", texCoord + vec3(gradStep.s, 0., 0.))." + x + ";");
    w.line("float volDataT1 = texture(" + sampler + ", texCoord - vec3(0., gradStep.t, 0.))." + x + ";");
    w.line("float volDataT2 = texture(" + sampler + ", texCoord + vec3(0., gradStep.t, 0.))." + x + ";");
    w.line("float volDataR1 = texture(" + sampler + ", texCoord - vec3(0., 0., gradStep.p))." + x + ";");
    w.line("float volDataR2 = texture(" + sampler + ", texCoord + vec3(0., 0., gradStep.p))." + x + ";");
    w.empty();
    w.line("vec3 gradient;");
    // The differences span two steps, so each value is twice the derivative. This scale does not
    // matter, because the result is normalised.
    w.line("gradient.s = (volDataS2 - volDataS1) / gradStep.s;");
    w.line("gradient.t = (volDataT2 - volDataT1) / gradStep.t;");
    w.line("gradient.p = (volDataR2 - volDataR1) / gradStep.p;");
    w.empty();
    // The texture-space gradient goes through the texJacobMat uniform before normalising. A zero
    // gradient stays zero.
    w.line("return safeNormalize(texJacobMat * gradient);");
    w.close();
}

void writeShadingBlinnPhong(GlslWriter& w)
{
    w.line("vec4 shadingBlinnPhong(vec3 halfwayVec, vec3 lightVec, vec3 normal)");
    w.open("{");
    w.line("float ambient = kAmbient;");
    w.line("float dotDiff = max(dot(lightVec, normal), 0.);");
    w.line("float diffuse = kDiffuse * dotDiff;");
    w.line("float specular = 0.;");
    // Specular light is added only where the surface faces the light, so faces turned away get no
    // highlight.
    w.open("if (dotDiff > 0.) {");
    w.line("float dotSpec = max(dot(halfwayVec, normal), 0.);");
    w.line("specular = kSpecular * pow(dotSpec, shininess);");
    w.close();
    w.line("vec3 color = (ambient + diffuse + specular) * materialColor * lightColor;");
    // Alpha is 0, so adding the shading to gl_FragColor leaves the transfer-function opacity
    // unchanged.
    w.line("return vec4(color.r, color.g, color.b, 0.);");
    w.close();
}

} // namespace

std::string getGlslFragSource_localIllum(ShaderProgramType type, const VolChannelMngr& mngr)
{
    if (type != ShaderProgramType::em_abs_bp && type != ShaderProgramType::em_abs_di_bp_eye)
        throw std::logic_error("getGlslFragSource_localIllum() : unexpected program type.");
    const std::string generator = "getGlslFragSource_localIllum";
    const bool shadowed = type == ShaderProgramType::em_abs_di_bp_eye;
    const GlslChannelInfo info(mngr);
    // Only the first active channel is read and shaded, whatever the number of active channels.
    const GlslChannel& ch = info.getFirstActive();
    const std::string& volume = ch.volumeSampler;
    // Clip-depth uniforms and the discard test are written only when this channel has a cutting
    // mode other than 0.
    const bool cut = ch.cuttingMode != 0;
    // The vertex program writes one coordinate per set in use; the first
    // active channel's set is the first of them.
    const std::string texCoord = info.texCoord(info.getSets().front());

    GlslWriter w;
    w.line("uniform vec3 eyePos;");
    w.line("uniform vec3 lightPos;");
    w.line("uniform vec3 lightColor;");
    w.line("uniform vec3 materialColor;");
    w.line("uniform float shininess;");
    w.line("uniform float kEmission;");
    w.line("uniform float kAmbient;");
    w.line("uniform float kDiffuse;");
    w.line("uniform float kSpecular;");
    w.line("uniform mat3 texJacobMat;");
    w.line("uniform sampler3D " + volume + ";");
    w.line("uniform sampler1DArray " + ch.transFunctSampler + ";");
    if (shadowed)
        w.line("uniform sampler2D volShadowMap;");
    if (cut)
        writeClipDepthDeclarations(w);
    w.empty();
    writeVolTexCoordInput(w, info);
    if (shadowed)
        w.line("in vec4 volShadowMapTexCoord;");
    w.line("in vec3 posObj;");
    w.empty();
    // The gradient and shading are computed only for samples whose lookup alpha exceeds 0.1.
    // Fainter samples keep only the emission term.
    w.line("const float alphaThresh = 0.1;");
    w.empty();
    writeSafeNormalize(w);
    w.empty();
    writeCalcGradient(w, volume, ch.component);
    w.empty();
    writeShadingBlinnPhong(w);
    w.empty();
    writeIsOutsideTex(w);
    w.empty();
    w.line("void main()");
    w.open("{");
    if (cut) {
        writeCuttingPrologue(w);
        writeDiscardTest(w, ch.cuttingMode, generator);
    }
    w.open("if (isOutsideTex(" + texCoord + ")) {");
    w.line("gl_FragColor = vec4(0.);");
    w.close();
    w.open("else {");
    w.line("float index = texture(" + volume + ", " + texCoord + ")." + ch.component + ";");
    w.line("vec4 lookup = texture(" + ch.transFunctSampler + ", vec2(index, " + std::to_string(ch.singleIdx) + "));");
    w.line("gl_FragColor = lookup;");
    // The emission term tints the lookup colour by the material colour before the Blinn-Phong
    // colour is added.
    w.line("gl_FragColor.rgb *= kEmission * materialColor;");
    w.open("if (lookup.a > alphaThresh) {");
    // These vectors point from the light and from the eye towards the sample, in object space,
    // matching the posObj written by the vertex program.
    w.line("vec3 lightVec = safeNormalize(posObj - lightPos);");
    w.line("vec3 viewVec = safeNormalize(posObj - eyePos);");
    w.line("vec3 halfwayVec = safeNormalize(lightVec + viewVec);");
    w.line("vec3 normal = calcGradient(" + texCoord + ");");
    w.line("gl_FragColor += shadingBlinnPhong(halfwayVec, lightVec, normal);");
    w.close();
    if (shadowed) {
        w.line("vec3 atten = textureProj(volShadowMap, volShadowMapTexCoord).rgb;");
        // The final colour is premultiplied by alpha and, in type 5, dimmed by the light buffer.
        // For example, an alpha of 0.5 and an atten of (1, 1, 1) halve the rgb.
        w.line("gl_FragColor.rgb *= (lookup.a * atten);");
    } else {
        w.line("gl_FragColor.rgb *= lookup.a;");
    }
    w.close();
    w.close();
    return w.str();
}
