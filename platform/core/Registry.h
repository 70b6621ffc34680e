#pragma once
// The registry calls the program makes, over one file-backed store.
//
// Only HKEY_CURRENT_USER holds anything; its "Software" key always exists
// and cannot be deleted. HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT are empty
// and read-only: opening a subkey gives ERROR_FILE_NOT_FOUND, writing
// ERROR_ACCESS_DENIED. There is one registry view: KEY_WOW64_32KEY and
// KEY_WOW64_64KEY are accepted and change nothing, and every key is kept,
// volatile or not.
//
// Names of keys and values compare as CaseFold.h says and keep the spelling
// they were first given.
//
// Sizes are Windows' numbers: text values (REG_SZ, REG_EXPAND_SZ,
// REG_MULTI_SZ) count two bytes per character. RegSetValueExW takes a text
// as wchar_t characters with cbData = characters x 2, and stores cbData / 2
// characters (an odd byte is dropped). RegQueryValueExW reports text sizes
// the same way but delivers wchar_t characters, and *lpcbData on input is
// the real size of the caller's buffer in bytes, so the call never writes
// past it: a text of n characters (terminator included) reports 2n bytes
// and needs n * sizeof(wchar_t) bytes of buffer. ERROR_MORE_DATA returns
// the reported size. The type is never checked: a 4-byte REG_BINARY reads
// as a number; a text never fits a 4-byte buffer, since even one character
// and its terminator need eight bytes.
//
// The store is loaded from its file on first use (before main is fine) and
// every change is written back at once, atomically. A damaged file is moved
// aside to "registry.damaged" with one warning on standard error, and the
// store starts empty. Another process's changes made since the file was
// loaded are overwritten by this one's next change: the last writer wins.
// Handles are never reused, so a closed handle gives ERROR_INVALID_HANDLE;
// a handle to a deleted key gives ERROR_KEY_DELETED.

#include "WinRegistry.h"

#include <filesystem>

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                        LPDWORD disposition);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataSize);
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Fails with ERROR_ACCESS_DENIED while the key has subkeys.
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LSTATUS RegCloseKey(HKEY key);

namespace platform {

// $DRAVO_CONFIG_DIR/registry, else $XDG_CONFIG_HOME/dravo/registry, else
// ~/.config/dravo/registry.
std::filesystem::path registryFilePath();

} // namespace platform
