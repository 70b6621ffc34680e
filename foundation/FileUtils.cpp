/*
 * Splits paths at the last separator that platform::findLastSeparator finds, and deletes the files
 * a wildcard search matches.
 */
#include "FileUtils.h"

#include "FileFind.h"
#include "Files.h"
#include "Paths.h"

std::wstring getFileNamePart(std::wstring path)
{
    const std::size_t separator = platform::findLastSeparator(path);
    // With no separator, the whole path is the name and the folder is empty.
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::wstring getFolderPart(std::wstring path)
{
    const std::size_t separator = platform::findLastSeparator(path);
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

void deleteNumberedFiles(std::wstring folder, std::wstring base, std::wstring extension, int digits)
{
    const std::wstring pattern =
        platform::joinPath(folder, base + std::wstring(std::max(digits, 0), L'?') + L"." + extension);
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        // cFileName holds only the name, so the folder is joined again. A failed delete is ignored
        // and the search goes on.
        DeleteFileW(platform::joinPath(folder, found.cFileName).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}
