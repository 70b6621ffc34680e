#pragma once
// Fixture of the tests that draw: each test gets a fresh headless OpenGL
// context, current on the test's thread, and an empty registry, so that the
// settings a test stores (the scene's objects save theirs) never reach the
// next one. A context that cannot be made fails
// the test; OpenGL tests never skip, they must run everywhere the suite runs.
// Test executables that use it link dravo_platform_gl.

#include "HeadlessGlContext.h"
#include "TestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace dravo::test {

class GlTest : public testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    void SetUp() override {
        ASSERT_TRUE(m_gl.create(kWidth, kHeight)) << m_gl.errorText();
    }

    FreshRegistry m_registry;
    platform::HeadlessGlContext m_gl;
};

} // namespace dravo::test
