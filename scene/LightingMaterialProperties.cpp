/*
 * Implements the material's defaults, the rule that derives the ambient weight and exponent, the
 * blend between two materials and the registry round trip. setDefaults and loadSettings both end
 * in updateDependentTerms, so whatever ambient and shininess values they assign are replaced by
 * the derived ones.
 */
#include "LightingMaterialProperties.h"

#include "SceneRegistry.h"

namespace {

const wchar_t kSection[] = L"Lighting\\Material";

float lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

} // namespace

LightingMaterialProperties::LightingMaterialProperties() { setDefaults(); }

void LightingMaterialProperties::setDefaults()
{
    color = cglWhite;
    shininess = 20.0f;
    kEmission = 1.0f;
    kAmbient = 0.1f;
    kDiffuse = 0.5f;
    kSpecular = 0.25f;
    updateDependentTerms();
}

void LightingMaterialProperties::setKEmission(float value)
{
    kEmission = value;
    updateDependentTerms();
}

void LightingMaterialProperties::setKSpecular(float value)
{
    kSpecular = value;
    updateDependentTerms();
}

void LightingMaterialProperties::updateDependentTerms()
{
    // Emission 1 gives 0.02 and emission 0 gives 0.2, so after setDefaults the ambient weight is
    // 0.02, not the 0.1 assigned there.
    kAmbient = 0.02f + (1.0f - kEmission) * 0.18f;
    // The default specular 0.25 gives 20 + 0.75 * 60 = 65; specular 1 gives 20.
    shininess = 20.0f + (1.0f - kSpecular) * 60.0f;
}

void LightingMaterialProperties::interpolate(const LightingMaterialProperties& other, float t, bool,
                                             const LightingMaterialProperties*, const LightingMaterialProperties*)
{
    // t = 0 keeps this material and t = 1 copies other. updateDependentTerms is not called, so
    // ambient and shininess are blended as stored.
    color = ::lerp(color, other.color, t);
    shininess = lerp(shininess, other.shininess, t);
    kEmission = lerp(kEmission, other.kEmission, t);
    kAmbient = lerp(kAmbient, other.kAmbient, t);
    kDiffuse = lerp(kDiffuse, other.kDiffuse, t);
    kSpecular = lerp(kSpecular, other.kSpecular, t);
}

void LightingMaterialProperties::loadSettings()
{
    // The ambient and shininess read here are overwritten by updateDependentTerms below, so only
    // the other four stored values take effect.
    color = readSceneColor(kSection, L"Color", cglWhite);
    shininess = readSceneFloat(kSection, L"Shininess", 20.0f);
    kEmission = readSceneFloat(kSection, L"KEmission", 1.0f);
    kAmbient = readSceneFloat(kSection, L"KAmbient", 0.1f);
    kDiffuse = readSceneFloat(kSection, L"KDiffuse", 0.5f);
    kSpecular = readSceneFloat(kSection, L"KSpecular", 0.25f);
    updateDependentTerms();
}

void LightingMaterialProperties::saveSettings() const
{
    writeSceneColor(kSection, L"Color", color);
    writeSceneFloat(kSection, L"Shininess", shininess);
    writeSceneFloat(kSection, L"KEmission", kEmission);
    writeSceneFloat(kSection, L"KAmbient", kAmbient);
    writeSceneFloat(kSection, L"KDiffuse", kDiffuse);
    writeSceneFloat(kSection, L"KSpecular", kSpecular);
}
