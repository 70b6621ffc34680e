#pragma once
// The user's lighting files and the application's last-active lighting.
//
// Lighting-settings files (".ls") and material-properties files (".mp") are
// XML archives with the root element "lightingSettings" or
// "materialProperties". A load reads the whole file into a fresh object
// and only then hands its values over: a file that cannot be opened or read
// leaves the caller's settings as they were and reports the failure. Saves
// write a temporary file and rename it over the target, so a failed save
// leaves the old file.
//
// The last-active lighting context is a binary archive, root element
// "lightingContext", kept as the binary value "LastActive" of the
// registry section "LightingContext".

#include "LightingContext.h"
#include "LightingMaterialProperties.h"
#include "LightingSettings.h"

#include <optional>
#include <string>
#include <string_view>

// The filters of the lighting dialog's file choosers.
inline constexpr wchar_t lightingSettingsFileFilter[] = L"Lighting Settings (*.ls)|*.ls|All Files (*.*)|*.*||";
inline constexpr wchar_t materialPropertiesFileFilter[] =
    L"Material Properties (*.mp)|*.mp|All Files (*.*)|*.*||";

// On failure error (when given) receives a short English reason.
bool saveLightingSettingsFile(const std::wstring& path, const LightingSettings& settings,
                              std::string* error = nullptr);
// Replaces the light colour, the shadow intensity and the material of
// settings; its scene stays.
bool loadLightingSettingsFile(const std::wstring& path, LightingSettings& settings, std::string* error = nullptr);
bool saveMaterialPropertiesFile(const std::wstring& path, const LightingMaterialProperties& material,
                                std::string* error = nullptr);
bool loadMaterialPropertiesFile(const std::wstring& path, LightingMaterialProperties& material,
                                std::string* error = nullptr);

// The binary archive of a context, and back; the reader treats the bytes
// as hostile and leaves context untouched when it refuses them. The writer
// throws the archive library's exceptions.
std::string lightingContextToBytes(const LightingContext& context);
bool lightingContextFromBytes(std::string_view bytes, LightingContext& context);

// Writes the context as "LastActive"; when the archive cannot be written the
// old value stays and the result is false.
bool saveLastActiveLightingContext(const LightingContext& context);
// Reads "LastActive" whole. False, with context untouched, when there are
// no bytes or they are not a lighting context.
bool loadLastActiveLightingContext(std::optional<LightingContext>& context);
