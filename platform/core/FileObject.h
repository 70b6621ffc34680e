#pragma once
// The kernel object behind a file handle. Shared by the file and the file
// mapping functions of the layer.

#include "KernelObjects.h"

#include <cstdint>
#include <string>

namespace platform {

class FileObject : public KernelObject {
public:
    FileObject(int fd, std::string path, DWORD access, bool deleteOnClose, std::int64_t lengthAtOpen = -1)
        : m_fd(fd), m_path(std::move(path)), m_access(access), m_deleteOnClose(deleteOnClose),
          m_lengthAtOpen(lengthAtOpen) {}
    ~FileObject() override;
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    bool canRead() const { return (m_access & GENERIC_READ) != 0; }
    bool canWrite() const { return (m_access & GENERIC_WRITE) != 0; }
    // The length the open found; -1 when not known.
    std::int64_t lengthAtOpen() const { return m_lengthAtOpen; }

private:
    int m_fd;
    std::string m_path;
    DWORD m_access;
    bool m_deleteOnClose;
    std::int64_t m_lengthAtOpen;
};

// Sets ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND for a native path that
// does not exist, depending on whether its folder does; returns FALSE.
BOOL failMissing(const std::string& nativePath);

} // namespace platform
