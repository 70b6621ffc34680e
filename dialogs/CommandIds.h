#pragma once
// The commands of the main menu, the main toolbar and the accelerators
// (resource 128), and of the menu-image toolbar (resource 176). The
// framework's own commands (print, exit, about, help) keep their ID_ names
// from the platform layer.

#include "WinTypes.h"

inline constexpr UINT ID_LOAD_VOLUME = 57601;  // the framework's file-open id
inline constexpr UINT ID_SAVE_IMAGE = 32772;
inline constexpr UINT ID_FLIGHT_RECORDER = 32833;
inline constexpr UINT ID_PAGE_LAYOUT = 32855;
inline constexpr UINT ID_EXPORT_I3M = 32929;
inline constexpr UINT ID_EXPORT_VXM = 32932;

// Interaction modes: camera 0, object 1, light 2.
inline constexpr UINT ID_MOVE_CAMERA = 32788;
inline constexpr UINT ID_MOVE_OBJECT = 32841;
inline constexpr UINT ID_MOVE_LIGHT = 32785;
inline constexpr UINT ID_RESET_CAMERA = 32774;
inline constexpr UINT ID_RESET_OBJECT = 32820;
inline constexpr UINT ID_RESET_LIGHT = 32783;
inline constexpr UINT ID_MOVEMENTS = 32860;

// Blending modes 0 to 3; MinIP has no menu item, button or key.
inline constexpr UINT ID_BLEND_VOLUME = 33068;
inline constexpr UINT ID_BLEND_ATTENUATION = 33069;
inline constexpr UINT ID_BLEND_MIP = 33070;
inline constexpr UINT ID_BLEND_MINIP = 32871;

// Illumination bits: shadows 1, surface 0.
inline constexpr UINT ID_LIGHTING_SHADOWS = 32886;
inline constexpr UINT ID_LIGHTING_SURFACE = 32896;

// Cutting modes of the selected channel: none, cutting, clipping.
inline constexpr UINT ID_CUTTING_NONE = 32911;
inline constexpr UINT ID_CUTTING_CUT = 32912;
inline constexpr UINT ID_CUTTING_CLIP = 32913;
// Cutting shapes, in the order of their types 0 to 4.
inline constexpr UINT ID_SHAPE_BOX = 32922;
inline constexpr UINT ID_SHAPE_SPHERE = 32923;
inline constexpr UINT ID_SHAPE_CYLINDER = 32924;
inline constexpr UINT ID_SHAPE_WEDGE = 32926;
inline constexpr UINT ID_SHAPE_PRISM = 32927;
inline constexpr UINT ID_RESET_SHAPE = 32909;

// What the view shows.
inline constexpr UINT ID_SHOW_CUTTING_SHAPE = 32908;
inline constexpr UINT ID_SHOW_CLIPPING_BOX = 32838;
inline constexpr UINT ID_SHOW_AXES = 32869;
inline constexpr UINT ID_SHOW_SCALE_MARKERS = 32930;
inline constexpr UINT ID_STEREO_MODE = 32843;

// Tool windows and dialogs.
inline constexpr UINT ID_VOLUME_MANAGER = 32945;
inline constexpr UINT ID_TRANS_FUNCT_EDITOR = 32933;
inline constexpr UINT ID_VIEW_OPTIONS = 32934;
inline constexpr UINT ID_LIGHTING_OPTIONS = 32897;
inline constexpr UINT ID_ANNOTATIONS = 32936;
inline constexpr UINT ID_VOLUME_PROPERTIES = 32947;
inline constexpr UINT ID_PREFERENCES = 32827;
inline constexpr UINT ID_CONTROLS_HELP = 32880;
