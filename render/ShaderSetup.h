#pragma once
// The renderer's interface to its GLSL programs: it builds them from the
// generated texts, keeps them per program type, makes the one of the current
// type current, binds textures to the sampler names the programs declare and
// sets uniforms by name.
//
// The volume programs (types 0 to 6) are generated for the active channels,
// their cutting modes and the illumination options; that key is compared at
// every frame and the programs are rebuilt only when it changed.
//
// Callers set the program type, call useProgram, bind textures (collecting
// the returned undo callables in a CallbackList), set uniforms, draw, call
// unuseProgram and run the list.

#include "CglXYZ.h"
#include "CallbackList.h"
#include "ShaderLightingParams.h"
#include "ShaderOptions.h"
#include "ShaderProgramType.h"
#include "ShaderUniform.h"
#include "TexBinding.h"
#include "VolChannelMngr.h"

#include <GL/glew.h>

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

class ShaderSetup {
public:
    using StructIdx = VolChannelMngr::StructIdx;
    // Every active channel with its cutting mode: what the generated texts
    // depend on besides the program type and the options.
    using ChannelLayout = std::map<StructIdx, std::int32_t>;
    using ProgramTypes = std::set<ShaderProgramType>;
    using UnbindCallback = CallbackList::value_type;

    ShaderSetup();
    virtual ~ShaderSetup() = default;
    ShaderSetup(const ShaderSetup&) = delete;
    ShaderSetup& operator=(const ShaderSetup&) = delete;

    virtual void buildConvertForExportProgram(const std::vector<StructIdx>& volChannels) = 0;
    virtual CallbackList bindVolumeTextures(const std::vector<StructIdx>& volChannels,
                                            const VolTexTable& volTexs) = 0;
    virtual UnbindCallback bindVolumeTexture(const StructIdx& volChannel, const VolTexTable& volTexs) = 0;
    virtual CallbackList bindActiveVolumeTextures(const VolChannelMngr& mngr, const VolTexTable& volTexs) = 0;
    virtual UnbindCallback setTransFunctTexParam(const StructIdx& volChannel, const VolChannelMngr& mngr,
                                                 const TexBinding& transFunctTexByte,
                                                 const TexBinding& transFunctTexWord) = 0;
    virtual CallbackList bindTransFunctTextures(const VolChannelMngr& mngr, const TexBinding& transFunctTexByte,
                                                const TexBinding& transFunctTexWord) = 0;
    virtual UnbindCallback bindTransFunctTexture(const TexBinding& transFunctTex) = 0;
    virtual UnbindCallback bindShadowMap(std::int32_t unit, GLuint texture) = 0;
    virtual UnbindCallback bindImageTex(std::int32_t unit, GLuint texture) = 0;
    virtual UnbindCallback bindNearClipDepth(std::int32_t unit, GLuint texture) = 0;
    virtual UnbindCallback bindFarClipDepth(std::int32_t unit, GLuint texture) = 0;
    // Matrices in OpenGL's column order.
    virtual void setVolTexMat(std::int32_t idx, std::span<const float, 16> matrix) = 0;
    virtual void setTexJacobMat(std::span<const float, 9> matrix) = 0;
    virtual void setEyePos(const CglXYZ<float>& pos) = 0;
    virtual void setLightPos(const CglXYZ<float>& pos) = 0;
    virtual void setShadowIntensity(float shadowIntensity) = 0;
    virtual void setLightingParams(const ShaderLightingParams& params) = 0;
    virtual void setVolChanIdx(std::int32_t idx) = 0;
    virtual void setPreviewAssocColors(bool useAssocColors) = 0;
    virtual void setOffset(std::int32_t x, std::int32_t y, std::int32_t z) = 0;
    virtual void setReduction(std::int32_t x, std::int32_t y, std::int32_t z) = 0;
    virtual void setZOut(std::int32_t z) = 0;
    virtual void setVolWeights(const std::vector<float>& weights) = 0;
    virtual void useProgram() = 0;
    virtual void unuseProgram() = 0;
    virtual void buildProgram(ShaderProgramType type, const VolChannelMngr& mngr, const VolTexTable& volTexs,
                              const ShaderOptions& options) = 0;
    virtual void buildTexDisplProgram() = 0;
    virtual void buildTransFunctPreviewBarProgram() = 0;
    // Throws std::logic_error for a type that was never built or whose GL
    // objects are missing.
    virtual void destroyProgram(ShaderProgramType type) = 0;
    // code 1: vertex shader did not compile, 2: fragment shader did not
    // compile, 3: program did not link; any other code throws std::logic_error.
    virtual void handleShaderBuildError(std::int32_t code, ShaderProgramType type, const std::wstring& log) = 0;

    void setProgramType(ShaderProgramType type) { programType = type; }
    ShaderProgramType getProgramType() const { return programType; }

    // Throws std::logic_error for a value outside 0 to 9.
    static std::wstring programTypeToString(ShaderProgramType type);
    const std::string& getUniformName(ShaderUniform uniform) const;

    static ChannelLayout getChannelLayout(const VolChannelMngr& mngr);
    // Rebuilds the volume programs when the options or the channel layout
    // differ from those they were built for.
    void updatePrograms(const VolChannelMngr& mngr, const VolTexTable& volTexs, const ShaderOptions& options);
    void rebuildPrograms(const VolChannelMngr& mngr, const VolTexTable& volTexs, const ShaderOptions& options);
    // Destroys the volume programs and, while a channel is active, builds
    // those the options need.
    void buildPrograms(const VolChannelMngr& mngr, const VolTexTable& volTexs, const ShaderOptions& options);
    static ProgramTypes getNeededProgramTypes(const ShaderOptions& options);
    void destroyAllPrograms();
    void buildFixedPrograms();
    // The distinct texture indices of the set's active channels, ascending.
    static std::vector<std::int32_t> getTexIdxsInUse(const VolChannelSet& set);

    const ShaderOptions& getOptions() const { return options; }
    const ChannelLayout& getStoredChannelLayout() const { return channelLayout; }
    const ProgramTypes& getAllPrograms() const { return allPrograms; }
    const ProgramTypes& getVolumePrograms() const { return volumePrograms; }

protected:
    void addToAllPrograms(ShaderProgramType type) { allPrograms.insert(type); }
    void removeFromAllPrograms(ShaderProgramType type) { allPrograms.erase(type); }
    bool isInAllPrograms(ShaderProgramType type) const { return allPrograms.count(type) != 0; }

private:
    ShaderOptions options;
    ChannelLayout channelLayout;
    ProgramTypes allPrograms;
    ProgramTypes volumePrograms;
    std::map<ShaderUniform, std::string> uniformNames;
    ShaderProgramType programType = ShaderProgramType::em_abs;
};
