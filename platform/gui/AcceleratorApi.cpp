// Accelerator tables: made from ACCEL arrays or from accelerator resources,
// and the translation of key messages into commands.

#include "MenuApi.h"

#include "HandleTable.h"
#include "InputApi.h"
#include "MessageApi.h"
#include "Resources.h"
#include "ResourceScript.h"
#include "Win32.h"
#include "WindowApi.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A table is a plain copy of its ACCEL entries, and TranslateAcceleratorW scans them in order, so
// when two entries match the same key the earlier one wins.
struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

// Every accelerator handle lives in this one table, made on first use. CreateAcceleratorTableW
// inserts into it, DestroyAcceleratorTable removes from it, and the copy and translate functions
// look handles up in it.
platform::HandleTable<AcceleratorTable>& tables() {
    static platform::HandleTable<AcceleratorTable> table(0x41);
    return table;
}

// Pairs a VK_ name that an accelerator resource may write with its virtual-key code.
struct NamedKey {
    const wchar_t* name;
    WORD key;
};

// These are the only VK_ names keyByName knows besides VK_F1 to VK_F24; any other name reads only
// if scriptNumber takes it as a number.
constexpr std::array kNamedKeys = {
    NamedKey{L"VK_BACK", VK_BACK},     NamedKey{L"VK_TAB", VK_TAB},
    NamedKey{L"VK_RETURN", VK_RETURN}, NamedKey{L"VK_ESCAPE", VK_ESCAPE},
    NamedKey{L"VK_SPACE", VK_SPACE},   NamedKey{L"VK_PRIOR", VK_PRIOR},
    NamedKey{L"VK_NEXT", VK_NEXT},     NamedKey{L"VK_END", VK_END},
    NamedKey{L"VK_HOME", VK_HOME},     NamedKey{L"VK_LEFT", VK_LEFT},
    NamedKey{L"VK_UP", VK_UP},         NamedKey{L"VK_RIGHT", VK_RIGHT},
    NamedKey{L"VK_DOWN", VK_DOWN},     NamedKey{L"VK_INSERT", VK_INSERT},
    NamedKey{L"VK_DELETE", VK_DELETE}, NamedKey{L"VK_ADD", VK_ADD},
    NamedKey{L"VK_SUBTRACT", VK_SUBTRACT}, NamedKey{L"VK_MULTIPLY", VK_MULTIPLY},
    NamedKey{L"VK_DIVIDE", VK_DIVIDE}, NamedKey{L"VK_PAUSE", VK_PAUSE},
};

// Tries three readings in order: a listed VK_ name, then VK_F<n> with n from 1 to 24 (VK_F5 gives
// VK_F1 + 4), then a plain number up to 0xFFFF. nullopt makes readEntry reject the line, and one
// rejected line fails the whole resource.
std::optional<WORD> keyByName(const std::wstring& word) {
    for (const NamedKey& k : kNamedKeys)
        if (word == k.name)
            return k.key;
    // VK_F1 .. VK_F24
    if (word.size() >= 5 && word.size() <= 6 && word.compare(0, 4, L"VK_F") == 0) {
        // The size bounds leave room for only one or two characters after "VK_F". A name with n
        // out of range, such as VK_F0 or VK_F30, falls through to the plain-number test below.
        const auto n = platform::scriptNumber(word.substr(4));
        if (n && *n >= 1 && *n <= 24)
            return static_cast<WORD>(VK_F1 + *n - 1);
    }
    // A number above 0xFFFF does not fit a WORD key and is refused.
    if (const auto n = platform::scriptNumber(word); n && *n <= 0xFFFF)
        return static_cast<WORD>(*n);
    return std::nullopt;
}

// One line: key, command [, VIRTKEY] [, CONTROL] [, SHIFT] [, ALT]; the key
// is a one-character string or a VK_ name or number.
std::optional<ACCEL> readEntry(const platform::ScriptLine& line) {
    using Kind = platform::ScriptToken::Kind;
    // The line must begin "key , command" with the command as a word token. The key's own kind is
    // checked last, once the options have shown whether the entry is a virtual key.
    if (line.size() < 3 || line[1].kind != Kind::Comma || line[2].kind != Kind::Word)
        return std::nullopt;
    ACCEL accel;
    // The command id must read as a number in WORD range; anything else rejects the line.
    const auto command = platform::scriptNumber(line[2].text);
    if (!command || *command > 0xFFFF)
        return std::nullopt;
    accel.cmd = static_cast<WORD>(*command);
    // Options come as comma and word pairs from the fourth token on. A trailing comma, a missing
    // comma or an unknown word rejects the whole line; NOINVERT is accepted besides the options in
    // the comment above.
    for (std::size_t i = 3; i < line.size(); i += 2) {
        if (line[i].kind != Kind::Comma || i + 1 >= line.size() || line[i + 1].kind != Kind::Word)
            return std::nullopt;
        const std::wstring& option = line[i + 1].text;
        if (option == L"VIRTKEY")
            accel.fVirt |= FVIRTKEY;
        else if (option == L"CONTROL")
            accel.fVirt |= FCONTROL;
        else if (option == L"SHIFT")
            accel.fVirt |= FSHIFT;
        else if (option == L"ALT")
            accel.fVirt |= FALT;
        else if (option == L"NOINVERT")
            accel.fVirt |= FNOINVERT;
        else
            return std::nullopt;
    }
    // A quoted key must be exactly one character. Without VIRTKEY it is kept as written and
    // matched against WM_CHAR or WM_SYSCHAR, so "a" and "A" are different keys.
    if (line[0].kind == Kind::String) {
        if (line[0].text.size() != 1)
            return std::nullopt;
        wchar_t key = line[0].text[0];
        // A virtual key of a letter is its capital.
        if ((accel.fVirt & FVIRTKEY) && key >= L'a' && key <= L'z')
            key = static_cast<wchar_t>(key - L'a' + L'A');
        accel.key = static_cast<WORD>(key);
        return accel;
    }
    // A key given as a name or a number is allowed only together with VIRTKEY.
    if (line[0].kind != Kind::Word || !(accel.fVirt & FVIRTKEY))
        return std::nullopt;
    const auto key = keyByName(line[0].text);
    if (!key)
        return std::nullopt;
    accel.key = *key;
    return accel;
}

