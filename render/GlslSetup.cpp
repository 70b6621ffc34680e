/*
 * Builds, keeps and uses the GLSL programs, one per ShaderProgramType. The program and shader
 * names live in three maps keyed by type, where a missing entry reads as name 0. Every build first
 * releases the type's old objects and then compiles the vertex shader, the fragment shader and the
 * link in that order. A failure shows a message box, releases what was made, calls the
 * build-failure handler and then throws. The binding and uniform methods act on the program of
 * getProgramType(). The bind calls return callbacks that reset the same unit and target.
 */
#include "GlslSetup.h"

#include "CodePage.h"
#include "GlslSources.h"
#include "MessageBox.h"
#include "Resources.h"
#include "WideFormat.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// Passed to the build-failure handler, so the default handler ends the process with code 2.
constexpr int glslBuildExitCode = 2;

void exitProcess(int exitCode)
{
    std::exit(exitCode);
}

// Read with the length GL reports, so no log is cut short.
template <typename GetIv, typename GetLog>
std::string readInfoLog(GLuint object, GetIv getIv, GetLog getLog)
{
    // GL's reported length counts the terminating null, so a length of 0 or 1 means no log text.
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return {};
    std::string log(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    getLog(object, length, &written, log.data());
    // Trims to the characters actually written, clamped to 0 … length, which drops the terminator
    // and any unused space.
    log.resize(static_cast<std::size_t>(std::max<GLsizei>(0, std::min<GLsizei>(written, length))));
    return log;
}

} // namespace

GlslSetup::GlslSetup() : buildFailureHandler(exitProcess) {}

void GlslSetup::setBuildFailureHandler(BuildFailureHandler handler)
{
    // An empty handler restores the default one, so failBuild always has a handler to call.
    buildFailureHandler = handler ? std::move(handler) : BuildFailureHandler(exitProcess);
}

GLuint GlslSetup::find(const NameMap& names, ShaderProgramType type)
{
    const auto it = names.find(type);
    // A type with no entry yields 0, the same value GL uses for "no object".
    return it == names.end() ? 0 : it->second;
}

GLuint GlslSetup::getProgram(ShaderProgramType type) const { return find(programs, type); }
GLuint GlslSetup::getVertexShader(ShaderProgramType type) const { return find(vertShaders, type); }
GLuint GlslSetup::getFragmentShader(ShaderProgramType type) const { return find(fragShaders, type); }

// --- Building -------------------------------------------------------------

void GlslSetup::releaseObjects(ShaderProgramType type)
{
    // Looked up once before the loop, so both shaders can be detached from the program before they
    // are deleted.
    const GLuint program = getProgram(type);
    for (NameMap* shaders : {&vertShaders, &fragShaders}) {
        const GLuint shader = find(*shaders, type);
        // A type lacking some objects, or lacking all of them, is handled: only the names present
        // are detached, deleted and erased.
        if (shader == 0)
            continue;
        if (program != 0)
            glDetachShader(program, shader);
        glDeleteShader(shader);
        shaders->erase(type);
    }
    if (program != 0) {
        glDeleteProgram(program);
        programs.erase(type);
    }
}

void GlslSetup::compileShader(ShaderProgramType type, GLenum kind, const std::string& source)
{
    // Recorded before compiling, so a failed compile still leaves the name where failBuild's
    // releaseObjects will delete it.
    const GLuint shader = glCreateShader(kind);
    (kind == GL_VERTEX_SHADER ? vertShaders : fragShaders)[type] = shader;
    const GLchar* text = source.c_str();
    // An explicit length is passed, so GL reads exactly the string's characters.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    // The log is read whatever the status, so it is at hand when failBuild is called.
    const std::string log = readInfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    // Code 1 marks the vertex stage and 2 the fragment stage; handleShaderBuildError picks the
    // message from these.
    if (status != GL_TRUE)
        failBuild(kind == GL_VERTEX_SHADER ? 1 : 2, type, log);
}

void GlslSetup::linkProgram(ShaderProgramType type)
{
    // Expects both shaders of the type to be compiled already. The program is recorded before
    // linking so that a failed link is released too.
    const GLuint program = glCreateProgram();
    programs[type] = program;
    glAttachShader(program, getVertexShader(type));
    glAttachShader(program, getFragmentShader(type));
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    const std::string log = readInfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    if (status != GL_TRUE)
        failBuild(3, type, log);
}

