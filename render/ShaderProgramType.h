#pragma once
// The GLSL programs of the renderer. Values outside 0..9 can reach the
// functions that take a type (it is an int in archives and callers) and are
// refused there.

#include <cstdint>

enum class ShaderProgramType : std::int32_t {
    em_abs = 0,                  // emission-absorption volume rendering
    drr = 1,                     // attenuation, maximum and minimum projection
    em_abs_di_eye = 2,           // direct illumination, eye pass
    em_abs_di_light = 3,         // direct illumination, light pass
    em_abs_bp = 4,               // local (gradient) illumination
    em_abs_di_bp_eye = 5,        // local and direct illumination, eye pass
    shadow_bckgrnd = 6,          // the volume's shadow on the background box
    trans_funct_preview_bar = 7, // colour-bar overlay
    tex_displ = 8,               // a texture shown over the viewport
    convert_for_export = 9,      // export resampling
};
