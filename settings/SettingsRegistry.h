#pragma once
// Registry access shared by the settings records: every record keeps its
// sections in the application's key (AppConstants::applicationKey). Write
// failures are ignored, as the records do nothing about them.

#include <string>

// The stored DWORD, or defaultValue when it is missing or not four bytes.
int readSettingsInt(const wchar_t* section, const wchar_t* name, int defaultValue);

// The stored text of a value, read whole whatever its length (up to its
// first zero character); defaultText when the value cannot be read.
std::wstring readSettingsText(const wchar_t* section, const wchar_t* name, const std::wstring& defaultText);

// The bytes of a stored value, read whole whatever their size; empty when
// the value is missing or cannot be read.
std::string readSettingsBinary(const wchar_t* section, const wchar_t* name);

void writeSettingsInt(const wchar_t* section, const wchar_t* name, int value);
void writeSettingsText(const wchar_t* section, const wchar_t* name, const std::wstring& text);

// Floats are kept as text in the C locale, in the stream's default format
// ("-2", "12.5"). A text that is not wholly one number gives false and
// leaves value as it was.
bool readSettingsFloat(const wchar_t* section, const wchar_t* name, const std::wstring& defaultText,
                       float& value);
void writeSettingsFloat(const wchar_t* section, const wchar_t* name, float value);
