/*
 * Turns a wildcard pattern into the full paths of the files that match it, and fills a FileSlot
 * with one file's name, size and creation time. Both use the Win32 find calls and close the search
 * handle before returning.
 */
#include "DatasetFiles.h"

#include "FileFind.h"
#include "FileMngr.h"
#include "FileNames.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

std::vector<std::wstring> findDatasetFiles(const std::wstring& pattern)
{
    std::vector<std::wstring> files;
    // cFileName holds only the bare name, so the pattern's folder is put in front of each match.
    const std::wstring folder = getFolder(pattern).GetStdString();
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(folder + found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return files;
}

FileSlot fileSlotOf(const std::wstring& path)
{
    FileSlot slot;
    const std::wstring name = getFileName(path).GetStdString();
    // A name longer than the buffer is cut to the buffer's length less one.
    name.copy(slot.fileName, std::min(name.size(), std::size(slot.fileName) - 1));
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(path.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        slot.fileSize = found.nFileSizeLow;
        // 100-nanosecond intervals since 1601.
        const std::uint64_t ticks =
            (std::uint64_t(found.ftCreationTime.dwHighDateTime) << 32) | found.ftCreationTime.dwLowDateTime;
        // Whole seconds since 1601; for example, 25,000,000 ticks give 2.
        slot.creationTime = static_cast<std::int64_t>(ticks / 10000000u);
    }
    return slot;
}
