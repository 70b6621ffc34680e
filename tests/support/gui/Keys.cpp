/*
 * Types a character through the window layer's key input, on the capital letter's key, or on the 7
 * key for anything else.
 */
#include "Keys.h"

#include "InputTranslation.h"
#include "Win32.h"

#include <cwctype>
#include <string>

namespace dravo::test {

void typeLetter(wchar_t letter, bool alt) {
    if (alt)
        platform::keyInput(VK_MENU, true, false);
    // For example, 'a' and 'A' both use 'A', while '!' uses '7'. The character itself travels with
    // the press.
    const UINT vk = std::iswalpha(static_cast<wint_t>(letter)) ? static_cast<UINT>(std::towupper(static_cast<wint_t>(letter))) : '7';
    platform::keyInput(vk, true, false, std::wstring(1, letter));
    platform::keyInput(vk, false, false);
    // Alt is released only after the letter key, so the letter arrives while Alt is held.
    if (alt)
        platform::keyInput(VK_MENU, false, false);
}

} // namespace dravo::test
