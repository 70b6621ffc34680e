#pragma once
// What the view background record does to the scene: show or hide the
// background box, load its face images, and keep the camera and the volume
// inside a changed cube. The scene lies above this library: the application
// installs the scene's side (SceneViewBackground) with its scene at start-up
// and removes it at exit; without one the record only stores its values.

#include <string>

class ViewBackgroundScene {
public:
    virtual void setBckgrndBoxVisible(bool visible) = 0;
    // Loads the six face images again; true when all six loaded.
    virtual bool loadBckgrndTextures() = 0;
    // The image file whose face did not load at the last load; empty when
    // all six loaded or the failed face was a compiled-in one.
    virtual std::wstring failedBckgrndImage() const = 0;
    // Keeps the camera's translation within the limits of the background.
    virtual void clampCameraTranslation() = 0;
    // Keeps the volume's translation within the limits of the background.
    virtual void clampVolumeTranslation() = 0;
    // Moves the camera along its view axis by a change of the cube size,
    // keeping it within the new cube.
    virtual void dollyCamera(float cubeSizeChange) = 0;
    // The camera's field of view in degrees.
    virtual float getFovAngle() const = 0;
    virtual void setFovAngle(float degrees) = 0;

    // The installed scene, null before any is installed.
    static ViewBackgroundScene* installed();
    // Installs a scene (null uninstalls); the caller keeps ownership.
    static void install(ViewBackgroundScene* scene);

protected:
    ViewBackgroundScene() = default;
    ViewBackgroundScene(const ViewBackgroundScene&) = default;
    ViewBackgroundScene& operator=(const ViewBackgroundScene&) = default;
    ~ViewBackgroundScene() = default;
};
