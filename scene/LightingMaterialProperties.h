#pragma once
// The material of the lit surface: its colour and the weights of the
// emission, ambient, diffuse and specular terms with the specular exponent.
//
// The ambient weight and the exponent follow from the emission and specular
// weights (updateDependentTerms): more emission means less ambient light,
// less specular weight a broader highlight. The rule runs on every change
// of those two weights and after every load, never on the direct setters,
// so a directly set ambient weight or exponent lasts only until then.

#include "CglRGB.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

class LightingMaterialProperties {
public:
    LightingMaterialProperties();

    void setDefaults();

    CglRGB<float> getColor() const { return color; }
    void setColor(const CglRGB<float>& newColor) { color = newColor; }
    float getShininess() const { return shininess; }
    void setShininess(float value) { shininess = value; }
    float getKEmission() const { return kEmission; }
    void setKEmission(float value);
    float getKAmbient() const { return kAmbient; }
    void setKAmbient(float value) { kAmbient = value; }
    float getKDiffuse() const { return kDiffuse; }
    void setKDiffuse(float value) { kDiffuse = value; }
    float getKSpecular() const { return kSpecular; }
    void setKSpecular(float value);

    void updateDependentTerms();

    // Linear in every term, also when smooth; before and after are not read.
    void interpolate(const LightingMaterialProperties& other, float t, bool smooth,
                     const LightingMaterialProperties* before = nullptr,
                     const LightingMaterialProperties* after = nullptr);

    // Section "Lighting\Material".
    void loadSettings();
    void saveSettings() const;

    template <class Archive>
    void save(Archive& archive, const unsigned int /*version*/) const
    {
        archive& boost::serialization::make_nvp("color", color);
        archive& boost::serialization::make_nvp("shininess", shininess);
        archive& boost::serialization::make_nvp("kEmission", kEmission);
        archive& boost::serialization::make_nvp("kAmbient", kAmbient);
        archive& boost::serialization::make_nvp("kDiffuse", kDiffuse);
        archive& boost::serialization::make_nvp("kSpecular", kSpecular);
    }
    template <class Archive>
    void load(Archive& archive, const unsigned int /*version*/)
    {
        archive& boost::serialization::make_nvp("color", color);
        archive& boost::serialization::make_nvp("shininess", shininess);
        archive& boost::serialization::make_nvp("kEmission", kEmission);
        archive& boost::serialization::make_nvp("kAmbient", kAmbient);
        archive& boost::serialization::make_nvp("kDiffuse", kDiffuse);
        archive& boost::serialization::make_nvp("kSpecular", kSpecular);
        updateDependentTerms();
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    CglRGB<float> color{0.0f, 0.0f, 0.0f};
    float shininess = 0.0f;
    float kEmission = 0.0f;
    float kAmbient = 0.0f;
    float kDiffuse = 0.0f;
    float kSpecular = 0.0f;
};

BOOST_CLASS_VERSION(LightingMaterialProperties, 0)
