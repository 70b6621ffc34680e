#include "RenderContext.h"

#include <GL/glew.h>

#include <memory>

RenderContext* RenderContext::getInstance()
{
    // Deleted at exit; the deleter is ours because the destructor is private.
    struct Deleter {
        void operator()(RenderContext* p) const { delete p; }
    };
    static std::unique_ptr<RenderContext, Deleter> instance(new RenderContext);
    return instance.get();
}

RenderContext::RenderContext() { GlLimits::install(this); }

RenderContext::~RenderContext()
{
    if (GlLimits::installed() == this)
        GlLimits::install(nullptr);
}

std::int32_t RenderContext::getMaxTextureSize() const
{
    // glGetIntegerv leaves the value alone when no context is current.
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}
