#pragma once
// What lies behind the rendered volume: a plain colour fill, or a cube
// around the scene in shades of one colour or textured with six images.
// Kept in the registry section "View" (the camera keeps its own "FovAngle"
// there too): read when built, written back when destroyed.
//
// The operations that reach the scene go through the installed
// ViewBackgroundScene; without one they only store.

#include "WinTypes.h"

#include <string>
#include <utility>

class ViewBackgroundSettings {
public:
    // Background types.
    static constexpr int colorFill = 0;
    static constexpr int colorCube = 1;
    static constexpr int imageCube = 2;

    ViewBackgroundSettings();
    ~ViewBackgroundSettings();
    ViewBackgroundSettings(const ViewBackgroundSettings&) = default;
    ViewBackgroundSettings& operator=(const ViewBackgroundSettings&) = default;

    void load();
    void save() const;

    int getBckgrndType() const { return m_bckgrndType; }
    // Stores the type, shows the background box for a cube and hides it for
    // the colour fill, then keeps camera and volume inside the background.
    void setBckgrndType(int type);
    // The clear colour of the view with the colour fill.
    COLORREF getBckgrndColor() const { return m_bckgrndColor; }
    void setBckgrndColor(COLORREF color) { m_bckgrndColor = color; }
    // The base colour of the colour cube's shaded faces.
    COLORREF getCubeColor() const { return m_cubeColor; }
    void setCubeColor(COLORREF color) { m_cubeColor = color; }
    // Prefix of the image cube's six face files in the program's folder;
    // empty for the built-in faces. Setting it loads nothing.
    std::wstring getCubeImagesBaseFilename() const { return m_cubeImagesBaseFilename; }
    void setCubeImagesBaseFilename(std::wstring name) { m_cubeImagesBaseFilename = std::move(name); }
    // Edge length of the cube in scene units.
    float getCubeSize() const { return m_cubeSize; }
    // Stores the size and moves the camera by the change, so that the view
    // keeps its place relative to the cube's walls.
    void setCubeSize(float size);

    // Has the scene load the six face images again; true when all loaded.
    bool loadCubeImages();
    // After a failed load: the image file that did not load (empty when it
    // was a compiled-in face or no scene is installed).
    std::wstring getFailedCubeImage() const;
    // Shows or hides the background box by the stored type and loads the
    // face images; true when they loaded. Used once the scene exists.
    bool apply();

    // The camera's field of view in degrees; the record keeps no angle of
    // its own (0 without a scene).
    float getViewAngle() const;
    void setViewAngle(float degrees);

private:
    void applyVisibility();

    int m_bckgrndType;
    COLORREF m_bckgrndColor;
    COLORREF m_cubeColor;
    std::wstring m_cubeImagesBaseFilename;
    float m_cubeSize;
};