void GlslSetup::failBuild(std::int32_t code, ShaderProgramType type, const std::string& log)
{
    // The driver's log is converted from code page 1252 before it goes into the wide-character
    // message.
    handleShaderBuildError(code, type, platform::cp1252ToWide(log));
    // Nothing half-built stays behind, whatever the handler does.
    releaseObjects(type);
    // The type also leaves the list of all programs, so destroyProgram will refuse it afterwards.
    removeFromAllPrograms(type);
    buildFailureHandler(glslBuildExitCode);
    // Reached only when the handler returns; the default handler exits before this line.
    throw std::runtime_error("GlslSetup: the GLSL program " + platform::wideToUtf8(programTypeToString(type)) +
                             " could not be built.");
}

void GlslSetup::buildProgramFromSources(ShaderProgramType type, const std::string& vertSource,
                                        const std::string& fragSource)
{
    // Rebuilding a type replaces its objects instead of leaking the old ones.
    releaseObjects(type);
    compileShader(type, GL_VERTEX_SHADER, vertSource);
    compileShader(type, GL_FRAGMENT_SHADER, fragSource);
    linkProgram(type);
}

// Unlike buildFixedProgram, this does not add the type to the list of all programs.
void GlslSetup::buildProgram(ShaderProgramType type, const VolChannelMngr& mngr, const VolTexTable&,
                             const ShaderOptions& options)
{
    releaseObjects(type);
    // The vertex text is compiled before the fragment text is generated; a
    // generator that refuses leaves the type without objects.
    try {
        compileShader(type, GL_VERTEX_SHADER, getGlslVertSource_dynamic(type, mngr, options));
        compileShader(type, GL_FRAGMENT_SHADER, getGlslFragSource(type, mngr, options));
    } catch (const std::logic_error&) {
        releaseObjects(type);
        throw;
    }
    linkProgram(type);
}

void GlslSetup::buildFixedProgram(ShaderProgramType type, const std::string& vertSource,
                                  const std::string& fragSource)
{
    buildProgramFromSources(type, vertSource, fragSource);
    // Added only after a successful link, because failBuild throws before this point.
    addToAllPrograms(type);
}

void GlslSetup::buildTexDisplProgram()
{
    buildFixedProgram(ShaderProgramType::tex_displ, getGlslVertSource_texDispl(), getGlslFragSource_texDispl());
}

void GlslSetup::buildTransFunctPreviewBarProgram()
{
    buildFixedProgram(ShaderProgramType::trans_funct_preview_bar, getGlslVertSource_transFunctPreviewBar(),
                      getGlslFragSource_transFunctPreviewBar());
}

void GlslSetup::buildConvertForExportProgram(const std::vector<StructIdx>& volChannels)
{
    // Generated first: a refused channel list leaves the previous build alone.
    const std::string fragSource = getGlslFragSource_convertExport(volChannels);
    buildFixedProgram(ShaderProgramType::convert_for_export, getGlslVertSource_convertExport(), fragSource);
}

void GlslSetup::destroyProgram(ShaderProgramType type)
{
    // All three checks run before anything is deleted, so a refused call leaves the type's objects
    // untouched.
    if (!isInAllPrograms(type))
        throw std::logic_error("GlslSetup::destroyProgram() : program not found.");
    if (getProgram(type) == 0)
        throw std::logic_error("GlslSetup::destroyProgram() : GLSL program missing.");
    if (getVertexShader(type) == 0 || getFragmentShader(type) == 0)
        throw std::logic_error("GlslSetup::destroyProgram() : GLSL shader missing.");
    releaseObjects(type);
    removeFromAllPrograms(type);
}

void GlslSetup::handleShaderBuildError(std::int32_t code, ShaderProgramType type, const std::wstring& log)
{
    const wchar_t* format = nullptr;
    UINT stringId = 0;
    // The three formats each take the resource text, the program type's name and the log, in that
    // order.
    switch (code) {
    case 1:
        format = L"%s\r\n\r\nDebug info:\r\nShader: %s|vertex\r\nLog:\r\n%s";
        stringId = IDS_GLSL_COMPILE_ERROR;
        break;
    case 2:
        format = L"%s\r\n\r\nDebug info:\r\nShader: %s|fragment\r\nLog:\r\n%s";
        stringId = IDS_GLSL_COMPILE_ERROR;
        break;
    case 3:
        format = L"%s\r\n\r\nDebug info:\r\nProgram: %s\r\nLog:\r\n%s";
        stringId = IDS_GLSL_LINK_ERROR;
        break;
    default:
        throw std::logic_error("GlslSetup::handleShaderBuildError() : unexpected error code.");
    }
    // A missing resource string gives an empty heading instead of failing.
    const std::wstring text = platform::loadResourceString(stringId).value_or(std::wstring());
    const std::wstring message =
        platform::formatWide(format, text.c_str(), programTypeToString(type).c_str(), log.c_str());
    AfxMessageBox(message.c_str(), MB_ICONERROR);
}

// --- Using ----------------------------------------------------------------

