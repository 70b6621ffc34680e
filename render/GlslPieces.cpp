/*
 * Writes the GLSL text pieces that the volume program generators put together. Vertex and fragment
 * declarations branch on the same set count, so the volTexCoord and volTexMat names match across
 * both stages. Cutting is written in one of two forms: a single discard test when the mode is
 * uniform, or a per-channel weight in the set blocks. Both read the zDist written by the cutting
 * prologue. A cutting mode other than those handled is refused with std::logic_error naming the
 * calling generator.
 */
#include "GlslPieces.h"

#include <stdexcept>

namespace {

std::string str(std::int32_t value)
{
    return std::to_string(value);
}

[[noreturn]] void refuseCuttingMode(const std::string& generator)
{
    throw std::logic_error(generator + "(): unexpected value for cuttingMode!");
}

void writeWeightStatements(GlslWriter& w, const GlslChannelInfo& info, const GlslChannel& channel,
                           const std::string& generator)
{
    // With, for example, activeIdx 2 this reads "volWeights[2] * color.a;".
    const std::string weighted = "volWeights[" + str(channel.activeIdx) + "] * color.a;";
    // With cutting off or uniform, any discarding was already done by writeCuttingTests, so each
    // channel only gets its weight.
    if (!info.isCuttingActive() || info.isCuttingUniform()) {
        w.line("weightedAlpha = " + weighted);
        return;
    }
    switch (channel.cuttingMode) {
    // Mode 0 leaves the channel uncut: its alpha is just the weighted one.
    case 0:
        w.line("weightedAlpha = " + weighted);
        return;
    // zDist holds the fragment's depth minus the near depth and the far depth minus the fragment's
    // depth. Mode 1 gives zero alpha when both are positive, that is between the two depth
    // surfaces.
    case 1:
        w.line("weightedAlpha = all(greaterThan(zDist, vec2(0.))) ? 0. : 1.;");
        break;
    // Mode 2 gives zero alpha when either is negative, that is in front of the near surface or
    // behind the far one.
    case 2:
        w.line("weightedAlpha = any(lessThan(zDist, vec2(0.))) ? 0. : 1.;");
        break;
    default:
        refuseCuttingMode(generator);
    }
    // The cut factor of 0 or 1 is multiplied by the weighted alpha instead of replacing it.
    w.line("weightedAlpha *= " + weighted);
}

} // namespace

void writeVolTexCoordOutputs(GlslWriter& w, const GlslChannelInfo& info)
{
    // One set uses an unindexed uniform and output; writeVolTexCoordInput and
    // GlslChannelInfo::texCoord must branch the same way.
    if (info.getNrSets() == 1) {
        w.line("uniform mat4 volTexMat;");
        w.line("out vec3 volTexCoord;");
        return;
    }
    w.line("const int nrSets = " + str(info.getNrSets()) + ";");
    w.line("uniform mat4 volTexMat[nrSets];");
    w.line("out vec3 volTexCoord[nrSets];");
}

void writeVolTexCoordAssignments(GlslWriter& w, const GlslChannelInfo& info)
{
    for (const GlslSetInUse& set : info.getSets()) {
        // With one set the loop runs once, so the unindexed assignment is written exactly once.
        if (info.getNrSets() == 1) {
            w.line("volTexCoord = (volTexMat * gl_Vertex).stp;");
        } else {
            const std::string i = str(set.inUseIdx);
            w.line("volTexCoord[" + i + "] = (volTexMat[" + i + "] * gl_Vertex).stp;");
        }
    }
}

void writeSamplerDeclarations(GlslWriter& w, const GlslChannelInfo& info)
{
    for (const GlslSetInUse& set : info.getSets()) {
        for (std::int32_t texIdx : set.texIdxs)
            w.line("uniform sampler3D " + volumeSamplerName(set.set, texIdx) + ";");
    }
    if (info.isByteSetActive())
        w.line("uniform sampler1DArray transFunct_byte;");
    if (info.isWordSetActive())
        w.line("uniform sampler1DArray transFunct_word;");
    // With a single active channel no volWeights array is declared.
    if (info.getNrVols() > 1) {
        w.line("const int nrVols = " + str(info.getNrVols()) + ";");
        w.line("uniform float volWeights[nrVols];");
    }
}

