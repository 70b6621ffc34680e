#pragma once
// The application's scene as the view background record reaches it: the
// box's visibility and face images, the camera's and the volume's
// translation limits, the camera's dolly and field of view. Installs itself
// for the record while it lives; the application makes one for its scene at
// start-up and drops it at exit.

#include "ViewBackgroundScene.h"

class GlScene;

class SceneViewBackground final : public ViewBackgroundScene {
public:
    explicit SceneViewBackground(GlScene& scene);
    ~SceneViewBackground();
    SceneViewBackground(const SceneViewBackground&) = delete;
    SceneViewBackground& operator=(const SceneViewBackground&) = delete;

    void setBckgrndBoxVisible(bool visible) override;
    bool loadBckgrndTextures() override;
    std::wstring failedBckgrndImage() const override;
    void clampCameraTranslation() override;
    void clampVolumeTranslation() override;
    void dollyCamera(float cubeSizeChange) override;
    float getFovAngle() const override;
    void setFovAngle(float degrees) override;

private:
    GlScene& m_scene;
};