void GlslSetup::useProgram()
{
    // A type that was never built gives name 0, which leaves no program in use.
    glUseProgram(getProgram(getProgramType()));
}

void GlslSetup::unuseProgram()
{
    glUseProgram(0);
}

GLint GlslSetup::uniformLocation(const std::string& name) const
{
    // Asking program 0 would raise a GL error; a type never built has no
    // uniforms, like a name its program does not use.
    const GLuint program = getProgram(getProgramType());
    // GL ignores uniform calls at location -1, so the setters below do nothing for a missing
    // program or uniform.
    return program == 0 ? -1 : glGetUniformLocation(program, name.c_str());
}

GLint GlslSetup::uniformLocation(ShaderUniform uniform) const
{
    return uniformLocation(getUniformName(uniform));
}

ShaderSetup::UnbindCallback GlslSetup::bindTexture(std::int32_t unit, GLenum target, GLuint texture,
                                                   const std::string& sampler)
{
    // The unit must be chosen before the bind, because glBindTexture acts on the active unit.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(target, texture);
    // The sampler uniform is set on the program in use, so useProgram must come first.
    glUniform1i(uniformLocation(sampler), unit);
    // The callback captures only the unit and target, so it unbinds whatever texture is bound
    // there by then.
    return [unit, target]() noexcept {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(target, 0);
    };
}

ShaderSetup::UnbindCallback GlslSetup::bindVolumeTexture(const StructIdx& volChannel, const VolTexTable& volTexs)
{
    const std::int32_t texIdx = VolChannelSet::getTextureIdx(volChannel.second);
    // at() throws std::out_of_range for a set or texture index the table does not hold.
    const TexBinding& binding =
        volTexs.at(static_cast<std::size_t>(volChannel.first)).at(static_cast<std::size_t>(texIdx));
    // The sampler name is the volumeData uniform name followed by "_<set>_<texture>", the same
    // pattern as volumeSamplerName.
    return bindTexture(binding.unit, GL_TEXTURE_3D, binding.texture,
                       getUniformName(ShaderUniform::volumeData) + "_" + std::to_string(volChannel.first) + "_" +
                           std::to_string(texIdx));
}

CallbackList GlslSetup::bindVolumeTextures(const std::vector<StructIdx>& volChannels, const VolTexTable& volTexs)
{
    CallbackList unbind;
    for (const StructIdx& volChannel : volChannels)
        addCallback(unbind, bindVolumeTexture(volChannel, volTexs));
    return unbind;
}

CallbackList GlslSetup::bindActiveVolumeTextures(const VolChannelMngr& mngr, const VolTexTable& volTexs)
{
    return bindVolumeTextures(mngr.getActiveStructIdxs(), volTexs);
}

ShaderSetup::UnbindCallback GlslSetup::setTransFunctTexParam(const StructIdx& volChannel,
                                                             const VolChannelMngr& mngr,
                                                             const TexBinding& transFunctTexByte,
                                                             const TexBinding& transFunctTexWord)
{
    // 1 byte per voxel picks the byte array and 2 picks the word array. Any other size is refused
    // before anything is bound.
    switch (mngr.getSet(volChannel.first).getVolumeGeometryInfo().bytesPerVoxel) {
    case 1:
        return bindTexture(transFunctTexByte.unit, GL_TEXTURE_1D_ARRAY, transFunctTexByte.texture,
                           getUniformName(ShaderUniform::transFunct_byte));
    case 2:
        return bindTexture(transFunctTexWord.unit, GL_TEXTURE_1D_ARRAY, transFunctTexWord.texture,
                           getUniformName(ShaderUniform::transFunct_word));
    default:
        throw std::logic_error("GlslSetup::setTransFunctTexParam() : unexpected value for bytesPerVoxel.");
    }
}

CallbackList GlslSetup::bindTransFunctTextures(const VolChannelMngr& mngr, const TexBinding& transFunctTexByte,
                                               const TexBinding& transFunctTexWord)
{
    CallbackList unbind;
    // Binds only the arrays whose kind of set is active, the same test writeSamplerDeclarations
    // uses to declare them.
    if (mngr.isByteSetActive())
        addCallback(unbind, bindTexture(transFunctTexByte.unit, GL_TEXTURE_1D_ARRAY, transFunctTexByte.texture,
                                        getUniformName(ShaderUniform::transFunct_byte)));
    if (mngr.isWordSetActive())
        addCallback(unbind, bindTexture(transFunctTexWord.unit, GL_TEXTURE_1D_ARRAY, transFunctTexWord.texture,
                                        getUniformName(ShaderUniform::transFunct_word)));
    return unbind;
}

