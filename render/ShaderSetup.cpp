/*
 * Implements the non-virtual part of the shader setup: the uniform-name table, the program-type
 * names and the bookkeeping of which volume programs exist. updatePrograms compares the current
 * channel layout and options with the stored ones and calls buildPrograms only on a difference.
 * rebuildPrograms stores them and builds without comparing. buildPrograms tears the volume
 * programs down through the virtual destroyProgram and builds each type chosen by
 * getNeededProgramTypes through the virtual buildProgram, recording it in volumePrograms and
 * allPrograms. The fixed programs are built separately and are left alone by buildPrograms.
 */
#include "ShaderSetup.h"

#include <stdexcept>

// getUniformName reads this table with map::at, so an enumerator added to ShaderUniform without an
// entry here makes getUniformName throw std::out_of_range.
ShaderSetup::ShaderSetup()
    : uniformNames{
          {ShaderUniform::volumeData, "volumeData"},
          {ShaderUniform::transFunct, "transFunct"},
          {ShaderUniform::transFunct_byte, "transFunct_byte"},
          {ShaderUniform::transFunct_word, "transFunct_word"},
          {ShaderUniform::volTexMat, "volTexMat"},
          {ShaderUniform::volShadowMap, "volShadowMap"},
          {ShaderUniform::texJacobMat, "texJacobMat"},
          {ShaderUniform::eyePos, "eyePos"},
          {ShaderUniform::lightPos, "lightPos"},
          {ShaderUniform::lightColor, "lightColor"},
          {ShaderUniform::shadowIntensity, "shadowIntensity"},
          {ShaderUniform::materialColor, "materialColor"},
          {ShaderUniform::shininess, "shininess"},
          {ShaderUniform::kEmission, "kEmission"},
          {ShaderUniform::kAmbient, "kAmbient"},
          {ShaderUniform::kDiffuse, "kDiffuse"},
          {ShaderUniform::kSpecular, "kSpecular"},
          {ShaderUniform::imageTex, "imageTex"},
          {ShaderUniform::nearClipDepth, "nearClipDepth"},
          {ShaderUniform::farClipDepth, "farClipDepth"},
          {ShaderUniform::volChanIdx, "volChanIdx"},
          {ShaderUniform::previewAssocColors, "previewAssocColors"},
          {ShaderUniform::offset, "offset"},
          {ShaderUniform::reduction, "reduction"},
          {ShaderUniform::zOut, "zOut"},
          {ShaderUniform::volWeights, "volWeights"},
      }
{
}

std::wstring ShaderSetup::programTypeToString(ShaderProgramType type)
{
    switch (type) {
    case ShaderProgramType::em_abs: return L"em_abs";
    case ShaderProgramType::drr: return L"drr";
    case ShaderProgramType::em_abs_di_eye: return L"em_abs_di_eye";
    case ShaderProgramType::em_abs_di_light: return L"em_abs_di_light";
    case ShaderProgramType::em_abs_bp: return L"em_abs_bp";
    case ShaderProgramType::em_abs_di_bp_eye: return L"em_abs_di_bp_eye";
    case ShaderProgramType::shadow_bckgrnd: return L"shadow_bckgrnd";
    case ShaderProgramType::trans_funct_preview_bar: return L"trans_funct_preview_bar";
    case ShaderProgramType::tex_displ: return L"tex_displ";
    case ShaderProgramType::convert_for_export: return L"convert_for_export";
    }
    // The switch has no default, so any value outside the ten enumerators ends here; for example,
    // ShaderProgramType(12) cast from an int throws.
    throw std::logic_error("ShaderSetup::programTypeToString() : unexpected program type.");
}

const std::string& ShaderSetup::getUniformName(ShaderUniform uniform) const
{
    return uniformNames.at(uniform);
}

ShaderSetup::ChannelLayout ShaderSetup::getChannelLayout(const VolChannelMngr& mngr)
{
    ChannelLayout layout;
    // The map is keyed by channel, so two layouts compare equal only when the same channels are
    // active with the same cutting modes.
    for (const StructIdx& idx : mngr.getActiveStructIdxs())
        layout.emplace(idx, mngr.getVolChannel(idx).getCuttingMode());
    return layout;
}