// All three modifiers must agree with the entry's flags, so an entry without FSHIFT does not fire
// while Shift is held. altRequired makes Alt count as down whatever its state; the only caller
// here passes false.
bool modifiersMatch(BYTE fVirt, bool altRequired) {
    // GetKeyState is negative while the key is down.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = altRequired || GetKeyState(VK_MENU) < 0;
    return shift == ((fVirt & FSHIFT) != 0) && control == ((fVirt & FCONTROL) != 0) &&
           alt == ((fVirt & FALT) != 0);
}

} // namespace

// The caller's array is copied, so the caller may free it afterwards. A null array or a count of
// zero or less makes no table and returns null.
HACCEL CreateAcceleratorTableW(LPACCEL entries, int count) {
    if (!entries || count <= 0)
        return nullptr;
    auto table = std::make_unique<AcceleratorTable>();
    table->entries.assign(entries, entries + count);
    return tables().insert<HACCEL>(std::move(table));
}

// A handle the table does not hold, such as one already destroyed, gives FALSE.
BOOL DestroyAcceleratorTable(HACCEL table) {
    return tables().remove(table) ? TRUE : FALSE;
}

// With a null destination the entry count is returned, so a caller can size a buffer first.
// Otherwise at most count entries are copied (a negative count copies none) and the number copied
// is returned. An unknown handle gives 0 either way.
int CopyAcceleratorTableW(HACCEL handle, LPACCEL destination, int count) {
    const AcceleratorTable* table = handle ? tables().find(handle) : nullptr;
    if (!table)
        return 0;
    const int size = static_cast<int>(table->entries.size());
    if (!destination)
        return size;
    const int n = std::clamp(count, 0, size);
    std::copy_n(table->entries.begin(), n, destination);
    return n;
}

// Only integer resource ids are looked up, so a string name gives null. The instance handle is not
// used.
HACCEL LoadAcceleratorsW(HINSTANCE, LPCWSTR name) {
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const auto blob =
        platform::findResourceBlob(RT_ACCELERATOR, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
    if (!blob)
        return nullptr;
    // An unreadable script, an empty one, or any line readEntry rejects makes the whole load
    // return null rather than a partial table.
    const auto lines = platform::readResourceScript(*blob);
    if (!lines || lines->empty())
        return nullptr;
    std::vector<ACCEL> entries;
    for (const platform::ScriptLine& line : *lines) {
        const auto entry = readEntry(line);
        if (!entry)
            return nullptr;
        entries.push_back(*entry);
    }
    // CreateAcceleratorTableW copies the entries, so the local vector may end with this function.
    return CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
}

// Returns 1 once WM_COMMAND is sent for the first matching entry, and 0 otherwise. Virtual-key
// entries match key-down messages by wParam and the live modifier keys. Character entries match
// WM_CHAR or WM_SYSCHAR by the character, and their FALT flag must match the message being
// WM_SYSCHAR.
int TranslateAcceleratorW(HWND hwnd, HACCEL handle, LPMSG msg) {
    const AcceleratorTable* table = handle ? tables().find(handle) : nullptr;
    if (!table || !msg || !IsWindow(hwnd))
        return 0;
    // A window that a modal dialog disabled runs no commands; the key stays
    // with the dialog's field (Ctrl+C, Ctrl+V there edit the text).
    if (!IsWindowEnabled(hwnd))
        return 0;
    const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !character)
        return 0;
    for (const ACCEL& accel : table->entries) {
        const bool virtualKey = (accel.fVirt & FVIRTKEY) != 0;
        if (virtualKey != keyDown || accel.key != static_cast<WORD>(msg->wParam))
            continue;
        // For character entries Shift and Ctrl are not checked; only Alt is, through the kind of
        // message.
        if (virtualKey ? !modifiersMatch(accel.fVirt, false)
                       : ((accel.fVirt & FALT) != 0) != (msg->message == WM_SYSCHAR))
            continue;
        // The 1 in the high word of wParam marks the command as coming from an accelerator.
        // SendMessageW returns only after the window has handled it.
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(accel.cmd, 1), 0);
        return 1;
    }
    return 0;
}
