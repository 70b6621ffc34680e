/*
 * Implements the settings' defaults, their conversion to shader parameters, the registry round
 * trip and the key-frame blend, handing the material part to LightingMaterialProperties each time.
 */
#include "LightingSettings.h"

#include "SceneRegistry.h"

namespace {

const wchar_t kSection[] = L"Lighting";

} // namespace

LightingSettings::LightingSettings() { setDefaults(); }

void LightingSettings::setDefaults()
{
    lightColor = cglWhite;
    shadowIntensity = 1.0f;
    // The scene pointer is left as it is.
    materialProperties.setDefaults();
}

ShaderLightingParams LightingSettings::getShaderLightingParams() const
{
    ShaderLightingParams params;
    params.lightColor = lightColor;
    params.materialColor = materialProperties.getColor();
    params.shininess = materialProperties.getShininess();
    params.kEmission = materialProperties.getKEmission();
    params.kAmbient = materialProperties.getKAmbient();
    params.kDiffuse = materialProperties.getKDiffuse();
    params.kSpecular = materialProperties.getKSpecular();
    return params;
}

// Section "Lighting" is read first, then the material's own section; each missing value takes the
// default given here.
void LightingSettings::loadSettings()
{
    lightColor = readSceneColor(kSection, L"LightColor", cglWhite);
    shadowIntensity = readSceneFloat(kSection, L"ShadowIntensity", 1.0f);
    materialProperties.loadSettings();
}

void LightingSettings::saveSettings() const
{
    writeSceneColor(kSection, L"LightColor", lightColor);
    writeSceneFloat(kSection, L"ShadowIntensity", shadowIntensity);
    materialProperties.saveSettings();
}

void LightingSettings::interpolate(const LightingSettings& other, float t, bool smooth)
{
    lightColor = lerp(lightColor, other.lightColor, t);
    // For example, t = 0.5 between intensities 1 and 0 gives 0.5. smooth reaches the material,
    // which ignores it.
    shadowIntensity = shadowIntensity * (1.0f - t) + other.shadowIntensity * t;
    materialProperties.interpolate(other.materialProperties, t, smooth);
}
