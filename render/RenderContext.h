#pragma once
// The process-wide render context: it owns the OpenGL state of the program
// and answers questions about the OpenGL implementation. Created on first
// use; it tells the data layer where to ask for OpenGL limits.

#include "GlLimits.h"

#include <cstdint>

class RenderContext final : public GlLimits {
public:
    static RenderContext* getInstance();

    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // GL_MAX_TEXTURE_SIZE of the current context; 0 without one.
    std::int32_t getMaxTextureSize() const override;

private:
    RenderContext();
    ~RenderContext();
};