ShaderSetup::UnbindCallback GlslSetup::bindTransFunctTexture(const TexBinding& transFunctTex)
{
    return bindTexture(transFunctTex.unit, GL_TEXTURE_1D_ARRAY, transFunctTex.texture,
                       getUniformName(ShaderUniform::transFunct));
}

ShaderSetup::UnbindCallback GlslSetup::bindShadowMap(std::int32_t unit, GLuint texture)
{
    return bindTexture(unit, GL_TEXTURE_2D, texture, getUniformName(ShaderUniform::volShadowMap));
}

ShaderSetup::UnbindCallback GlslSetup::bindImageTex(std::int32_t unit, GLuint texture)
{
    return bindTexture(unit, GL_TEXTURE_2D, texture, getUniformName(ShaderUniform::imageTex));
}

ShaderSetup::UnbindCallback GlslSetup::bindNearClipDepth(std::int32_t unit, GLuint texture)
{
    return bindTexture(unit, GL_TEXTURE_RECTANGLE, texture, getUniformName(ShaderUniform::nearClipDepth));
}

ShaderSetup::UnbindCallback GlslSetup::bindFarClipDepth(std::int32_t unit, GLuint texture)
{
    return bindTexture(unit, GL_TEXTURE_RECTANGLE, texture, getUniformName(ShaderUniform::farClipDepth));
}

void GlslSetup::setVolTexMat(std::int32_t idx, std::span<const float, 16> matrix)
{
    const std::string& name = getUniformName(ShaderUniform::volTexMat);
    // Index 0 or below uses the bare name, which names the plain uniform with one set and the
    // first element of the array with several.
    const GLint location = uniformLocation(idx <= 0 ? name : name + "[" + std::to_string(idx) + "]");
    // GL_FALSE means the 16 floats are read in column order, as GlVolumeGeometry::texMats stores
    // them.
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix.data());
}

void GlslSetup::setTexJacobMat(std::span<const float, 9> matrix)
{
    glUniformMatrix3fv(uniformLocation(ShaderUniform::texJacobMat), 1, GL_FALSE, matrix.data());
}

void GlslSetup::setEyePos(const CglXYZ<float>& pos)
{
    glUniform3f(uniformLocation(ShaderUniform::eyePos), pos.x, pos.y, pos.z);
}

void GlslSetup::setLightPos(const CglXYZ<float>& pos)
{
    glUniform3f(uniformLocation(ShaderUniform::lightPos), pos.x, pos.y, pos.z);
}

void GlslSetup::setShadowIntensity(float shadowIntensity)
{
    glUniform1f(uniformLocation(ShaderUniform::shadowIntensity), shadowIntensity);
}

void GlslSetup::setLightingParams(const ShaderLightingParams& params)
{
    const CglRGB<float>& light = params.lightColor;
    const CglRGB<float>& material = params.materialColor;
    glUniform3f(uniformLocation(ShaderUniform::lightColor), light.r, light.g, light.b);
    glUniform3f(uniformLocation(ShaderUniform::materialColor), material.r, material.g, material.b);
    glUniform1f(uniformLocation(ShaderUniform::shininess), params.shininess);
    glUniform1f(uniformLocation(ShaderUniform::kEmission), params.kEmission);
    glUniform1f(uniformLocation(ShaderUniform::kAmbient), params.kAmbient);
    glUniform1f(uniformLocation(ShaderUniform::kDiffuse), params.kDiffuse);
    glUniform1f(uniformLocation(ShaderUniform::kSpecular), params.kSpecular);
}

void GlslSetup::setVolChanIdx(std::int32_t idx)
{
    glUniform1i(uniformLocation(ShaderUniform::volChanIdx), idx);
}

void GlslSetup::setPreviewAssocColors(bool useAssocColors)
{
    glUniform1i(uniformLocation(ShaderUniform::previewAssocColors), useAssocColors ? 1 : 0);
}

void GlslSetup::setOffset(std::int32_t x, std::int32_t y, std::int32_t z)
{
    glUniform3i(uniformLocation(ShaderUniform::offset), x, y, z);
}

void GlslSetup::setReduction(std::int32_t x, std::int32_t y, std::int32_t z)
{
    glUniform3i(uniformLocation(ShaderUniform::reduction), x, y, z);
}

void GlslSetup::setZOut(std::int32_t z)
{
    glUniform1i(uniformLocation(ShaderUniform::zOut), z);
}

void GlslSetup::setVolWeights(const std::vector<float>& weights)
{
    // The count comes from the vector. With one active channel volWeights is not declared, so the
    // location is -1 and the call does nothing.
    glUniform1fv(uniformLocation(ShaderUniform::volWeights), static_cast<GLsizei>(weights.size()),
                 weights.data());
}
