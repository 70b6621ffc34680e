/*
 * Checks GlContext's lifecycle on a plain window: create refuses a null window and makeCurrent
 * fails before a context exists; a created context sets the DC's pixel format and is current; null
 * DCs are refused without changing it; creating again deletes the old context; destruction leaves
 * none current.
 */
#include "GlContext.h"

#include "GlWindowTest.h"

#include <gtest/gtest.h>

namespace {

TEST(GlContext, CreatesACurrentContextAndReleasesIt)
{
    HWND hwnd = dravo::test::createPlainWindow(16, 16);
    HDC dc = GetDC(hwnd);
    {
        GlContext context;
        EXPECT_EQ(context.create(nullptr), 0);
        EXPECT_EQ(context.makeCurrent(dc), 0) << "no context yet";

        ASSERT_EQ(context.create(hwnd), 1);
        EXPECT_GT(context.getPixelFormat(), 0);
        EXPECT_EQ(GetPixelFormat(dc), context.getPixelFormat());
        const HGLRC first = context.getContext();
        EXPECT_EQ(wglGetCurrentContext(), first);

        EXPECT_EQ(context.makeCurrent(nullptr), 0);
        EXPECT_EQ(context.swapBuffers(nullptr), 0);
        EXPECT_EQ(wglGetCurrentContext(), first) << "a null DC changes nothing";
        EXPECT_EQ(context.makeCurrent(dc), 1);
        EXPECT_EQ(context.swapBuffers(dc), 1);

        // Again on the same window: the old context goes first.
        ASSERT_EQ(context.create(hwnd), 1);
        EXPECT_NE(context.getContext(), nullptr);
        EXPECT_FALSE(wglDeleteContext(first)) << "already deleted";
        EXPECT_EQ(wglGetCurrentContext(), context.getContext());
    }
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "destroyed while current";
    ReleaseDC(hwnd, dc);
    DestroyWindow(hwnd);
}

} // namespace
