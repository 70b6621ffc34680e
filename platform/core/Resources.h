#pragma once
// The program's compiled-in resources: the string table and binary blobs
// (images and the like), looked up by id as the program's code asks for them.

#include "WinTypes.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace platform {

struct ResourceString {
    UINT id;
    const wchar_t* text;
};

// Adds entries to the string table; a later entry with the same id replaces
// an earlier one. The texts must live for the whole run (string literals).
void registerResourceStrings(std::span<const ResourceString> strings);

// The text of a string-table entry, or nothing when the id is unknown.
std::optional<std::wstring> loadResourceString(UINT id);

// Binary resources (images, cursors, dialog templates, ...) by type (RT_*
// of WinKernel.h) and id. The bytes must live for the whole run; the build
// embeds files with dravo_embed_resources (cmake/Dravo.cmake). A later blob
// with the same type and id replaces an earlier one.
void registerResourceBlob(UINT type, UINT id, std::span<const std::byte> bytes);
std::optional<std::span<const std::byte>> findResourceBlob(UINT type, UINT id);

} // namespace platform
