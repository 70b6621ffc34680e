/*
 * Builds the registry key and value name of a remembered message box answer, and reads or writes
 * that answer as a DWORD under HKEY_CURRENT_USER. A reader passes the caller's text and number,
 * which readRememberedAnswer encodes itself. A writer must pass a name already built by
 * rememberedAnswerName, or the read never finds the value.
 */
#include "RememberedAnswers.h"

#include "Module.h"
#include "Registry.h"

namespace {

constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz98";
constexpr std::size_t kMaxNameText = 490;

// The program's file name: what follows the last separator of its path
// (either separator, as every path helper of the program takes both).
std::wstring programFileName() {
    const std::wstring path = platform::programPath();
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

// Example: text "AB" and number 3. 'A' is 65 at position 0, and 65 % 64 = 1 gives 'B'. 'B' is 66
// at position 1, 66 + 5 = 71, and 71 % 64 = 7 gives 'H'. The name is "BH3".
std::wstring rememberedAnswerName(const std::wstring& valueName, int valueNumber) {
    std::wstring name = valueName.substr(0, kMaxNameText);
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The character's 16-bit code plus five times its position, unsigned.
        const auto code = static_cast<unsigned>(name[i]) & 0xFFFFu;
        name[i] = kAlphabet[(code + 5u * static_cast<unsigned>(i)) % 64u];
    }
    return name + std::to_wstring(valueNumber);
}

// With sub key "Tools" and program file "app.exe" this gives Software\Tools\app.exe\XMessageBox;
// an empty sub key drops that level.
std::wstring rememberedAnswerKey(const std::wstring& registrySubKey) {
    std::wstring key = L"Software\\";
    if (!registrySubKey.empty())
        key += registrySubKey + L"\\";
    return key + programFileName() + L"\\XMessageBox";
}

DWORD readRememberedAnswer(LPCWSTR registrySubKey, LPCWSTR valueName, int valueNumber) {
    if (!valueName || !*valueName)
        return 0;
    HKEY key = nullptr;
    const std::wstring path = rememberedAnswerKey(registrySubKey ? registrySubKey : L"");
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const std::wstring name = rememberedAnswerName(valueName, valueNumber);
    const LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    // The key is closed before the result is checked, so every return path below leaves it closed.
    RegCloseKey(key);
    // Something else stored under the name (a text, a short binary) is no answer.
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value))
        return 0;
    return value;
}

void writeRememberedAnswer(LPCWSTR registrySubKey, const std::wstring& name, DWORD value) {
    if (name.empty())
        return;
    HKEY key = nullptr;
    const std::wstring path = rememberedAnswerKey(registrySubKey ? registrySubKey : L"");
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}
