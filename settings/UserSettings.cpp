/*
 * Stores the motion step sizes in the section Movements and the dialogs' last folders in the
 * section Dirs. The constructor seeds a step of 1 and loads; the destructor saves, so each record,
 * copies included, writes back when it ends.
 */
#include "UserSettings.h"

#include "SettingsRegistry.h"

namespace {

constexpr wchar_t kMovements[] = L"Movements";
constexpr wchar_t kDirs[] = L"Dirs";
constexpr int kDefaultSteps = 1;

} // namespace

UserSettings::UserSettings()
    : m_rotationSteps(kDefaultSteps), m_translationSteps(kDefaultSteps),
      m_clippingPlaneTranslationSteps(kDefaultSteps) {
    load();
}

UserSettings::~UserSettings() { save(); }

void UserSettings::load() {
    // Steps are taken as stored, with no range check.
    m_rotationSteps = readSettingsInt(kMovements, L"RotationSteps", kDefaultSteps);
    m_translationSteps = readSettingsInt(kMovements, L"TranslationSteps", kDefaultSteps);
    m_clippingPlaneTranslationSteps = readSettingsInt(kMovements, L"ClippingPlaneTranslationSteps", kDefaultSteps);
    // With no stored value the folders are empty, and save then writes empty text.
    m_dataDir = readSettingsText(kDirs, L"DataDir", L"");
    m_transFunctDir = readSettingsText(kDirs, L"TransFunctDir", L"");
    m_lightingDir = readSettingsText(kDirs, L"LightingDir", L"");
}

void UserSettings::save() const {
    writeSettingsInt(kMovements, L"RotationSteps", m_rotationSteps);
    writeSettingsInt(kMovements, L"TranslationSteps", m_translationSteps);
    writeSettingsInt(kMovements, L"ClippingPlaneTranslationSteps", m_clippingPlaneTranslationSteps);
    writeSettingsText(kDirs, L"DataDir", m_dataDir);
    writeSettingsText(kDirs, L"TransFunctDir", m_transFunctDir);
    writeSettingsText(kDirs, L"LightingDir", m_lightingDir);
}
