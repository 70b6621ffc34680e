#pragma once
// Paths as the program's code writes them (wide, with '\' or '/') and as the
// file system holds them (UTF-8 bytes, '/'). Opening a path finds the real
// name on disk even when the program spells it in another case: the exact
// name wins, otherwise each part is matched case-insensitively against its
// folder's entries.

#include <string>
#include <string_view>

namespace platform {

inline bool isPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The path as the file system takes it. Parts that do not exist are kept as
// written, so that the result also names files about to be created. When
// several entries differ only in case and none matches exactly, the one
// first in byte order is taken.
std::string toNativePath(std::wstring_view path);

// The path with '/' for every separator, as written: no case lookup. For
// callers that try the exact name first and look further only if it fails.
std::string toSlashedPath(std::wstring_view path);

// A name or path read from the file system, back in the program's wide form.
std::wstring fromNativePath(std::string_view path);

// Position of the last '\' or '/', or npos.
std::size_t findLastSeparator(std::wstring_view path);

// "a/b\c.txt" gives the folder "a/b\" (with its separator), the name
// "c.txt" and the extension "txt" (without the dot; empty without one).
std::wstring folderPart(std::wstring_view path);
std::wstring fileNamePart(std::wstring_view path);
std::wstring extensionPart(std::wstring_view path);

// Joins a folder and a name with '/' unless the folder already ends with a
// separator (or is empty).
std::wstring joinPath(std::wstring_view folder, std::wstring_view name);

// Resolves an existing path to its native form; empty when it does not
// exist. Used by the functions that only look things up.
std::string findExistingNativePath(std::wstring_view path);

} // namespace platform
