#pragma once
// Registry access of the scene's settings, in the application's key. Floats
// are string values written with nine significant digits, so that every
// float reads back bit for bit ("1", "20", "0.100000001"); a text is read
// through a buffer of 64 characters and counts only when it is wholly one
// number. Colours are 12-byte binary values: r, g, b as little-endian
// floats. Write failures are ignored: the scene can do nothing about them.

#include "CglRGB.h"
#include "WinGeometry.h"

#include <optional>
#include <string>

// The C-locale "%.9g" form of value.
std::wstring floatToRegistryText(float value);

// The stored float, or defaultValue when the value is missing or its text is
// not a number.
float readSceneFloat(const wchar_t* section, const wchar_t* name, float defaultValue);
void writeSceneFloat(const wchar_t* section, const wchar_t* name, float value);

// The first 12 bytes of the stored value as a colour; defaultColor when
// fewer than 12 bytes can be read.
CglRGB<float> readSceneColor(const wchar_t* section, const wchar_t* name, const CglRGB<float>& defaultColor);
void writeSceneColor(const wchar_t* section, const wchar_t* name, const CglRGB<float>& color);
// The colour only when the stored value is exactly 12 bytes.
std::optional<CglRGB<float>> readExactSceneColor(const wchar_t* section, const wchar_t* name);

// Points are 8-byte binary values: x, y as little-endian 32-bit integers.
// None when the value is missing or has another size.
std::optional<CPoint> readScenePoint(const wchar_t* section, const wchar_t* name);
void writeScenePoint(const wchar_t* section, const wchar_t* name, CPoint point);

// A binary value of the bytes as they are.
void writeSceneBinary(const wchar_t* section, const wchar_t* name, const std::string& bytes);
