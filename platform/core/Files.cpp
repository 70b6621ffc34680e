/*
 * Implements the Windows file calls on POSIX descriptors. CreateFileW and platform::OpenForReading
 * open a file, trying the name as written and then resolving its case, and register a FileObject
 * in the shared handle table. The handle-based calls look that object up, check its access rights,
 * and then act on its descriptor. ReadFile and WriteFile use the file position. ReadFileAtOnce,
 * ReadFileAt and WriteFileAt use positional vectored I/O, which leaves the position untouched. The
 * path-based calls convert names with toNativePath and map missing paths through failMissing.
 * Share mode is emulated with flock: an open without FILE_SHARE_DELETE takes a shared lock, and
 * DeleteFileW refuses a file when it cannot take an exclusive lock.
 */
#include "Files.h"

#include "FileObject.h"
#include "Paths.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>


namespace platform {

// With delete-on-close, the path stored at open is unlinked before the descriptor is closed.
FileObject::~FileObject() {
    if (m_deleteOnClose)
        ::unlink(m_path.c_str());
    ::close(m_fd);
}

// The folder is the part before the last '/'. "/tmp/x/y" gives "/tmp/x", "/y" gives "/", and "y"
// gives ".".
BOOL failMissing(const std::string& nativePath) {
    const auto slash = nativePath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : nativePath.substr(0, slash);
    struct stat st {};
    const bool folderExists = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return failWith(folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
}

} // namespace platform

namespace {

using platform::failWith;
using platform::failWithErrno;
using platform::FileObject;

std::shared_ptr<FileObject> fileFor(HANDLE handle) { return platform::lookupHandleAs<FileObject>(handle); }

// The file behind a handle that was opened for reading; null (with the
// error set) otherwise.
std::shared_ptr<FileObject> readableFileFor(HANDLE handle) {
    // A null object is returned as it is, with the error left as the lookup set it. A file that
    // was not opened for reading sets ERROR_ACCESS_DENIED.
    auto object = fileFor(handle);
    if (object && !object->canRead()) {
        failWith(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return object;
}

// GENERIC_READ | GENERIC_WRITE with CREATE_ALWAYS gives O_CLOEXEC | O_RDWR | O_CREAT | O_TRUNC.
// OPEN_EXISTING falls to the default and never creates a file. With neither access bit, the file
// is opened read-only.
int openFlags(DWORD access, DWORD disposition) {
    int flags = O_CLOEXEC;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        flags |= O_RDWR;
    else if (access & GENERIC_WRITE)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS: return flags | O_CREAT;
    case TRUNCATE_EXISTING: return flags | O_TRUNC;
    default: return flags;
    }
}

} // namespace

namespace {

// Opens `fileName` with `flags`: an existing file by the name as written
// first, then by another case when that fails (slice stacks open thousands
// of files and most names are spelled right); a creating open finds an
// existing file of another case first, so that it replaces that one.
// Returns the descriptor, or -1 with the last error set. `path` is the
// native path opened.
int openNamed(LPCWSTR fileName, int flags, mode_t mode, std::string& path) {
    const bool mayCreate = (flags & O_CREAT) != 0;
    // A creating open resolves the name up front, so that it finds a differently cased existing
    // file. Other opens try the slashed name first.
    path = mayCreate ? platform::toNativePath(fileName) : platform::toSlashedPath(fileName);
    int fd = ::open(path.c_str(), flags, mode);
    // A retry happens only for a missing file in a non-creating open, and only when the resolved
    // path differs from the one already tried.
    if (fd < 0 && errno == ENOENT && !mayCreate) {
        std::string resolved = platform::toNativePath(fileName);
        if (resolved != path) {
            path = std::move(resolved);
            fd = ::open(path.c_str(), flags, mode);
        }
    }
    // ENOENT is split into file-not-found or path-not-found, and EEXIST from CREATE_NEW becomes
    // ERROR_FILE_EXISTS.
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            platform::failMissing(path);
        else if (error == EEXIST)
            failWith(ERROR_FILE_EXISTS);
        else
            failWithErrno(error);
    }
    return fd;
}

// The share mode's part: without FILE_SHARE_DELETE the file may not be
// deleted while it is open.
void applyShareMode(int fd, DWORD shareMode) {
    // The shared lock is non-blocking, and a lock that cannot be taken does not fail the open.
    if (!(shareMode & FILE_SHARE_DELETE))
        ::flock(fd, LOCK_SH | LOCK_NB);
}

} // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE) {
    // Dispositions outside CREATE_NEW through TRUNCATE_EXISTING are refused, and TRUNCATE_EXISTING
    // also requires write access.
    if (!fileName || !*fileName || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
        (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const bool reportsExisting = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    // The mode matters only when a file is created, and the process umask still applies to it.
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    const int flags = openFlags(access, disposition);
    bool existed = false;
    // Existence is checked before the open, because after a creating open the file always exists.
    // The result decides whether ERROR_ALREADY_EXISTS is set on success.
    if (reportsExisting) {
        struct stat before {};
        existed = ::stat(platform::toNativePath(fileName).c_str(), &before) == 0;
    }
    std::string path;
    const int fd = openNamed(fileName, flags, mode, path);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    struct stat st {};
    // Opening a directory for reading can succeed, so a directory is rejected here and its
    // descriptor is closed.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        failWith(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    applyShareMode(fd, shareMode);
    if (flagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    const bool deleteOnClose = (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    // The fstat size is stored, so LengthAtOpen needs no second system call.
    HANDLE handle = platform::registerHandle(
        std::make_shared<FileObject>(fd, path, access, deleteOnClose, std::int64_t{st.st_size}));
    SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

namespace platform {

// Opens read-only with no directory check and no stored length. LengthAtOpen performs both later.
HANDLE OpenForReading(LPCWSTR fileName, DWORD shareMode) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path;
    const int fd = openNamed(fileName, O_RDONLY | O_CLOEXEC, 0, path);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    applyShareMode(fd, shareMode);
    HANDLE handle = registerHandle(std::make_shared<FileObject>(fd, std::move(path), GENERIC_READ, false));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

} // namespace platform

// Synchronous only: an overlapped request is refused. The call loops until it has read toRead
// bytes or reached end of file, retrying after EINTR, so a short count on success means end of
// file.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
    if (read)
        *read = 0;
    const auto object = fileFor(file);
    if (!object)
        return FALSE;
    if (overlapped || (!buffer && toRead > 0))
        return failWith(ERROR_INVALID_PARAMETER);
    if (!object->canRead())
        return failWith(ERROR_ACCESS_DENIED);
    auto* bytes = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < toRead) {
        const ssize_t n = ::read(object->fd(), bytes + done, toRead - done);
        if (n < 0 && errno == EINTR)
            continue;
        // On a failure, the bytes already read are still reported.
        if (n < 0) {
            if (read)
                *read = done;
            return failWithErrno();
        }
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (read)
        *read = done;
    return TRUE;
}

namespace platform {

// Returns the stored length when the open recorded one. Otherwise it runs fstat now, which also
// rejects a directory.
std::int64_t LengthAtOpen(HANDLE file) {
    const auto object = fileFor(file);
    if (!object)
        return -1;
    if (object->lengthAtOpen() >= 0)
        return object->lengthAtOpen();
    // Opened by OpenForReading: the length, and whether it is a file at
    // all, are asked now.
    struct stat st {};
    if (::fstat(object->fd(), &st) != 0 || S_ISDIR(st.st_mode)) {
        failWith(ERROR_ACCESS_DENIED);
        return -1;
    }
    return st.st_size;
}

// Issues a single preadv, retried only on EINTR, so the result may be shorter than the pieces. At
// most IOV_MAX pieces are accepted, because their vectors live in a fixed stack array.
std::int64_t ReadFileAtOnce(HANDLE file, std::uint64_t offset, std::span<const ReadPiece> pieces) {
    const auto object = readableFileFor(file);
    if (!object)
        return -1;
    if (pieces.size() > IOV_MAX || offset > std::uint64_t(std::numeric_limits<off_t>::max())) {
        failWith(ERROR_INVALID_PARAMETER);
        return -1;
    }
    iovec vectors[IOV_MAX];
    for (std::size_t i = 0; i < pieces.size(); ++i)
        vectors[i] = iovec{pieces[i].data, pieces[i].bytes};
    ssize_t n = 0;
    do
        n = ::preadv(object->fd(), vectors, static_cast<int>(pieces.size()), static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        failWithErrno();
        return -1;
    }
    return n;
}

namespace {

// Moves the pieces to or from the file at the offset, back to back, in as
// many calls as it takes: each call takes up to IOV_MAX pieces and goes on
// where the last one stopped, inside a piece if need be. call(vectors,
// count, offset) is preadv or pwritev. Ends at the last piece, when a call
// moves nothing (the end of the file, for reading) or fails; gives the
// bytes moved, or -1 with errno set for a failed call and ERANGE for an
// offset beyond the file's reach.
template <typename Piece, typename Call>
std::int64_t movePieces(std::uint64_t offset, std::span<const Piece> pieces, Call call) {
    // Each batch takes up to IOV_MAX pieces, starting nextDone bytes into piece next.
    constexpr std::size_t batch = IOV_MAX;
    iovec vectors[batch];
    std::uint64_t total = 0;
    std::size_t next = 0;      // first piece not yet moved in full
    std::size_t nextDone = 0;  // bytes of that piece already moved
    while (next < pieces.size()) {
        std::size_t count = 0;
        for (std::size_t i = next; i < pieces.size() && count < batch; ++i) {
            const std::size_t skip = i == next ? nextDone : 0;
            vectors[count++] = iovec{const_cast<char*>(static_cast<const char*>(pieces[i].data)) + skip,
                                     pieces[i].bytes - skip};
        }
        // The running offset is checked before each call so that it still fits in off_t.
        if (offset + total > std::uint64_t(std::numeric_limits<off_t>::max())) {
            errno = ERANGE;
            return -1;
        }
        const ssize_t n = call(vectors, static_cast<int>(count), static_cast<off_t>(offset + total));
        // After EINTR the loop starts over and rebuilds the same vectors, because nothing was
        // moved.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        total += std::uint64_t(n);
        // Step past the pieces this call finished.
        std::size_t got = static_cast<std::size_t>(n);
        while (next < pieces.size() && got >= pieces[next].bytes - nextDone) {
            got -= pieces[next].bytes - nextDone;
            ++next;
            nextDone = 0;
        }
        nextDone += got;
    }
    return std::int64_t(total);
}

} // namespace

// Returns the bytes read, which is fewer than asked for at end of file. An offset past the off_t
// range is reported as ERROR_NEGATIVE_SEEK.
std::int64_t ReadFileAt(HANDLE file, std::uint64_t offset, std::span<const ReadPiece> pieces) {
    const auto object = readableFileFor(file);
    if (!object)
        return -1;
    const std::int64_t total = movePieces(offset, pieces, [&](const iovec* vectors, int count, off_t at) {
        return ::preadv(object->fd(), vectors, count, at);
    });
    if (total < 0) {
        if (errno == ERANGE)
            failWith(ERROR_NEGATIVE_SEEK);
        else
            failWithErrno();
    }
    return total;
}

// Succeeds only when every byte of every piece was written.
bool WriteFileAt(HANDLE file, std::uint64_t offset, std::span<const WritePiece> pieces) {
    const auto object = fileFor(file);
    if (!object)
        return false;
    if (!object->canWrite()) {
        failWith(ERROR_ACCESS_DENIED);
        return false;
    }
    std::uint64_t wanted = 0;
    for (const WritePiece& piece : pieces)
        wanted += piece.bytes;
    const std::int64_t written = movePieces(offset, pieces, [&](const iovec* vectors, int count, off_t at) {
        return ::pwritev(object->fd(), vectors, count, at);
    });
    if (written >= 0 && std::uint64_t(written) == wanted)
        return true;
    if (written < 0 && errno == ERANGE)
        failWith(ERROR_NEGATIVE_SEEK);
    // A write that stopped short without an error had no room left.
    else if (written >= 0 || errno == ENOSPC || errno == EDQUOT || errno == EFBIG)
        failWith(ERROR_DISK_FULL);
    else
        failWithErrno();
    return false;
}

} // namespace platform

// Loops until every byte is written. A write that returns 0 is reported as ENOSPC, and the partial
// count is still stored.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
    if (written)
        *written = 0;
    const auto object = fileFor(file);
    if (!object)
        return FALSE;
    if (overlapped || (!buffer && toWrite > 0))
        return failWith(ERROR_INVALID_PARAMETER);
    if (!object->canWrite())
        return failWith(ERROR_ACCESS_DENIED);
    const auto* bytes = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < toWrite) {
        const ssize_t n = ::write(object->fd(), bytes + done, toWrite - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (written)
                *written = done;
            return failWithErrno(n < 0 ? errno : ENOSPC);
        }
        done += static_cast<DWORD>(n);
    }
    if (written)
        *written = done;
    return TRUE;
}

// FILE_BEGIN, FILE_CURRENT and FILE_END map to SEEK_SET, SEEK_CUR and SEEK_END. An EINVAL from
// lseek, such as a target before the start of the file, becomes ERROR_NEGATIVE_SEEK.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD moveMethod) {
    const auto object = fileFor(file);
    if (!object)
        return FALSE;
    int whence = SEEK_SET;
    if (moveMethod == FILE_CURRENT)
        whence = SEEK_CUR;
    else if (moveMethod == FILE_END)
        whence = SEEK_END;
    else if (moveMethod != FILE_BEGIN)
        return failWith(ERROR_INVALID_PARAMETER);
    const off_t result = ::lseek(object->fd(), static_cast<off_t>(distance.QuadPart), whence);
    if (result < 0)
        return failWith(errno == EINVAL ? ERROR_NEGATIVE_SEEK : platform::winErrorFromErrno(errno));
    if (newPosition)
        newPosition->QuadPart = result;
    return TRUE;
}

// With distanceHigh, the two parts form one 64-bit distance: a low part of -1 and a high part of 0
// give 4294967295. Without it, the distance is sign-extended, so -1 moves back one byte.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    LARGE_INTEGER move{};
    if (distanceHigh) {
        move.u.LowPart = static_cast<DWORD>(distance);
        move.u.HighPart = *distanceHigh;
    } else {
        move.QuadPart = distance;
    }
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(file, move, &position, moveMethod))
        return INVALID_SET_FILE_POINTER;
    if (distanceHigh)
        *distanceHigh = position.u.HighPart;
    SetLastError(ERROR_SUCCESS); // callers tell a position of 0xFFFFFFFF from a failure this way
    return position.u.LowPart;
}

