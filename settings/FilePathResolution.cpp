/*
 * Returns an existing path unchanged; otherwise it returns the first wildcard match, joined to the
 * pattern's folder.
 */
#include "FilePathResolution.h"

#include "FileFind.h"
#include "Files.h"
#include "Paths.h"

std::wstring resolveFilePath(const std::wstring& path) {
    if (path.empty())
        return {};
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return path;
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return {};
    // Only the first match is used, so the search ends here.
    FindClose(find);
    return platform::folderPart(path) + found.cFileName;
}
