#pragma once
// The step sizes of the precise-motion controls (registry section
// "Movements") and the last folders of the file dialogs (section "Dirs").
// Read when built, written back when destroyed; nothing is written before.

#include <string>
#include <utility>

class UserSettings {
public:
    UserSettings();
    ~UserSettings();
    UserSettings(const UserSettings&) = default;
    UserSettings& operator=(const UserSettings&) = default;

    void load();
    void save() const;

    // Degrees per step.
    int getRotationSteps() const { return m_rotationSteps; }
    void setRotationSteps(int steps) { m_rotationSteps = steps; }
    // Pixels of an equivalent drag per step.
    int getTranslationSteps() const { return m_translationSteps; }
    void setTranslationSteps(int steps) { m_translationSteps = steps; }
    // Percent of the clipping box per step of a clipping-box or cutting-shape plane.
    int getClippingPlaneTranslationSteps() const { return m_clippingPlaneTranslationSteps; }
    void setClippingPlaneTranslationSteps(int steps) { m_clippingPlaneTranslationSteps = steps; }

    // Volumes, images, exports, storyboards and movies.
    std::wstring getDataDir() const { return m_dataDir; }
    void setDataDir(std::wstring dir) { m_dataDir = std::move(dir); }
    std::wstring getTransFunctDir() const { return m_transFunctDir; }
    void setTransFunctDir(std::wstring dir) { m_transFunctDir = std::move(dir); }
    // Lighting settings and material properties.
    std::wstring getLightingDir() const { return m_lightingDir; }
    void setLightingDir(std::wstring dir) { m_lightingDir = std::move(dir); }

private:
    int m_rotationSteps;
    int m_translationSteps;
    int m_clippingPlaneTranslationSteps;
    std::wstring m_dataDir;
    std::wstring m_transFunctDir;
    std::wstring m_lightingDir;
};
