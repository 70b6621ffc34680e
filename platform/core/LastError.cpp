/*
 * Keeps a per-thread last error code for GetLastError and SetLastError, and turns errno values
 * into the nearest Windows error codes. Its helpers set the error and return FALSE, so a caller
 * can fail in one statement.
 */
#include "LastError.h"

#include <cerrno>

namespace {
// Each thread sees only the errors of its own calls, starting from ERROR_SUCCESS.
thread_local DWORD t_lastError = ERROR_SUCCESS;
} // namespace

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) { t_lastError = error; }

namespace platform {

DWORD winErrorFromErrno(int error) {
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    // Several errno values collapse into one code, so the original cannot be recovered from the
    // result; EISDIR and EROFS both become ERROR_ACCESS_DENIED.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EINVAL:
    case EOVERFLOW: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    // Any errno not listed here becomes ERROR_GEN_FAILURE.
    default: return ERROR_GEN_FAILURE;
    }
}

// Reads errno at the moment of the call, so call it before anything else can change errno.
BOOL failWithErrno() { return failWithErrno(errno); }

BOOL failWithErrno(int error) { return failWith(winErrorFromErrno(error)); }

BOOL failWith(DWORD error) {
    SetLastError(error);
    return FALSE;
}

} // namespace platform
