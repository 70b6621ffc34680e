/*
 * Wraps one framebuffer name and routes bind and the static unbind through a process-wide stack of
 * earlier bindings, so nested passes restore whatever was bound before. Each attach call binds,
 * attaches and unbinds, leaving the binding as it found it. isValid and blit switch bindings
 * directly and restore them themselves, without touching the stack. Incomplete framebuffers are
 * reported on a stream as readable text.
 */
#include "GlFramebufferObject.h"

#include <iostream>
#include <vector>

namespace {

// A function-local static, so the stack exists on first use and is shared by every instance.
std::vector<GLint>& bindingStack() {
    static std::vector<GLint> stack;
    return stack;
}

GLint currentBinding(GLenum which) {
    GLint name = 0;
    glGetIntegerv(which, &name);
    return name;
}

const char* statusText(GLenum status) {
    switch (status) {
    case GL_FRAMEBUFFER_UNDEFINED: return "undefined";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "an attachment is incomplete";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "no image is attached";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "a draw buffer has no image";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "the read buffer has no image";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "the combination of formats is unsupported";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "the attachments differ in samples";
    case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS: return "the attachments differ in layers";
    default: return "unknown status";
    }
}

} // namespace

GlFramebufferObject::GlFramebufferObject()
{
    glGenFramebuffers(1, &m_id);
    bind();
    unbind();
}

GlFramebufferObject::~GlFramebufferObject() { glDeleteFramebuffers(1, &m_id); }

void GlFramebufferObject::bind()
{
    // The earlier binding is pushed even when it already equals m_id, so every bind has exactly
    // one matching pop. For example, if A is bound twice from the window: the stack is [0, A], the
    // first unbind pops A and binds nothing, and the second pops 0 and binds the window's
    // framebuffer.
    const GLint previous = currentBinding(GL_FRAMEBUFFER_BINDING);
    bindingStack().push_back(previous);
    if (static_cast<GLuint>(previous) != m_id)
        glBindFramebuffer(GL_FRAMEBUFFER, m_id);
}

void GlFramebufferObject::unbind()
{
    auto& stack = bindingStack();
    // An unbind without a matching bind falls back to the window's framebuffer.
    if (stack.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    const GLint previous = stack.back();
    stack.pop_back();
    // The GL call is skipped when the popped binding is already current.
    if (previous != currentBinding(GL_FRAMEBUFFER_BINDING))
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

int GlFramebufferObject::getBindingDepth() { return static_cast<int>(bindingStack().size()); }

void GlFramebufferObject::attachTexture(GLenum target, GLuint texture, GLenum attachment, int mipLevel,
                                        int zSlice)
{
    bind();
    // 1D and 3D textures need their own attach calls. Any other target goes to the 2D call with
    // the target passed through, so a cube-map face selects itself.
    if (target == GL_TEXTURE_1D)
        glFramebufferTexture1D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_1D, texture, mipLevel);
    else if (target == GL_TEXTURE_3D)
        glFramebufferTexture3D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_3D, texture, mipLevel, zSlice);
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, texture, mipLevel);
    unbind();
}

void GlFramebufferObject::attachTextures(int count, const GLenum* targets, const GLuint* textures,
                                         const GLenum* attachments, const int* mipLevels, const int* zSlices)
{
    // For example, count 2 with null attachments attaches to GL_COLOR_ATTACHMENT0 and
    // GL_COLOR_ATTACHMENT0 + 1, both at mip level 0.
    for (int i = 0; i < count; ++i)
        attachTexture(targets[i], textures[i],
                      attachments ? attachments[i] : GLenum(GL_COLOR_ATTACHMENT0 + i),
                      mipLevels ? mipLevels[i] : 0, zSlices ? zSlices[i] : 0);
}

void GlFramebufferObject::attachRenderBuffer(GLuint renderBuffer, GLenum attachment)
{
    bind();
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderBuffer);
    unbind();
}

void GlFramebufferObject::attachRenderBuffers(int count, const GLuint* renderBuffers, const GLenum* attachments)
{
    for (int i = 0; i < count; ++i)
        attachRenderBuffer(renderBuffers[i], attachments ? attachments[i] : GLenum(GL_COLOR_ATTACHMENT0 + i));
}

bool GlFramebufferObject::isValid(std::ostream& errorStream) const
{
    // Bound by name, outside the stack: the check must not disturb a pass.
    const GLint previous = currentBinding(GL_FRAMEBUFFER_BINDING);
    glBindFramebuffer(GL_FRAMEBUFFER, m_id);
    // The status is that of the framebuffer bound to GL_FRAMEBUFFER, which is why m_id is bound
    // just for this call.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    errorStream << "GlFramebufferObject::isValid() ERROR:\n\tframebuffer " << m_id << " is incomplete: "
                << statusText(status) << "\n";
    return false;
}

bool GlFramebufferObject::isValid() const { return isValid(std::cerr); }

void GlFramebufferObject::blit(GLuint source, int sourceWidth, int sourceHeight, GLuint destination,
                               int destinationWidth, int destinationHeight, GLbitfield mask, GLenum filter)
{
    // The read and draw bindings are queried separately because they can differ.
    const GLuint read = static_cast<GLuint>(currentBinding(GL_READ_FRAMEBUFFER_BINDING));
    const GLuint draw = static_cast<GLuint>(currentBinding(GL_DRAW_FRAMEBUFFER_BINDING));
    if (read != source)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    if (draw != destination)
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    // Both rectangles start at the origin. For example, a 400×300 source onto an 800×600
    // destination doubles each axis through the filter.
    glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, 0, destinationWidth, destinationHeight, mask, filter);
    // Only a binding that was changed above is put back.
    if (read != source)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    if (draw != destination)
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
}
