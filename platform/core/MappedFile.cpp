/*
 * Owns three resources that open acquires in order: the file handle, a read-only mapping and a
 * view of it. close releases them in the reverse order. A move hands all four members over and
 * leaves the source empty, so only one object ever releases them. An empty file keeps just the
 * file handle: isOpen() is true while data() is null and size() is 0.
 */
#include "MappedFile.h"

#include "FileMapping.h"
#include "Files.h"

#include <utility>

namespace platform {

MappedFile::~MappedFile() { close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr)), m_mapping(std::exchange(other.m_mapping, nullptr)),
      m_view(std::exchange(other.m_view, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // The self check matters because close() runs first; on self-assignment it would release
        // the resources about to be taken.
        close();
        m_file = std::exchange(other.m_file, nullptr);
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_view = std::exchange(other.m_view, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

bool MappedFile::open(const wchar_t* path) {
    // Any file held before is dropped first, so a failed open leaves the object closed rather than
    // on the old file.
    close();
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        return false;
    }
    m_file = file;
    // No mapping or view is made for a zero-length file, and the file opens with no bytes.
    if (size.QuadPart == 0)
        return true;
    m_mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    void* view = m_mapping ? MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (!view) {
        // close() makes CloseHandle calls that can change the last error. The code from the
        // failing call is saved and put back, so the caller sees why mapping failed.
        const DWORD error = GetLastError();
        close();
        SetLastError(error);
        return false;
    }
    m_view = static_cast<const std::byte*>(view);
    m_size = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

void MappedFile::close() {
    if (m_view)
        UnmapViewOfFile(m_view);
    if (m_mapping)
        CloseHandle(m_mapping);
    if (m_file)
        CloseHandle(m_file);
    m_file = m_mapping = nullptr;
    m_view = nullptr;
    m_size = 0;
}

} // namespace platform
