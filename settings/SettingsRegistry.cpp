/*
 * Wraps the registry store with the application key fixed, so callers name only a section and a
 * value. Text and binary values are read in two calls: the first, with no buffer, learns the size,
 * and the second reads into a buffer of that size. Floats travel as text through the string
 * conversions.
 */
#include "SettingsRegistry.h"

#include "AppConstants.h"
#include "RegistryStore.h"
#include "StringConversion.h"

#include <vector>

int readSettingsInt(const wchar_t* section, const wchar_t* name, int defaultValue) {
    return readRegistryInt(AppConstants::applicationKey, section, name, defaultValue);
}

std::wstring readSettingsText(const wchar_t* section, const wchar_t* name, const std::wstring& defaultText) {
    // The size query answers in bytes, two per character with the
    // terminator; one character more keeps an odd byte count from cutting
    // off the last character.
    const UINT bytes =
        readRegistryString(AppConstants::applicationKey, section, name, defaultText.c_str(), nullptr, 0);
    std::vector<wchar_t> buffer(bytes / 2 + 1);
    readRegistryString(AppConstants::applicationKey, section, name, defaultText.c_str(), buffer.data(),
                       static_cast<UINT>(buffer.size()));
    // The buffer starts zeroed and has room past the reported size. The string therefore always
    // ends inside it, at the first zero character.
    return std::wstring(buffer.data());
}

std::string readSettingsBinary(const wchar_t* section, const wchar_t* name) {
    // The first call, with no buffer, only reports the size.
    std::string bytes(readRegistryBinary(AppConstants::applicationKey, section, name, nullptr, 0), '\0');
    const UINT read = readRegistryBinary(AppConstants::applicationKey, section, name, bytes.data(),
                                         static_cast<UINT>(bytes.size()));
    // Trimmed to the count the second read reports, so the result holds only the bytes actually
    // read.
    bytes.resize(read);
    return bytes;
}

void writeSettingsInt(const wchar_t* section, const wchar_t* name, int value) {
    writeRegistryInt(AppConstants::applicationKey, section, name, value);
}

void writeSettingsText(const wchar_t* section, const wchar_t* name, const std::wstring& text) {
    writeRegistryString(AppConstants::applicationKey, section, name, text.c_str());
}

bool readSettingsFloat(const wchar_t* section, const wchar_t* name, const std::wstring& defaultText,
                       float& value) {
    // The extraction stores into its target also when it fails.
    float read = 0.0f;
    if (!stringToFloatW(read, readSettingsText(section, name, defaultText), std::dec))
        return false;
    value = read;
    return true;
}

void writeSettingsFloat(const wchar_t* section, const wchar_t* name, float value) {
    std::wstring text;
    // A value that does not convert writes nothing, so the stored text stays as it was.
    if (floatToStringW(text, value, std::dec))
        writeSettingsText(section, name, text);
}
