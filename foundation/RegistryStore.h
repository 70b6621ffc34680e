#pragma once
// The program's settings in the registry, under the key path
// HKEY_CURRENT_USER, "Software", "Veldran", application, section, where a
// section may name nested keys ("Lighting\Material"). Each call opens the keys it needs, does one
// operation and closes them again. Reads never create keys; writes create
// every missing key below "Software". Failures are silent: writers return
// FALSE, readers give the caller's default (or 0 bytes).
//
// Values are read whole whatever their size; the stored type is never
// checked, so bytes and text read as each other would on Windows: a text
// is seen as its UTF-16 bytes, bytes as UTF-16 text.

#include "WinTypes.h"

// Writes a REG_DWORD. FALSE for a null section or name.
BOOL writeRegistryInt(LPCWSTR application, LPCWSTR section, LPCWSTR name, int value);

// Writes a REG_SZ with its terminator. A null text deletes the value; a null
// name deletes the section key instead, which fails while it has subkeys.
BOOL writeRegistryString(LPCWSTR application, LPCWSTR section, LPCWSTR name, LPCWSTR text);

// Writes size bytes as REG_BINARY. Null data deletes the value; a null name
// deletes the section key as writeRegistryString does.
BOOL writeRegistryBinary(LPCWSTR application, LPCWSTR section, LPCWSTR name, LPCVOID data, UINT size);

// The stored value when it fits in four bytes, else the default.
int readRegistryInt(LPCWSTR application, LPCWSTR section, LPCWSTR name, int defaultValue);

// Clears the buffer and copies the stored text, or else the default, into
// it; returns the number of characters copied. At most capacity - 1
// characters are copied, so the text in the buffer is always terminated.
// With no buffer it returns the size in bytes (two per character,
// terminator included) that the stored text needs, or, when the value
// cannot be read, that the default needs (0 for a null default), so that
// the answer can always size a buffer.
UINT readRegistryString(LPCWSTR application, LPCWSTR section, LPCWSTR name, LPCWSTR defaultText,
                        LPWSTR buffer, UINT capacity);

// Copies at most capacity bytes of the stored value and returns how many it
// copied; with no buffer, returns the stored size. 0 when nothing can be read.
UINT readRegistryBinary(LPCWSTR application, LPCWSTR section, LPCWSTR name, LPVOID buffer, UINT capacity);

// TRUE when the section opens for reading and holds the value.
BOOL registryValueExists(LPCWSTR application, LPCWSTR section, LPCWSTR name);
