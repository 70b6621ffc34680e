/*
 * Stores scene values under the application key: floats as text, colours as twelve little-endian
 * bytes and points as eight. readSceneFloat and readSceneColor fall back to the caller's default.
 * readExactSceneColor and readScenePoint return nothing unless the stored value has exactly the
 * expected size.
 */
#include "SceneRegistry.h"

#include "AppConstants.h"
#include "ByteOrder.h"
#include "RegistryStore.h"
#include "SettingsRegistry.h"
#include "StringConversion.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

constexpr UINT kTextCapacity = 64;
constexpr UINT kColorBytes = 12;
constexpr UINT kPointBytes = 8;

} // namespace

std::wstring floatToRegistryText(float value)
{
    std::array<char, 32> buffer{};
    // Nine significant digits are enough for a float to read back unchanged; the general format
    // picks fixed or exponent notation.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 9);
    return std::wstring(buffer.data(), result.ptr);
}

float readSceneFloat(const wchar_t* section, const wchar_t* name, float defaultValue)
{
    std::array<wchar_t, kTextCapacity> buffer{};
    // The default is passed as text, so a missing value goes through the same parse and yields the
    // default.
    const std::wstring defaultText = floatToRegistryText(defaultValue);
    readRegistryString(AppConstants::applicationKey, section, name, defaultText.c_str(), buffer.data(),
                       kTextCapacity);
    float value = 0.0f;
    // Text that does not parse as a float also yields the default.
    if (!stringToFloatW(value, std::wstring(buffer.data()), std::dec))
        return defaultValue;
    return value;
}

void writeSceneFloat(const wchar_t* section, const wchar_t* name, float value)
{
    writeRegistryString(AppConstants::applicationKey, section, name, floatToRegistryText(value).c_str());
}

CglRGB<float> readSceneColor(const wchar_t* section, const wchar_t* name, const CglRGB<float>& defaultColor)
{
    std::array<unsigned char, kColorBytes> bytes{};
    // A read that does not return exactly twelve bytes counts as missing.
    if (readRegistryBinary(AppConstants::applicationKey, section, name, bytes.data(), kColorBytes) != kColorBytes)
        return defaultColor;
    return CglRGB<float>(platform::readLEFloat(bytes.data()), platform::readLEFloat(bytes.data() + 4),
                         platform::readLEFloat(bytes.data() + 8));
}

void writeSceneColor(const wchar_t* section, const wchar_t* name, const CglRGB<float>& color)
{
    std::array<unsigned char, kColorBytes> bytes{};
    const float rgb[3] = {color.r, color.g, color.b};
    // Each channel's bits go out lowest byte first, so channel i fills bytes 4i to 4i+3. Green
    // thus takes bytes 4 to 7, the offsets the readers use.
    for (int i = 0; i < 3; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &rgb[i], sizeof bits);
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<std::size_t>(i * 4 + b)] = static_cast<unsigned char>(bits >> (8 * b));
    }
    writeRegistryBinary(AppConstants::applicationKey, section, name, bytes.data(), kColorBytes);
}

std::optional<CglRGB<float>> readExactSceneColor(const wchar_t* section, const wchar_t* name)
{
    const std::string bytes = readSettingsBinary(section, name);
    if (bytes.size() != kColorBytes)
        return std::nullopt;
    return CglRGB<float>(platform::readLEFloat(bytes.data()), platform::readLEFloat(bytes.data() + 4),
                         platform::readLEFloat(bytes.data() + 8));
}

std::optional<CPoint> readScenePoint(const wchar_t* section, const wchar_t* name)
{
    const std::string bytes = readSettingsBinary(section, name);
    if (bytes.size() != kPointBytes)
        return std::nullopt;
    // The stored words are cast back to signed, so an x of -1 written as 0xFFFFFFFF reads back as
    // -1.
    return CPoint(static_cast<std::int32_t>(platform::readLE32(bytes.data())),
                  static_cast<std::int32_t>(platform::readLE32(bytes.data() + 4)));
}

void writeScenePoint(const wchar_t* section, const wchar_t* name, CPoint point)
{
    std::string bytes;
    platform::appendLE32(bytes, static_cast<std::uint32_t>(point.x));
    platform::appendLE32(bytes, static_cast<std::uint32_t>(point.y));
    writeRegistryBinary(AppConstants::applicationKey, section, name, bytes.data(), kPointBytes);
}

void writeSceneBinary(const wchar_t* section, const wchar_t* name, const std::string& bytes)
{
    // The bytes are written as given, with their length narrowed to UINT.
    writeRegistryBinary(AppConstants::applicationKey, section, name, bytes.data(), static_cast<UINT>(bytes.size()));
}
