/*
 * Stands in for a FrameScene so frame tests can check pixels and call order: render clears to
 * black and, with identity matrices, paints red left of x = 0 and green right of it, both overlay
 * calls draw the same blue block, and every call appends its name to calls.
 */
#pragma once
// A scene for the frame tests: its volume is two coloured halves over the
// whole viewport and its one overlay a blue 4 × 4 block at the viewport's
// lower-left corner; every call is logged.

#include "FrameScene.h"
#include "VolChannelMngr.h"

#include <GL/glew.h>

#include <string>
#include <vector>

namespace dravo::test {

class FakeFrameScene : public FrameScene {
public:
    int overlayState = 0;
    std::vector<std::string> calls;

    int getOverLayInteractionState() const override { return overlayState; }
    void render() override
    {
        calls.push_back("render");
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBegin(GL_QUADS);
        glColor3f(1, 0, 0);
        glVertex2f(-1, -1);
        glVertex2f(0, -1);
        glVertex2f(0, 1);
        glVertex2f(-1, 1);
        glColor3f(0, 1, 0);
        glVertex2f(0, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(0, 1);
        glEnd();
    }
    void renderOverlays() override
    {
        calls.push_back("renderOverlays");
        drawOverlay();
    }
    void showTargetOverlayInteraction(bool show) override
    {
        calls.push_back(show ? "showTarget" : "hideTarget");
    }
    void renderTargetOverlayInteraction() override
    {
        calls.push_back("renderTargetOverlay");
        drawOverlay();
    }
    ShaderOptions getShaderOptions() const override { return {}; }
    const VolTexTable& getVolTexTable() const override { return m_textures; }
    const VolChannelMngr& getVolChannelMngr() const override { return m_channels; }

private:
    // Places the block by the viewport origin and paints it with a scissored clear, so no matrix
    // or depth state matters; for viewport (8, 8, 64, 64), pixels 8 to 11 in x and y turn blue.
    // The scissor test is switched off again so later clears cover the whole buffer.
    static void drawOverlay()
    {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport[0], viewport[1], 4, 4);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    VolTexTable m_textures;
    VolChannelMngr m_channels;
};

} // namespace dravo::test
