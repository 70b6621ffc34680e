/*
 * Names the 26 uniforms of the GLSL programs; each value is a key of the name table that
 * ShaderSetup fills in its constructor and reads through getUniformName.
 */
#pragma once
// Indexes of the uniform-name table of the shader setup.

#include <cstdint>

enum class ShaderUniform : std::int32_t {
    volumeData = 0,
    transFunct = 1,
    transFunct_byte = 2,
    transFunct_word = 3,
    volTexMat = 4,
    volShadowMap = 5,
    texJacobMat = 6,
    eyePos = 7,
    lightPos = 8,
    lightColor = 9,
    shadowIntensity = 10,
    materialColor = 11,
    shininess = 12,
    kEmission = 13,
    kAmbient = 14,
    kDiffuse = 15,
    kSpecular = 16,
    imageTex = 17,
    nearClipDepth = 18,
    farClipDepth = 19,
    volChanIdx = 20,
    previewAssocColors = 21,
    offset = 22,
    reduction = 23,
    zOut = 24,
    volWeights = 25,
};
