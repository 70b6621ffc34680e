#pragma once
// The GLSL implementation of the shader setup: one vertex shader, one
// fragment shader and one program object per program type.
//
// A shader that does not compile or a program that does not link is fatal:
// the error is shown in a message box, then the build-failure handler is
// called with exit code 2. The default handler ends the process; a handler
// that returns (tests) makes the build throw std::runtime_error instead, and
// the failed type is left without GL objects. The headlines of the box
// come from the program's string table.

#include "ShaderSetup.h"
#include "WinTypes.h"

#include <functional>

// String-table entries of the build error messages.
inline constexpr UINT IDS_GLSL_COMPILE_ERROR = 134;
inline constexpr UINT IDS_GLSL_LINK_ERROR = 139;

class GlslSetup final : public ShaderSetup {
public:
    using BuildFailureHandler = std::function<void(int exitCode)>;

    GlslSetup();
    // Makes no GL call: the programs are released by destroyAllPrograms
    // while the context is still current.
    ~GlslSetup() override = default;

    void buildConvertForExportProgram(const std::vector<StructIdx>& volChannels) override;
    CallbackList bindVolumeTextures(const std::vector<StructIdx>& volChannels, const VolTexTable& volTexs) override;
    UnbindCallback bindVolumeTexture(const StructIdx& volChannel, const VolTexTable& volTexs) override;
    CallbackList bindActiveVolumeTextures(const VolChannelMngr& mngr, const VolTexTable& volTexs) override;
    UnbindCallback setTransFunctTexParam(const StructIdx& volChannel, const VolChannelMngr& mngr,
                                         const TexBinding& transFunctTexByte,
                                         const TexBinding& transFunctTexWord) override;
    CallbackList bindTransFunctTextures(const VolChannelMngr& mngr, const TexBinding& transFunctTexByte,
                                        const TexBinding& transFunctTexWord) override;
    UnbindCallback bindTransFunctTexture(const TexBinding& transFunctTex) override;
    UnbindCallback bindShadowMap(std::int32_t unit, GLuint texture) override;
    UnbindCallback bindImageTex(std::int32_t unit, GLuint texture) override;
    UnbindCallback bindNearClipDepth(std::int32_t unit, GLuint texture) override;
    UnbindCallback bindFarClipDepth(std::int32_t unit, GLuint texture) override;
    void setVolTexMat(std::int32_t idx, std::span<const float, 16> matrix) override;
    void setTexJacobMat(std::span<const float, 9> matrix) override;
    void setEyePos(const CglXYZ<float>& pos) override;
    void setLightPos(const CglXYZ<float>& pos) override;
    void setShadowIntensity(float shadowIntensity) override;
    void setLightingParams(const ShaderLightingParams& params) override;
    void setVolChanIdx(std::int32_t idx) override;
    void setPreviewAssocColors(bool useAssocColors) override;
    void setOffset(std::int32_t x, std::int32_t y, std::int32_t z) override;
    void setReduction(std::int32_t x, std::int32_t y, std::int32_t z) override;
    void setZOut(std::int32_t z) override;
    void setVolWeights(const std::vector<float>& weights) override;
    void useProgram() override;
    void unuseProgram() override;
    void buildProgram(ShaderProgramType type, const VolChannelMngr& mngr, const VolTexTable& volTexs,
                      const ShaderOptions& options) override;
    void buildTexDisplProgram() override;
    void buildTransFunctPreviewBarProgram() override;
    void destroyProgram(ShaderProgramType type) override;
    void handleShaderBuildError(std::int32_t code, ShaderProgramType type, const std::wstring& log) override;

    // Builds one program from its two texts; an earlier build of the type is
    // released first. Does not touch the program-type sets.
    void buildProgramFromSources(ShaderProgramType type, const std::string& vertSource,
                                 const std::string& fragSource);

    // An empty handler restores the default, which ends the process.
    void setBuildFailureHandler(BuildFailureHandler handler);

    // The GL names of a type's objects; 0 when it has none.
    GLuint getProgram(ShaderProgramType type) const;
    GLuint getVertexShader(ShaderProgramType type) const;
    GLuint getFragmentShader(ShaderProgramType type) const;

private:
    using NameMap = std::map<ShaderProgramType, GLuint>;

    static GLuint find(const NameMap& names, ShaderProgramType type);
    // Deletes whatever GL objects the type has and forgets them.
    void releaseObjects(ShaderProgramType type);
    void compileShader(ShaderProgramType type, GLenum kind, const std::string& source);
    void linkProgram(ShaderProgramType type);
    [[noreturn]] void failBuild(std::int32_t code, ShaderProgramType type, const std::string& log);
    void buildFixedProgram(ShaderProgramType type, const std::string& vertSource, const std::string& fragSource);

    GLint uniformLocation(const std::string& name) const;
    GLint uniformLocation(ShaderUniform uniform) const;
    UnbindCallback bindTexture(std::int32_t unit, GLenum target, GLuint texture, const std::string& sampler);

    NameMap vertShaders;
    NameMap fragShaders;
    NameMap programs;
    BuildFailureHandler buildFailureHandler;
};
