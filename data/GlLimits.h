#pragma once
// What the data layer needs to know about the OpenGL implementation. The
// renderer, which owns the OpenGL context, implements it and installs itself
// when it is created, so that this layer never includes OpenGL or renderer
// headers. Tests install a fake.

#include <cstdint>

class GlLimits {
public:
    // GL_MAX_TEXTURE_SIZE of the current context.
    virtual std::int32_t getMaxTextureSize() const = 0;

    // The installed provider, null before any is installed.
    static const GlLimits* installed();
    // Installs limits (null uninstalls); the caller keeps ownership.
    static void install(const GlLimits* limits);

protected:
    GlLimits() = default;
    GlLimits(const GlLimits&) = default;
    GlLimits& operator=(const GlLimits&) = default;
    ~GlLimits() = default;
};
