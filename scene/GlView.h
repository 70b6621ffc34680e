#pragma once
// The camera of a scene: a perspective projection with a field-of-view
// angle, an eye that looks at the origin from a distance tied to the
// background cube, a translation of that eye and an arc-ball rotation of
// the world around the origin. The angle is kept in the registry ("View",
// "FovAngle"). Not a scene object: it is neither drawn nor picked.

#include "BallController.h"
#include "CglXYZ.h"
#include "WinGeometry.h"

class GlScene;

class GlView {
public:
    GlView() = default;
    GlView(const GlView&) = default;
    GlView& operator=(const GlView&) = default;

    void setScene(GlScene* newScene) { scene = newScene; }
    GlScene* getScene() const { return scene; }
    CBallController& getBallController() { return ballController; }
    const CBallController& getBallController() const { return ballController; }
    CglXYZ<float> getTranslation() const { return translation; }

    float getFovAngle() const { return fovAngle; }
    // Keeps the angle within 10 to 170 degrees.
    void setFovAngle(float angle);

    // Red/cyan anaglyph drawing, for every scene.
    static void setStereoMode(bool on) { stereoMode = on; }
    static bool isStereoMode() { return stereoMode; }

    // Identity rotation, no translation, 30 degrees.
    void reset();
    void setViewport(int width, int height);
    // Loads the perspective into GL_PROJECTION and returns to GL_MODELVIEW.
    void setProjection();
    // Multiplies the perspective onto the current matrix.
    void multProjection();
    // Loads the camera transform, turned by yaw degrees about y for one eye
    // of the stereo view.
    void applyTransform(float yaw);

    CglXYZ<float> eyeToWorld(const CglXYZ<float>& p);
    CglXYZ<float> getEyePosition();
    // Unit direction from the eye into the scene, in world coordinates.
    CglXYZ<float> getViewDirection();
    // The frustum's height at the depth of an eye-space point, never
    // measured closer than just beyond the near plane.
    float getFrustumHeightAt(const CglXYZ<float>& eyePoint) const;

    // Distance of the eye from the origin: a quarter of the cube size.
    float getEyeDistance() const;

    void startTranslate(CPoint point);
    // Only depth moves: the vertical drag as a share of the viewport height.
    // std::logic_error for a move in the view plane.
    void translate(CPoint point, bool alongViewAxis);
    // Adds v, keeping the eye inside the world box.
    void translateBy(const CglXYZ<float>& v);
    void clampTranslation();
    // Moves the eye by a change of the cube size, so that it stays where it
    // was while the eye distance changes by a quarter of it.
    void dolly(float delta);

    void startFovDrag(CPoint point);
    // Scales the start angle by start x / current x: right narrows the view.
    void dragFov(CPoint point, CSize viewport);
    void endFovDrag() {}

    void interpolate(const GlView& target, float t, bool smooth, const GlView* before, const GlView* after);

    void loadSettings();
    void saveSettings() const;

    // The archive form, defined in SceneArchive.h.
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);

private:
    // Half the edge of the box the eye stays in.
    float getWorldHalfExtent() const;

    GlScene* scene = nullptr;
    float fovAngle = 30.0f;
    CBallController ballController;
    CglXYZ<float> translation;

    static bool stereoMode;
    static float fovDragStartAngle;
    static CPoint fovDragStartPoint;
    static CPoint lastTranslatePoint;
};
