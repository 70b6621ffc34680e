/*
 * Carries the view background record's requests to the scene: each override forwards to the
 * scene's view, volume or background box, or to the box class's static texture functions, and
 * constructing an instance installs it.
 */
#include "SceneViewBackground.h"

#include "GlBckgrndBox.h"
#include "GlScene.h"

SceneViewBackground::SceneViewBackground(GlScene& scene) : m_scene(scene) { install(this); }

SceneViewBackground::~SceneViewBackground()
{
    // Only clears the installation when no other instance has been installed since, so a later one
    // stays in place.
    if (installed() == this)
        install(nullptr);
}

void SceneViewBackground::setBckgrndBoxVisible(bool visible) { m_scene.getBckgrndBox().setVisible(visible); }

bool SceneViewBackground::loadBckgrndTextures() { return GlBckgrndBox::loadTextures(); }

std::wstring SceneViewBackground::failedBckgrndImage() const { return GlBckgrndBox::getFailedImage(); }

void SceneViewBackground::clampCameraTranslation() { m_scene.getView().clampTranslation(); }

void SceneViewBackground::clampVolumeTranslation() { m_scene.getVolume().clampTranslation(); }

void SceneViewBackground::dollyCamera(float cubeSizeChange) { m_scene.getView().dolly(cubeSizeChange); }

float SceneViewBackground::getFovAngle() const { return m_scene.getView().getFovAngle(); }

void SceneViewBackground::setFovAngle(float degrees) { m_scene.getView().setFovAngle(degrees); }
