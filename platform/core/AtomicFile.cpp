#include "AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::atomic<int> simulatedError{0};
std::atomic<std::uint64_t> simulatedBytesLeft{0};

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

constexpr std::size_t kSuffixLength = 6;

std::string randomSuffix() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> counter{0};
    unsigned char bytes[kSuffixLength] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Without randomness the names still differ within the process;
        // O_EXCL settles any clash with another one.
        unsigned n = counter++ ^ static_cast<unsigned>(::getpid());
        for (auto& b : bytes) {
            b = static_cast<unsigned char>(n);
            n = n * 2654435761u + 1;
        }
    }
    std::string suffix;
    for (const unsigned char b : bytes)
        suffix += letters[b % (sizeof letters - 1)];
    return suffix;
}

bool isSuffixLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The id of the process that wrote the temporary file `name` of the target
// named `targetName`, or 0 when name is not one of the target's temporary
// files. A temporary file of a temporary file (a writer that fills one by
// name may write its own beside it) counts as the outer one's.
pid_t temporaryWriter(std::string_view name, std::string_view targetName) {
    if (name.size() <= targetName.size() + 1 || !name.starts_with(targetName) || name[targetName.size()] != '.')
        return 0;
    std::string_view rest = name.substr(targetName.size() + 1);
    const auto tilde = rest.find('~');
    if (tilde == 0 || tilde == std::string_view::npos || tilde > 9)
        return 0;
    pid_t pid = 0;
    for (const char c : rest.substr(0, tilde)) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    const std::string_view suffix = rest.substr(tilde + 1);
    if (suffix.size() < kSuffixLength || !std::all_of(suffix.begin(), suffix.begin() + kSuffixLength, isSuffixLetter))
        return 0;
    if (suffix.size() > kSuffixLength && suffix[kSuffixLength] != '.')
        return 0;
    return pid;
}

bool processIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Creates the temporary file; its descriptor goes to fd. Empty with errno
// set on failure.
std::string makeTemporary(const std::string& target, AtomicFile::Access access, int& fd) {
    fd = -1;
    if (target.empty() || target.back() == '/') {
        errno = EINVAL;
        return {};
    }
    removeLeftoverTemporaryFiles(target);
    const std::string stem = target + "." + std::to_string(::getpid()) + "~";
    // The mode given here is reduced by the umask, as for any new file.
    const mode_t mode = access == AtomicFile::Access::Private ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = stem + randomSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return temp;
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

} // namespace

// Writes straight to the descriptor, without any character conversion (a
// locale that a caller imbues does not matter), and keeps the errno value of
// the first failed write.
class AtomicFile::Buffer : public std::streambuf {
public:
    Buffer(int fd, int error) : m_fd(fd), m_error(error), m_space(1 << 16) {
        setp(m_space.data(), m_space.data() + m_space.size());
    }
    ~Buffer() override { close(); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    int error() const { return m_error; }

    // Writes out what is buffered and closes the file; returns the first
    // failure's errno value, or 0.
    int close() noexcept {
        if (m_fd >= 0) {
            drain();
            if (::close(m_fd) != 0 && m_error == 0)
                m_error = errno;
            m_fd = -1;
        }
        return m_error;
    }

protected:
    int_type overflow(int_type c) override {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n < epptr() - pptr()) {
            std::memcpy(pptr(), s, static_cast<std::size_t>(n));
            pbump(static_cast<int>(n));
            return n;
        }
        // A large block goes to the file as it is.
        return drain() && writeAll(s, static_cast<std::size_t>(n)) ? n : 0;
    }

    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        setp(m_space.data(), m_space.data() + m_space.size());
        return writeAll(m_space.data(), n);
    }

    bool writeAll(const char* data, std::size_t n) {
        while (n > 0 && m_error == 0) {
            std::size_t part = n;
            const int simulated = simulatedError.load();
            if (simulated != 0) {
                const std::uint64_t left = simulatedBytesLeft.load();
                if (left == 0) {
                    m_error = simulated;
                    break;
                }
                part = static_cast<std::size_t>(std::min<std::uint64_t>(part, left));
            }
            const ssize_t written = ::write(m_fd, data, part);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                m_error = written < 0 ? errno : EIO;
                break;
            }
            if (simulated != 0)
                simulatedBytesLeft -= static_cast<std::uint64_t>(written);
            data += written;
            n -= static_cast<std::size_t>(written);
        }
        return m_error == 0;
    }

    int m_fd;
    int m_error;
    std::vector<char> m_space;
};

