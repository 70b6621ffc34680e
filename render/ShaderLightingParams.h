#pragma once
// The light and material terms that the lighting programs take as uniforms:
// the light colour and the surface material of the scene's lighting.

#include "CglRGB.h"

struct ShaderLightingParams {
    CglRGB<float> lightColor{1.0f, 1.0f, 1.0f};
    CglRGB<float> materialColor{1.0f, 1.0f, 1.0f};
    float shininess = 0.0f;
    float kEmission = 0.0f;
    float kAmbient = 0.0f;
    float kDiffuse = 0.0f;
    float kSpecular = 0.0f;
};