// Reports the current size from fstat, not the length recorded at open.
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
    const auto object = fileFor(file);
    if (!object)
        return FALSE;
    if (!size)
        return failWith(ERROR_INVALID_PARAMETER);
    struct stat st {};
    if (::fstat(object->fd(), &st) != 0)
        return failWithErrno();
    size->QuadPart = st.st_size;
    return TRUE;
}

// A size of 0x140000000 gives a high part of 1 and a low part of 0x40000000. Setting ERROR_SUCCESS
// lets a low part equal to INVALID_FILE_SIZE be told apart from a failure.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return INVALID_FILE_SIZE;
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size.u.HighPart);
    SetLastError(ERROR_SUCCESS);
    return size.u.LowPart;
}

// Cuts or extends the file to the current file position.
BOOL SetEndOfFile(HANDLE file) {
    const auto object = fileFor(file);
    if (!object)
        return FALSE;
    if (!object->canWrite())
        return failWith(ERROR_ACCESS_DENIED);
    const off_t position = ::lseek(object->fd(), 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(object->fd(), position) != 0)
        return failWithErrno();
    return TRUE;
}

// Waits until the file's data reach the disk.
BOOL FlushFileBuffers(HANDLE file) {
    const auto object = fileFor(file);
    if (!object)
        return FALSE;
    if (::fsync(object->fd()) != 0)
        return failWithErrno();
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    const std::string path = platform::toNativePath(fileName);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            platform::failMissing(path);
        else
            failWithErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    // READONLY reflects whether this process may write the path. A plain file with no flags
    // reports FILE_ATTRIBUTE_NORMAL.
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    if (::access(path.c_str(), W_OK) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL PathFileExistsW(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

BOOL DeleteFileW(LPCWSTR fileName) {
    if (!fileName)
        return failWith(ERROR_INVALID_PARAMETER);
    const std::string path = platform::toNativePath(fileName);
    struct stat st {};
    // lstat means a symbolic link is removed itself, not its target. Directories are refused.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? platform::failMissing(path) : failWithErrno();
    if (S_ISDIR(st.st_mode))
        return failWith(ERROR_ACCESS_DENIED);
    // An open handle without FILE_SHARE_DELETE holds a shared lock on the
    // file: it must not disappear under the program (or another copy of it).
    const int fd = S_ISREG(st.st_mode) ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    // flock locks belong to each open, so a shared lock held by any other handle, in this process
    // or another, blocks the exclusive lock. Files that are not regular files skip the lock.
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return failWith(ERROR_SHARING_VIOLATION);
    }
    const bool removed = ::unlink(path.c_str()) == 0;
    // errno is saved before close can overwrite it.
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    return removed ? TRUE : failWithErrno(error);
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
    if (!pathName || !*pathName)
        return failWith(ERROR_PATH_NOT_FOUND);
    const std::string path = platform::toNativePath(pathName);
    // A missing parent folder becomes ERROR_PATH_NOT_FOUND; other errors, such as an existing
    // path, go through failWithErrno.
    if (::mkdir(path.c_str(), 0777) != 0)
        return errno == ENOENT ? failWith(ERROR_PATH_NOT_FOUND) : failWithErrno();
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
    if (!pathName)
        return failWith(ERROR_INVALID_PARAMETER);
    const std::string path = platform::toNativePath(pathName);
    // ENOTDIR means the path is not a folder and becomes ERROR_DIRECTORY.
    if (::rmdir(path.c_str()) != 0)
        return errno == ENOENT    ? platform::failMissing(path)
               : errno == ENOTDIR ? failWith(ERROR_DIRECTORY)
                                  : failWithErrno();
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags) {
    if (!existingName || !newName)
        return failWith(ERROR_INVALID_PARAMETER);
    const std::string from = platform::toNativePath(existingName);
    const std::string to = platform::toNativePath(newName);
    // Without MOVEFILE_REPLACE_EXISTING, RENAME_NOREPLACE makes an existing target fail with
    // ERROR_ALREADY_EXISTS. With it, rename replaces the target. Other flags are not consulted.
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
            return errno == EEXIST ? failWith(ERROR_ALREADY_EXISTS)
                   : errno == ENOENT ? platform::failMissing(from)
                                     : failWithErrno();
        return TRUE;
    }
    if (::rename(from.c_str(), to.c_str()) != 0)
        return errno == ENOENT ? platform::failMissing(from) : failWithErrno();
    return TRUE;
}