void writeClipDepthDeclarations(GlslWriter& w)
{
    w.line("uniform sampler2DRect nearClipDepth;");
    w.line("uniform sampler2DRect farClipDepth;");
}

void writeVolTexCoordInput(GlslWriter& w, const GlslChannelInfo& info)
{
    if (info.getNrSets() == 1) {
        w.line("in vec3 volTexCoord;");
        return;
    }
    // Redeclares nrSets in the fragment text so the input array has the same length as the vertex
    // output.
    w.line("const int nrSets = " + str(info.getNrSets()) + ";");
    w.line("in vec3 volTexCoord[nrSets];");
}

void writeIsOutsideTex(GlslWriter& w)
{
    w.line("bool isOutsideTex(vec3 texCoord)");
    w.open("{");
    // Texture coordinates outside [0, 1] on any axis lie outside the set's box; this lets the set
    // blocks skip them.
    w.line("return any(lessThan(texCoord, vec3(0.))) || any(greaterThan(texCoord, vec3(1.)));");
    w.close();
}

void writeCuttingPrologue(GlslWriter& w)
{
    w.line("float depthNear = texture(nearClipDepth, gl_FragCoord.xy).r;");
    w.line("float depthFar = texture(farClipDepth, gl_FragCoord.xy).r;");
    w.line("vec2 zDist = vec2(gl_FragCoord.z - depthNear, depthFar - gl_FragCoord.z);");
}

void writeDiscardTest(GlslWriter& w, std::int32_t cuttingMode, const std::string& generator)
{
    // The check comes before open, so a refused mode throws without writing a half-open block.
    if (cuttingMode == 1)
        w.open("if (all(greaterThan(zDist, vec2(0.)))) {");
    else if (cuttingMode == 2)
        w.open("if (any(lessThan(zDist, vec2(0.)))) {");
    else
        refuseCuttingMode(generator);
    w.line("discard;");
    w.close();
    w.empty();
}

void writeCuttingTests(GlslWriter& w, const GlslChannelInfo& info, const std::string& generator)
{
    // Writes nothing when cutting is off; the set blocks then never refer to zDist.
    if (!info.isCuttingActive())
        return;
    writeCuttingPrologue(w);
    // Non-uniform cutting gets only the prologue here; each channel then applies its own mode in
    // writeWeightStatements.
    if (info.isCuttingUniform())
        writeDiscardTest(w, info.getFirstActive().cuttingMode, generator);
}

void writeSetBlocks(GlslWriter& w, const GlslChannelInfo& info, const std::vector<std::string>& accumulation,
                    const std::string& generator)
{
    for (const GlslSetInUse& set : info.getSets()) {
        const std::string texCoord = info.texCoord(set);
        // Relies on isOutsideTex having been written, and on index, color and weightedAlpha being
        // declared earlier in the text.
        w.open("if (! isOutsideTex(" + texCoord + ")) {");
        for (std::int32_t texIdx : set.texIdxs) {
            // Each texture is sampled once, and every channel stored in it then reads its own
            // component of that sample.
            w.line("index = texture(" + volumeSamplerName(set.set, texIdx) + ", " + texCoord + ");");
            for (const GlslChannel& channel : set.channels) {
                if (channel.texIdx != texIdx)
                    continue;
                // For a sampler1DArray the first coordinate is the voxel's value and the second is
                // the layer. For example, channel component g with singleIdx 3 becomes
                // "vec2(index.g, 3)".
                w.line("color = texture(" + channel.transFunctSampler + ", vec2(index." + channel.component + ", " +
                       str(channel.singleIdx) + "));");
                writeWeightStatements(w, info, channel, generator);
                for (const std::string& line : accumulation)
                    w.line(line);
            }
        }
        w.close();
    }
}
