/*
 * Reads a whole image file into memory and replaces a file's contents, turning POSIX error numbers
 * into GDI+ statuses. The read converts the path to the native form, opens it, checks with fstat
 * that it is a regular file within kMaxImageFileBytes, sizes the buffer once and fills it with
 * read calls. Replacement is handed to replaceFileContents, whose nonzero result is taken as an
 * errno value.
 */
#include "ImageFile.h"

#include "AtomicFile.h"
#include "Paths.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::imaging {

using namespace Gdiplus;

namespace {

Status statusFromErrno(int error)
{
    // Errors with no closer status, such as EIO or ENOSPC, become Win32Error.
    switch (error) {
    case ENOENT:
    case ENOTDIR: return FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return AccessDenied;
    case ENOMEM: return OutOfMemory;
    default: return Win32Error;
    }
}

// Owns a descriptor and closes it on every early return of readImageFile; release hands it over
// without closing it.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

} // namespace

Status readImageFile(const std::wstring& path, std::vector<BYTE>& out)
{
    if (path.empty())
        return InvalidParameter;
    const std::string native = platform::toNativePath(path);
    Descriptor file(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return statusFromErrno(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return statusFromErrno(errno);
    if (!S_ISREG(info.st_mode))
        return AccessDenied;
    // Checked before the resize, so an oversized file is refused without trying to allocate it.
    if (static_cast<std::uint64_t>(info.st_size) > kMaxImageFileBytes)
        return OutOfMemory;
    try {
        out.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(file.get(), out.data() + done, out.size() - done);
        // A read cut short by a signal is retried; end of file or an error ends the loop, and the
        // bytes read so far are returned with Ok.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    // A file that shrank while it was read is taken as it now is.
    out.resize(done);
    return Ok;
}

Status replaceFile(const std::wstring& path, const std::vector<BYTE>& bytes)
{
    if (path.empty())
        return InvalidParameter;
    const int error = platform::replaceFileContents(
        platform::toNativePath(path),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return error == 0 ? Ok : statusFromErrno(error);
}

} // namespace platform::imaging
