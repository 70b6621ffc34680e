/*
 * Implements CFile on one Win32 handle, m_hFile, which is INVALID_HANDLE_VALUE while closed. Open
 * translates the mode, share and create bits of the flags into CreateFileW arguments, and the
 * read, write, seek and size methods act on that handle. A failure becomes a CFileException whose
 * cause OsErrorToException derives from GetLastError. The constructor and the I/O methods throw
 * it, Open returns FALSE and fills the optional out-parameter, and Abort and the destructor
 * discard close errors.
 */
#include "CFile.h"

#include "Files.h"
#include "LastError.h"

// Several codes share one cause: a missing path, an invalid name and an overlong name all give
// badPath, and an existing file counts as accessDenied. Any code not listed gives
// genericException.
int CFileException::OsErrorToException(LONG osError) {
    switch (static_cast<DWORD>(osError)) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_GEN_FAILURE: return hardIO;
    default: return genericException;
    }
}

// Throws what Open filled in, so a constructed object always holds an open handle.
CFile::CFile(LPCWSTR fileName, UINT openFlags) {
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile() {
    // Uses Abort, not Close, so a failing CloseHandle cannot throw out of the destructor.
    if (m_hFile != INVALID_HANDLE_VALUE)
        Abort();
}

BOOL CFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* error) {
    if (m_hFile != INVALID_HANDLE_VALUE)
        Abort();
    // The name is stored before the attempt, so a failed open still names the file in its
    // exception; a null name is stored as empty.
    m_strFileName = fileName ? fileName : L"";

    DWORD access = GENERIC_READ;
    // Only modeWrite and modeReadWrite change the access; any other value of the two low bits
    // opens read-only.
    switch (openFlags & 3) {
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default: break;
    }
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // Any share value other than the three matched keeps the default of letting others both read
    // and write.
    switch (openFlags & 0x70) {
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    default: break;
    }
    DWORD disposition = OPEN_EXISTING;
    // With modeCreate, modeNoTruncate keeps an existing file's contents (OPEN_ALWAYS); otherwise
    // the file is created or emptied (CREATE_ALWAYS). Without modeCreate the file must already
    // exist.
    if (openFlags & modeCreate)
        disposition = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    HANDLE file = CreateFileW(fileName, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) {
            // The error code is read right after the failed call, before anything else can change
            // it.
            const auto osError = static_cast<LONG>(GetLastError());
            *error = CFileException(CFileException::OsErrorToException(osError), osError, m_strFileName);
        }
        return FALSE;
    }
    m_hFile = file;
    return TRUE;
}

void CFile::throwLastError() const {
    const auto osError = static_cast<LONG>(GetLastError());
    throw CFileException(CFileException::OsErrorToException(osError), osError, m_strFileName);
}

void CFile::Close() {
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    HANDLE file = m_hFile;
    // The member is cleared before CloseHandle, so even a failed close leaves the object closed
    // and the destructor never closes the handle a second time.
    m_hFile = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file))
        throwLastError();
}

void CFile::Abort() {
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    // A zero count returns without calling ReadFile. A short read, including 0 at end of file, is
    // returned as is rather than thrown.
    if (count == 0)
        return 0;
    DWORD read = 0;
    if (!ReadFile(m_hFile, buffer, count, &read, nullptr))
        throwLastError();
    return read;
}

void CFile::Write(const void* buffer, UINT count) {
    if (count == 0)
        return;
    DWORD written = 0;
    if (!WriteFile(m_hFile, buffer, count, &written, nullptr))
        throwLastError();
    // A write that succeeds but stores fewer bytes than asked is reported as a full disk.
    if (written != count)
        throw CFileException(CFileException::diskFull, static_cast<LONG>(ERROR_DISK_FULL), m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(m_hFile, distance, &position, from))
        throwLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER position{};
    // A zero move from FILE_CURRENT reports the position without changing it.
    if (!SetFilePointerEx(m_hFile, LARGE_INTEGER{}, &position, FILE_CURRENT))
        throwLastError();
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_hFile, &size))
        throwLastError();
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG newLength) {
    // Seeks to newLength, cuts or extends the file there, then seeks back. For example, at
    // position 100, SetLength(40) leaves a 40-byte file with the pointer at 100, past its end. If
    // SetEndOfFile fails, the pointer stays at newLength.
    const ULONGLONG position = GetPosition();
    Seek(static_cast<LONGLONG>(newLength), begin);
    if (!SetEndOfFile(m_hFile))
        throwLastError();
    Seek(static_cast<LONGLONG>(position), begin);
}

void CFile::Flush() {
    // On a closed object this does nothing rather than throw.
    if (m_hFile != INVALID_HANDLE_VALUE && !FlushFileBuffers(m_hFile))
        throwLastError();
}
