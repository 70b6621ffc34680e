#pragma once
// Files and folders with the Windows calls and results. Paths take '\' or
// '/' and find the real name on disk whatever its case (Paths.h).
//
// Share modes: a handle opened without FILE_SHARE_DELETE keeps the file
// from being deleted with DeleteFileW (by this or another running copy of
// the program) until it is closed, as on Windows; the read and write share
// bits are accepted but not enforced.

#include "KernelObjects.h"

#include <cstddef>
#include <cstdint>
#include <span>

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Reads until `toRead` bytes or the end of the file; at the end it succeeds
// with 0 bytes read.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD moveMethod);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);

namespace platform {

// One destination of a scattered read.
struct ReadPiece {
    void* data;
    std::size_t bytes;
};

// Opens an existing file for reading like CreateFileW (GENERIC_READ,
// OPEN_EXISTING) with the same share mode rules, but asks the system
// nothing beyond the open: a folder opens too (it fails to read) and the
// length is not known yet. For readers that mostly learn the length from
// their first read; LengthAtOpen gives it, and refuses a folder, when not.
HANDLE OpenForReading(LPCWSTR fileName, DWORD shareMode);

// The length the file had when CreateFileW opened it, known without asking
// the system again: a reader that checks a file against its length right
// after opening it needs no further call. For a handle from OpenForReading
// the length now, and -1 with ERROR_ACCESS_DENIED for a folder. -1 for a
// handle that is not a file.
std::int64_t LengthAtOpen(HANDLE file);

// ReadFileAt with one system call at most (up to IOV_MAX pieces): fewer
// bytes than asked come back at the end of the file, and rarely when a
// signal cuts the call short. Returns the bytes read or -1 with the last
// error set.
std::int64_t ReadFileAtOnce(HANDLE file, std::uint64_t offset, std::span<const ReadPiece> pieces);

// Reads from `offset` on into the pieces in turn, in as few system calls as
// the kernel allows, without moving the file pointer: the slice readers use
// it to land rows straight in their place. Returns the bytes read, fewer at
// the end of the file, or -1 with the last error set.
std::int64_t ReadFileAt(HANDLE file, std::uint64_t offset, std::span<const ReadPiece> pieces);

// One source of a gathered write.
struct WritePiece {
    const void* data;
    std::size_t bytes;
};

// Writes the pieces back to back from `offset` on, in as few system calls
// as the kernel allows, without moving the file pointer: a writer that
// fills a file by parts then takes no page faults. True when every byte was
// written; false with the last error set (a full disk as ERROR_DISK_FULL).
bool WriteFileAt(HANDLE file, std::uint64_t offset, std::span<const WritePiece> pieces);

} // namespace platform

DWORD GetFileAttributesW(LPCWSTR fileName);
BOOL PathFileExistsW(LPCWSTR path);
BOOL DeleteFileW(LPCWSTR fileName);
BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES attributes);
BOOL RemoveDirectoryW(LPCWSTR pathName);
// Renames atomically; with MOVEFILE_REPLACE_EXISTING an existing target is
// replaced (the writers' temporary-file-then-rename step).
BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags);