void ShaderSetup::updatePrograms(const VolChannelMngr& mngr, const VolTexTable& volTexs,
                                 const ShaderOptions& newOptions)
{
    ChannelLayout layout = getChannelLayout(mngr);
    // Both parts must match to skip the rebuild; a cutting mode changed on one channel is enough
    // to trigger one.
    if (newOptions == options && layout == channelLayout)
        return;
    options = newOptions;
    channelLayout = std::move(layout);
    buildPrograms(mngr, volTexs, options);
}

void ShaderSetup::rebuildPrograms(const VolChannelMngr& mngr, const VolTexTable& volTexs,
                                  const ShaderOptions& newOptions)
{
    options = newOptions;
    channelLayout = getChannelLayout(mngr);
    buildPrograms(mngr, volTexs, options);
}

void ShaderSetup::buildPrograms(const VolChannelMngr& mngr, const VolTexTable& volTexs,
                                const ShaderOptions& buildOptions)
{
    // Loops over a copy, because erasing from volumePrograms while iterating it would invalidate
    // the loop's iterator.
    const ProgramTypes old = volumePrograms;
    for (ShaderProgramType type : old) {
        destroyProgram(type);
        volumePrograms.erase(type);
    }
    // With no active channel the old programs are still destroyed, but nothing is built, and
    // volumePrograms stays empty.
    if (mngr.getNrActiveVolChannels() == 0)
        return;
    for (ShaderProgramType type : getNeededProgramTypes(buildOptions)) {
        buildProgram(type, mngr, volTexs, buildOptions);
        volumePrograms.insert(type);
        allPrograms.insert(type);
    }
}

ShaderSetup::ProgramTypes ShaderSetup::getNeededProgramTypes(const ShaderOptions& options)
{
    // Both flags pick the programs: neither gives em_abs and drr; both give di_light and
    // di_bp_eye; surface alone gives em_abs_bp; shadows alone give di_eye and di_light.
    const bool surface = options.illumMode.test(illumSurface);
    const bool shadows = options.illumMode.test(illumShadows);
    ProgramTypes types;
    if (!surface && !shadows) {
        types = {ShaderProgramType::em_abs, ShaderProgramType::drr};
    } else if (surface && shadows) {
        types = {ShaderProgramType::em_abs_di_light, ShaderProgramType::em_abs_di_bp_eye};
    } else if (surface) {
        types = {ShaderProgramType::em_abs_bp};
    } else {
        types = {ShaderProgramType::em_abs_di_eye, ShaderProgramType::em_abs_di_light};
    }
    // The background shadow program is added only when shadows are on and a box is shown; shadows
    // alone with bckgrndType 2 give types 2, 3 and 6.
    if (shadows && options.bckgrndType != 0)
        types.insert(ShaderProgramType::shadow_bckgrnd);
    return types;
}

void ShaderSetup::destroyAllPrograms()
{
    // Iterates over a copy of allPrograms, so the loop stays valid whatever destroyProgram does to
    // that set.
    const ProgramTypes all = allPrograms;
    for (ShaderProgramType type : all)
        destroyProgram(type);
    // Only volumePrograms is cleared here; allPrograms keeps whatever destroyProgram left in it.
    volumePrograms.clear();
}

void ShaderSetup::buildFixedPrograms()
{
    // These two do not depend on the channels, and no path in this file destroys them short of
    // destroyAllPrograms.
    buildTexDisplProgram();
    buildTransFunctPreviewBarProgram();
}

std::vector<std::int32_t> ShaderSetup::getTexIdxsInUse(const VolChannelSet& set)
{
    std::vector<std::int32_t> texIdxs;
    // The active indices come ascending, so equal texture indices are adjacent.
    for (std::int32_t channel : set.getActiveVolChannelIdxs()) {
        // With four channels per texture, active channels 1, 2 and 5 give texture indices 0, 0 and
        // 1, so the result is {0, 1}. An empty set gives an empty vector.
        const std::int32_t texIdx = VolChannelSet::getTextureIdx(channel);
        if (texIdxs.empty() || texIdxs.back() != texIdx)
            texIdxs.push_back(texIdx);
    }
    return texIdxs;
}
