/*
 * Keeps the background choice in the registry section View and forwards the parts that change the
 * scene to the installed ViewBackgroundScene. Load and save work like the other records. The type
 * and cube-size setters and the image and view-angle calls look up the installed scene each time.
 * When none is installed, they only store, or they return false, empty text or 0.
 */
#include "ViewBackgroundSettings.h"

#include "SettingsRegistry.h"
#include "ViewBackgroundScene.h"

#include <algorithm>

namespace {

constexpr wchar_t kSection[] = L"View";
constexpr int kDefaultBckgrndType = ViewBackgroundSettings::colorFill;
constexpr COLORREF kDefaultBckgrndColor = 0;
constexpr COLORREF kDefaultCubeColor = 0x7F4E00;
constexpr float kDefaultCubeSize = 16.0f;
constexpr wchar_t kDefaultCubeSizeText[] = L"16";
constexpr float kMinCubeSize = 6.0f;
constexpr float kMaxCubeSize = 32.0f;

} // namespace

ViewBackgroundSettings::ViewBackgroundSettings()
    : m_bckgrndType(kDefaultBckgrndType), m_bckgrndColor(kDefaultBckgrndColor), m_cubeColor(kDefaultCubeColor),
      m_cubeSize(kDefaultCubeSize) {
    load();
}

ViewBackgroundSettings::~ViewBackgroundSettings() { save(); }

void ViewBackgroundSettings::load() {
    m_bckgrndType = readSettingsInt(kSection, L"BckgrndType", kDefaultBckgrndType);
    m_bckgrndColor =
        static_cast<COLORREF>(readSettingsInt(kSection, L"BckgrndColor", static_cast<int>(kDefaultBckgrndColor)));
    m_cubeColor = static_cast<COLORREF>(readSettingsInt(kSection, L"CubeColor", static_cast<int>(kDefaultCubeColor)));
    m_cubeImagesBaseFilename = readSettingsText(kSection, L"CubeImagesBaseFilename", L"");
    // Only a parsed size is clamped to 6 to 32. A stored 40 becomes 32, a stored 3 becomes 6, and
    // text that is no number gives 16.
    float size = kDefaultCubeSize;
    m_cubeSize = readSettingsFloat(kSection, L"CubeSize", kDefaultCubeSizeText, size)
                     ? std::clamp(size, kMinCubeSize, kMaxCubeSize)
                     : kDefaultCubeSize;
}

void ViewBackgroundSettings::save() const {
    writeSettingsInt(kSection, L"BckgrndType", m_bckgrndType);
    writeSettingsInt(kSection, L"BckgrndColor", static_cast<int>(m_bckgrndColor));
    writeSettingsInt(kSection, L"CubeColor", static_cast<int>(m_cubeColor));
    writeSettingsText(kSection, L"CubeImagesBaseFilename", m_cubeImagesBaseFilename);
    writeSettingsFloat(kSection, L"CubeSize", m_cubeSize);
}

// Without a scene nothing happens; apply calls this again once the scene exists.
void ViewBackgroundSettings::applyVisibility() {
    ViewBackgroundScene* scene = ViewBackgroundScene::installed();
    if (!scene)
        return;
    // An unknown type leaves the box as it is.
    if (m_bckgrndType == colorFill)
        scene->setBckgrndBoxVisible(false);
    else if (m_bckgrndType == colorCube || m_bckgrndType == imageCube)
        scene->setBckgrndBoxVisible(true);
}

void ViewBackgroundSettings::setBckgrndType(int type) {
    // The type is stored first, so it holds even without a scene.
    m_bckgrndType = type;
    applyVisibility();
    if (ViewBackgroundScene* scene = ViewBackgroundScene::installed()) {
        // Both clamps run after the visibility change.
        scene->clampCameraTranslation();
        scene->clampVolumeTranslation();
    }
}

void ViewBackgroundSettings::setCubeSize(float size) {
    const float oldSize = m_cubeSize;
    // The size is stored unclamped; only load clamps it. Example: changing 16 to 20 dollies the
    // camera by +4, and 20 to 16 dollies it by -4. The volume is then clamped into the new cube.
    m_cubeSize = size;
    if (ViewBackgroundScene* scene = ViewBackgroundScene::installed()) {
        scene->dollyCamera(m_cubeSize - oldSize);
        scene->clampVolumeTranslation();
    }
}

bool ViewBackgroundSettings::loadCubeImages() {
    ViewBackgroundScene* scene = ViewBackgroundScene::installed();
    // Without a scene this short-circuits to false, so the caller sees a failed load.
    return scene && scene->loadBckgrndTextures();
}

std::wstring ViewBackgroundSettings::getFailedCubeImage() const {
    const ViewBackgroundScene* scene = ViewBackgroundScene::installed();
    return scene ? scene->failedBckgrndImage() : std::wstring();
}

bool ViewBackgroundSettings::apply() {
    applyVisibility();
    return loadCubeImages();
}

float ViewBackgroundSettings::getViewAngle() const {
    const ViewBackgroundScene* scene = ViewBackgroundScene::installed();
    return scene ? scene->getFovAngle() : 0.0f;
}

void ViewBackgroundSettings::setViewAngle(float degrees) {
    // Without a scene the angle is dropped, not stored.
    if (ViewBackgroundScene* scene = ViewBackgroundScene::installed())
        scene->setFovAngle(degrees);
}
