#pragma once
// A whole file mapped read-only, for the readers: they bound every offset by
// size() and read straight from the page cache.

#include "WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;

    // Opens and maps the file; an empty file opens with no bytes. On failure
    // nothing stays open and GetLastError tells why.
    bool open(const wchar_t* path);
    void close();

    bool isOpen() const { return m_file != nullptr; }
    const std::byte* data() const { return m_view; }
    std::uint64_t size() const { return m_size; }
    std::span<const std::byte> bytes() const { return {m_view, static_cast<std::size_t>(m_size)}; }

private:
    HANDLE m_file = nullptr;
    HANDLE m_mapping = nullptr;
    const std::byte* m_view = nullptr;
    std::uint64_t m_size = 0;
};

} // namespace platform
