#include "AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFile::AtomicFile(std::string nativeTarget, Access access)
    : m_target(std::move(nativeTarget)), m_access(access) {
    if (m_target.empty() || m_target.back() == '/') {
        m_error = EINVAL;
        return;
    }
    // mkstemp gives a name no other writer (thread or process) can hold.
    m_temp = m_target + ".XXXXXX";
    const int fd = ::mkstemp(m_temp.data());
    if (fd < 0) {
        m_error = errno;
        m_temp.clear();
        return;
    }
    ::close(fd);
    m_out.open(m_temp, std::ios::binary | std::ios::trunc);
    if (!m_out)
        m_error = EIO;
}

AtomicFile::~AtomicFile() {
    if (!m_done)
        abandon();
}

void AtomicFile::abandon() {
    m_done = true;
    if (m_out.is_open())
        m_out.close();
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
}

int AtomicFile::commit() {
    if (m_done)
        return m_error ? m_error : EINVAL;
    m_out.flush();
    if (m_error == 0 && !m_out)
        m_error = EIO;
    m_out.close();
    if (m_error == 0) {
        // mkstemp makes the file private; a normal file gets the mode any new
        // file would get.
        mode_t mode = 0600;
        if (m_access == Access::Normal) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        errno = 0;
        const int fd = ::open(m_temp.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
            m_error = errno ? errno : EIO;
        if (fd >= 0 && ::close(fd) != 0 && m_error == 0)
            m_error = errno;
    }
    if (m_error == 0 && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        m_error = errno;
    if (m_error != 0) {
        abandon();
        return m_error;
    }
    m_done = true;
    syncFolder(folderOf(m_target));
    return 0;
}

int replaceFileContents(const std::string& nativeTarget, std::string_view bytes,
                        AtomicFile::Access access) {
    AtomicFile file(nativeTarget, access);
    if (!file.isOpen())
        return file.error();
    file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.commit();
}

} // namespace platform
