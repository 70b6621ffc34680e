#pragma once
// The message box's remembered answers: the answer given together with its
// check box, kept as a DWORD in the registry under
// HKEY_CURRENT_USER\Software\[<sub key>\]<program file>\XMessageBox, under a
// value name made from a caller's text and number.

#include "WinTypes.h"

#include <string>

// The value name: the text (at most 490 characters) with each character
// replaced from a 64-letter alphabet by its code and position, then the
// number in decimal.
std::wstring rememberedAnswerName(const std::wstring& valueName, int valueNumber);
// The key path below HKEY_CURRENT_USER.
std::wstring rememberedAnswerKey(const std::wstring& registrySubKey);

// The stored answer, or 0 when the name is null or empty, nothing is
// stored, or what is stored is not a 4-byte DWORD.
DWORD readRememberedAnswer(LPCWSTR registrySubKey, LPCWSTR valueName, int valueNumber);
// Stores an answer under a name made by rememberedAnswerName; nothing
// happens for an empty name, and failures are ignored.
void writeRememberedAnswer(LPCWSTR registrySubKey, const std::wstring& name, DWORD value);
