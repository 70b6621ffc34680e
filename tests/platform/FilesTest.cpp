/*
 * Checks the emulated Win32 file calls, the helpers ReadFileAt, WriteFileAt, ReadFileAtOnce,
 * LengthAtOpen and OpenForReading, and the CFile wrapper against the Windows rules. Each test
 * works in its own TempDir, often opens files by names whose case differs from the names on disk,
 * and checks both the returned value and the GetLastError code after each failure. The scattered
 * and gathered tests use enough pieces to need several system calls and check that these
 * positional calls leave the handle's file pointer where it was. Share modes decide whether a
 * second open or a delete succeeds while a handle is open.
 */
#include "CFile.h"
#include "CodePage.h"
#include "Files.h"
#include "Paths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using dravo::test::readFile;
using dravo::test::TempDir;
using dravo::test::writeFile;

namespace {

std::wstring wide(const std::filesystem::path& p) { return platform::fromNativePath(p.string()); }

// Fixes the attributes to FILE_ATTRIBUTE_NORMAL and passes no security attributes and no template
// file.
HANDLE open(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
    return CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

TEST(Files, CreationDispositionsAndTheirErrors) {
    TempDir dir;
    const std::wstring path = wide(dir / "a.bin");
    const DWORD rw = GENERIC_READ | GENERIC_WRITE;

    // OPEN_EXISTING on a missing file gives ERROR_FILE_NOT_FOUND, while a missing folder on the
    // way gives ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(open(path, GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(open(wide(dir / "no" / "a.bin"), GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});

    HANDLE h = open(path, rw, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, "hello", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    CloseHandle(h);

    // CREATE_NEW fails when the file already exists.
    EXPECT_EQ(open(path, rw, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_EXISTS});

    // OPEN_ALWAYS succeeds on an existing file but still sets ERROR_ALREADY_EXISTS, which lets a
    // caller tell an open from a create; the 5 bytes written before are kept.
    h = open(path, rw, 0, OPEN_ALWAYS);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 5);
    CloseHandle(h);

    // CREATE_ALWAYS also reports ERROR_ALREADY_EXISTS, yet it truncates the file to 0 bytes.
    h = open(path, rw, 0, CREATE_ALWAYS);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
    EXPECT_EQ(GetFileSize(h, nullptr), 0u);
    CloseHandle(h);

    EXPECT_EQ(open(wide(dir.path()), GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED}) << "a folder is no file";
}

TEST(Files, ReadsSeeksAndStopsAtTheEnd) {
    TempDir dir;
    writeFile(dir / "Data.bin", "0123456789");
    // data.BIN differs in case from Data.bin, and FILE_SHARE_READ lets other readers in.
    HANDLE h = open(wide(dir / "data.BIN"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);

    LARGE_INTEGER to{};
    // From offset 7 in a 10-byte file only 3 bytes remain, so the 8-byte read returns 3.
    to.QuadPart = 7;
    LARGE_INTEGER at{};
    ASSERT_TRUE(SetFilePointerEx(h, to, &at, FILE_BEGIN));
    char buffer[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(h, buffer, 8, &read, nullptr));
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(std::string(buffer, read), "789");
    ASSERT_TRUE(ReadFile(h, buffer, 8, &read, nullptr)) << "the end is no error";
    EXPECT_EQ(read, 0u);

    // FILE_END - 11 in a 10-byte file lands at -1, so the seek fails with ERROR_NEGATIVE_SEEK.
    to.QuadPart = -11;
    EXPECT_FALSE(SetFilePointerEx(h, to, &at, FILE_END));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NEGATIVE_SEEK});
    // The handle was opened only for reading, so the write is denied.
    EXPECT_FALSE(WriteFile(h, "x", 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});

    ASSERT_TRUE(CloseHandle(h));
    // After CloseHandle the handle value is stale: reads fail with ERROR_INVALID_HANDLE, and a
    // second close fails too.
    EXPECT_FALSE(ReadFile(h, buffer, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(nullptr));
}

TEST(Files, ScatteredReadsFillEachPieceInTurnWithoutMovingThePointer) {
    TempDir dir;
    // More pieces than one system call takes, so that the read goes on
    // where a call stopped.
    std::string bytes(3000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    writeFile(dir / "rows.bin", bytes);
    HANDLE h = open(wide(dir / "rows.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);

    std::vector<char> rows(2000);
    std::vector<platform::ReadPiece> pieces;
    // Row r goes to rows[2 * (999 - r)], so the pieces run backward through the buffer while the
    // file is read forward; rows with r % 3 == 1 are empty pieces.
    for (std::size_t row = 0; row < 1000; ++row) // two bytes a row, last row first, some rows empty
        pieces.push_back({rows.data() + 2 * (999 - row), row % 3 == 1 ? 0u : 2u});
    // The total is the sum of the piece sizes: 667 rows of 2 bytes, 1334 in all.
    std::int64_t expected = 0;
    for (const auto& piece : pieces)
        expected += std::int64_t(piece.bytes);
    ASSERT_EQ(platform::ReadFileAt(h, 5, pieces), expected);
    // Reading starts at file offset 5, and each non-empty piece takes the next 2 bytes, so from
    // advances only for those rows.
    std::size_t from = 5;
    for (std::size_t row = 0; row < 1000; ++row) {
        if (row % 3 == 1)
            continue;
        ASSERT_EQ(std::string(rows.data() + 2 * (999 - row), 2), bytes.substr(from, 2)) << row;
        from += 2;
    }

    char tail[8] = {};
    const platform::ReadPiece past{tail, sizeof tail};
    // From 2996 only 4 of the 3000 bytes remain, so the 8-byte piece receives 4.
    EXPECT_EQ(platform::ReadFileAt(h, 2996, {&past, 1}), 4) << "short at the end";
    EXPECT_EQ(std::string(tail, 4), bytes.substr(2996));
    // A start past the end reads 0 bytes and is no error.
    EXPECT_EQ(platform::ReadFileAt(h, 5000, {&past, 1}), 0);

    char first = 0;
    DWORD read = 0;
    // The handle's pointer was never moved, so a plain ReadFile starts at offset 0.
    ASSERT_TRUE(ReadFile(h, &first, 1, &read, nullptr));
    EXPECT_EQ(first, bytes[0]) << "the file pointer stays where it was";

    ASSERT_TRUE(CloseHandle(h));
    // A closed handle gives -1 with ERROR_INVALID_HANDLE, and a handle opened only for writing
    // gives -1 with ERROR_ACCESS_DENIED.
    EXPECT_EQ(platform::ReadFileAt(h, 0, {&past, 1}), -1);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    HANDLE w = open(wide(dir / "w.bin"), GENERIC_WRITE, 0, CREATE_ALWAYS);
    EXPECT_EQ(platform::ReadFileAt(w, 0, {&past, 1}), -1);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    CloseHandle(w);
}

TEST(Files, GatheredWritesPutEachPieceInTurnWithoutMovingThePointer) {
    TempDir dir;
    HANDLE h = open(wide(dir / "out.bin"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // More pieces than one system call takes, some of them empty.
    std::string expected;
    std::vector<std::string> rows;
    // Each row is two copies of the letter chosen by row % 26, or empty when row % 3 == 1.
    for (std::size_t row = 0; row < 1500; ++row)
        rows.push_back(row % 3 == 1 ? std::string() : std::string(2, static_cast<char>('a' + row % 26)));
    std::vector<platform::WritePiece> pieces;
    for (const std::string& row : rows) {
        pieces.push_back({row.data(), row.size()});
        expected += row;
    }
    // Writing starts at offset 3 of an empty file, so bytes 0 to 2 are zeros until something is
    // written there.
    ASSERT_TRUE(platform::WriteFileAt(h, 3, pieces));
    // The pointer stayed at 0, so this "Z" lands at offset 0; the file should then hold "Z", two
    // zero bytes and the rows.
    ASSERT_TRUE(WriteFile(h, "Z", 1, nullptr, nullptr)) << "the file pointer stays at the start";
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_EQ(readFile(dir / "out.bin"), std::string("Z\0\0", 3) + expected);

    // h is already closed, so the call fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(platform::WriteFileAt(h, 0, pieces));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    HANDLE r = open(wide(dir / "out.bin"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(platform::WriteFileAt(r, 0, pieces));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    CloseHandle(r);
}

TEST(Files, LengthAtOpenIsTheLengthTheOpenFound) {
    TempDir dir;
    writeFile(dir / "grow.bin", "0123456789");
    HANDLE reader = open(wide(dir / "grow.bin"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // Both handles share reading and writing, so the writer can open while the reader holds the
    // file, and each reports the 10 bytes found at its open.
    EXPECT_EQ(platform::LengthAtOpen(reader), 10);

    HANDLE writer = open(wide(dir / "grow.bin"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform::LengthAtOpen(writer), 10);
    ASSERT_EQ(SetFilePointer(writer, 0, nullptr, FILE_END), 10u);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writer, "ab", 2, &written, nullptr));
    EXPECT_EQ(platform::LengthAtOpen(reader), 10) << "what the open found, not the length now";
    // GetFileSize gives the current 12 bytes for comparison.
    EXPECT_EQ(GetFileSize(reader, nullptr), 12u);
    CloseHandle(writer);

    // CREATE_ALWAYS truncates, so the length found at this open is 0.
    HANDLE truncating = open(wide(dir / "grow.bin"), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
    EXPECT_EQ(platform::LengthAtOpen(truncating), 0);
    CloseHandle(truncating);
    CloseHandle(reader);
    // On a closed handle LengthAtOpen returns -1.
    EXPECT_EQ(platform::LengthAtOpen(reader), -1);
}

TEST(Files, OpeningForReadingAsksNothingMoreUntilTold) {
    TempDir dir;
    writeFile(dir / "Slice.bin", "0123456789");
    EXPECT_EQ(platform::OpenForReading(wide(dir / "none.bin").c_str(), FILE_SHARE_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});

    HANDLE h = platform::OpenForReading(wide(dir / "SLICE.bin").c_str(), FILE_SHARE_READ);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Without FILE_SHARE_DELETE in the share mode, deleting the file while it is open fails.
    EXPECT_FALSE(DeleteFileW(wide(dir / "Slice.bin").c_str())) << "not shared for deletion";
    char head[4] = {}, rest[16] = {};
    const platform::ReadPiece pieces[] = {{head, sizeof head}, {rest, sizeof rest}};
    // head receives 4 bytes and rest the remaining 6 of the 10, and the return value is the total.
    EXPECT_EQ(platform::ReadFileAtOnce(h, 0, pieces), 10) << "short at the end, in one go";
    EXPECT_EQ(std::string(head, 4) + std::string(rest, 6), "0123456789");
    EXPECT_EQ(platform::LengthAtOpen(h), 10);
    DWORD read = 0;
    // A handle from OpenForReading does not write.
    EXPECT_FALSE(WriteFile(h, "x", 1, &read, nullptr));
    CloseHandle(h);

    // With FILE_SHARE_DELETE the delete succeeds while the handle stays open.
    h = platform::OpenForReading(wide(dir / "Slice.bin").c_str(), FILE_SHARE_READ | FILE_SHARE_DELETE);
    EXPECT_TRUE(DeleteFileW(wide(dir / "Slice.bin").c_str()));
    // Reads only into head, 4 bytes from offset 2, after the name is gone.
    EXPECT_EQ(platform::ReadFileAtOnce(h, 2, {pieces, 1}), 4) << "still readable once deleted";
    CloseHandle(h);

    // A folder opens, but has no length and does not read.
    HANDLE folder = platform::OpenForReading(wide(dir.path()).c_str(), FILE_SHARE_READ);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    // On a folder both calls return -1, and the last error after LengthAtOpen is
    // ERROR_ACCESS_DENIED.
    EXPECT_EQ(platform::ReadFileAtOnce(folder, 0, pieces), -1);
    EXPECT_EQ(platform::LengthAtOpen(folder), -1);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    CloseHandle(folder);
}

TEST(Files, AnOpenFileCannotBeDeletedUnlessSharedForDeletion) {
    TempDir dir;
    const std::wstring path = wide(dir / "Slice.tmp");
    writeFile(dir / "Slice.tmp", "x");

    HANDLE h = open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    // An empty path is rejected.
    EXPECT_FALSE(DeleteFileW(L"") );
    // The open handle lacks FILE_SHARE_DELETE, so the delete fails with ERROR_SHARING_VIOLATION.
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
    CloseHandle(h);
    // Once the handle is closed, deletion works even with a backslash separator and an upper-case
    // name.
    EXPECT_TRUE(DeleteFileW((wide(dir.path()) + L"\\SLICE.TMP").c_str()));
    EXPECT_FALSE(PathFileExistsW(path.c_str()));

    writeFile(dir / "Shared.tmp", "x");
    h = open(wide(dir / "Shared.tmp"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
    EXPECT_TRUE(DeleteFileW(wide(dir / "Shared.tmp").c_str()));
    CloseHandle(h);
    // path was deleted above, so a second delete gives ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST(Files, FoldersAttributesAndRenames) {
    TempDir dir;
    const std::wstring sub = wide(dir / "Sub");
    EXPECT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    // The same folder named in upper case counts as existing.
    EXPECT_FALSE(CreateDirectoryW((wide(dir.path()) + L"/SUB").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
    // A plain folder has only FILE_ATTRIBUTE_DIRECTORY set, and a missing path gives
    // INVALID_FILE_ATTRIBUTES.
    EXPECT_EQ(GetFileAttributesW(sub.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW((sub + L"/x").c_str()), INVALID_FILE_ATTRIBUTES);

    writeFile(dir / "Sub" / "new.tmp", "new");
    writeFile(dir / "Sub" / "target.txt", "old");
    // Without MOVEFILE_REPLACE_EXISTING, a rename onto an existing name fails.
    EXPECT_FALSE(MoveFileExW((sub + L"/new.tmp").c_str(), (sub + L"/target.txt").c_str(), 0));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
    // Source and target named in other case still resolve to the existing files, and the replace
    // succeeds.
    EXPECT_TRUE(MoveFileExW((sub + L"/NEW.tmp").c_str(), (sub + L"/Target.TXT").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(readFile(dir / "Sub" / "target.txt"), "new") << "the existing name is replaced";
    // Sub still holds target.txt, so removing it fails with ERROR_DIR_NOT_EMPTY.
    EXPECT_FALSE(RemoveDirectoryW(sub.c_str()));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_DIR_NOT_EMPTY});
}

TEST(CFileClass, ReadsShortAtTheEndAndThrowsOnErrors) {
    TempDir dir;
    writeFile(dir / "img.raw", "abcdef");
    CFile file;
    CFileException error;
    // When given an exception object, Open reports failure by returning false and setting m_cause.
    EXPECT_FALSE(file.Open(wide(dir / "none.raw").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);

    ASSERT_TRUE(file.Open(wide(dir / "IMG.raw").c_str(), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_EQ(file.GetLength(), 6u);
    // Seeking to 100 in a 6-byte file succeeds and returns the new position, and a read there
    // returns 0 bytes.
    EXPECT_EQ(file.Seek(100, CFile::begin), 100u) << "past the end is allowed";
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    // Two bytes before the end is position 4, which leaves "ef" to read.
    EXPECT_EQ(file.Seek(-2, CFile::end), 4u);
    EXPECT_EQ(file.Read(buffer, 4), 2u);
    EXPECT_EQ(std::memcmp(buffer, "ef", 2), 0);
    try {
        // A negative absolute position throws a CFileException whose cause is badSeek.
        file.Seek(-1, CFile::begin);
        FAIL() << "a seek before the start must throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badSeek);
    }
    // The file is open only for reading, so Write throws.
    EXPECT_THROW(file.Write("x", 1), CFileException);
    file.Close();
    // Reading after Close throws something that can be caught as CException.
    EXPECT_THROW(file.Read(buffer, 1), CException);

    // The constructor opens the file, and modeCreate creates it.
    CFile out(wide(dir / "out.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
    out.Write("xyz", 3);
    out.Close();
    EXPECT_EQ(readFile(dir / "out.bin"), "xyz");
}
