#pragma once
// What the lighting passes need besides the light itself: the light's
// colour, the strength of the shadows and the surface material. Every
// scene holds one; the application's scene keeps its settings in the
// registry (sections "Lighting" and "Lighting\Material") and the lighting
// dialog in ".ls" files.

#include "CglRGB.h"
#include "LightingMaterialProperties.h"
#include "ShaderLightingParams.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

class GlScene;

class LightingSettings {
public:
    LightingSettings();

    void setDefaults();
    // The scene that holds these settings; copies handed out carry none.
    void setScene(GlScene* newScene) { scene = newScene; }
    GlScene* getScene() const { return scene; }

    CglRGB<float> getLightColor() const { return lightColor; }
    void setLightColor(const CglRGB<float>& color) { lightColor = color; }
    float getShadowIntensity() const { return shadowIntensity; }
    void setShadowIntensity(float intensity) { shadowIntensity = intensity; }
    LightingMaterialProperties& getMaterialProperties() { return materialProperties; }
    const LightingMaterialProperties& getMaterialProperties() const { return materialProperties; }
    // The light and material terms as the lighting programs take them.
    ShaderLightingParams getShaderLightingParams() const;

    // Section "Lighting", then the material's.
    void loadSettings();
    void saveSettings() const;

    // Linear also when smooth: lighting never follows the key-frame spline.
    void interpolate(const LightingSettings& other, float t, bool smooth);

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive& boost::serialization::make_nvp("lightColor", lightColor);
        archive& boost::serialization::make_nvp("shadowIntensity", shadowIntensity);
        archive& boost::serialization::make_nvp("materialProperties", materialProperties);
    }

private:
    GlScene* scene = nullptr;
    CglRGB<float> lightColor{0.0f, 0.0f, 0.0f};
    float shadowIntensity = 0.0f;
    LightingMaterialProperties materialProperties;
};

BOOST_CLASS_VERSION(LightingSettings, 0)