AtomicFile::AtomicFile(std::string nativeTarget, Access access)
    : m_target(std::move(nativeTarget)), m_access(access) {
    int fd = -1;
    m_temp = makeTemporary(m_target, m_access, fd);
    if (m_temp.empty())
        m_error = errno ? errno : EIO;
    m_buffer = std::make_unique<Buffer>(fd, m_error);
    m_out = std::make_unique<std::ostream>(m_buffer.get());
    if (m_error != 0)
        m_out->setstate(std::ios_base::badbit);
}

AtomicFile::~AtomicFile() {
    abandon();
}

int AtomicFile::error() const {
    return m_error != 0 ? m_error : m_buffer->error();
}

void AtomicFile::abandon() noexcept {
    if (m_done)
        return;
    m_done = true;
    m_buffer->close();
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
}

int AtomicFile::commit() noexcept {
    if (m_done)
        return m_error != 0 ? m_error : EINVAL;
    m_done = true;
    int error = m_buffer->close();
    // A stream that failed without a failed write (a formatting error of
    // the caller's) is no complete file either.
    if (error == 0 && m_out->fail())
        error = EIO;
    if (error != 0) {
        if (!m_temp.empty())
            ::unlink(m_temp.c_str());
    } else {
        error = moveTemporaryFile(m_temp, m_target);
    }
    m_error = error;
    return error;
}

int replaceFileContents(const std::string& nativeTarget, std::string_view bytes, AtomicFile::Access access) noexcept {
    try {
        AtomicFile file(nativeTarget, access);
        if (!file.isOpen())
            return file.error();
        file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.commit();
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

std::string createTemporaryFile(const std::string& nativeTarget, AtomicFile::Access access) {
    int fd = -1;
    std::string temp = makeTemporary(nativeTarget, access, fd);
    if (fd >= 0)
        ::close(fd);
    return temp;
}

int moveTemporaryFile(const std::string& temp, const std::string& nativeTarget) noexcept {
    int error = 0;
    // Read-only is enough to change the mode and to flush, whatever mode
    // the umask left the file.
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
    } else {
        // The replaced file keeps its mode, and its owner where the process
        // may give it.
        struct stat old {};
        struct stat mine {};
        if (::stat(nativeTarget.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fstat(fd, &mine) == 0) {
            // Only a privileged process may give a file away; otherwise it
            // stays the writer's.
            if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
                ::fchown(fd, old.st_uid, old.st_gid) != 0)
                errno = 0;
            if ((mine.st_mode & 0777) != (old.st_mode & 0777) && ::fchmod(fd, old.st_mode & 0777) != 0)
                error = errno;
        }
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
    }
    if (error == 0 && ::rename(temp.c_str(), nativeTarget.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return error;
    }
    syncFolder(folderOf(nativeTarget));
    return 0;
}

void removeLeftoverTemporaryFiles(const std::string& nativeTarget) noexcept {
    const std::string targetName = nameOf(nativeTarget);
    if (targetName.empty())
        return;
    DIR* folder = ::opendir(folderOf(nativeTarget).c_str());
    if (!folder)
        return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t writer = temporaryWriter(entry->d_name, targetName);
        if (writer <= 0 || writer == self || !processIsGone(writer))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

void failTemporaryFileWrites(int errorValue, std::uint64_t bytes) {
    simulatedBytesLeft = bytes;
    simulatedError = errorValue;
}

} // namespace platform
