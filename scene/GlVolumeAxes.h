#pragma once
// The orientation axes: a small axis triad with the letters x, y and z in
// the lower-left corner of the view, turning with the camera and the volume
// so that the user sees how the data axes lie; while lighting is on, a white
// arrow "l" shows the light's direction as the camera sees it. The triad is
// drawn in a projection of its own, in front of the scene, and hides only
// its own back parts. Its size is a fixed fraction of the view's shorter
// side.
//
// GlMiniAxes holds the triad's geometry; GlVolumeAxes is the scene's
// overlay. The visibility is class-wide: hiding the axes hides them in
// every key frame too.

#include "GlObject.h"

#include <GL/glew.h>

class GlMiniAxes : public GlObject {
public:
    GlMiniAxes();

    // The scene never moves the axes.
    void translate(CPoint point, bool alongViewAxis) override;
    // Compiles the triad's display list and keeps its name.
    static void buildDisplayList();

protected:
    static GLuint axesList;
};

class GlVolumeAxes : public GlMiniAxes {
public:
    GlVolumeAxes() = default;

    // Sets up its own matrices; nothing is pushed around it.
    void render() override;
    void applyTransform() override {}
    bool isVisible() const override { return shown; }
    void setVisible(bool visible) override { shown = visible; }
    void build() override;

    static void buildLightArrowList();
    // Deletes both display lists; they are rebuilt on the next drawing.
    static void releaseGlResources();

    // The triad's unit as a fraction of the shorter side's half-extent.
    static double getScale();

private:
    static bool shown;
    static GLuint lightArrowList;
};
