#pragma once
// Replacing a file so that it is never seen half written: the new contents
// go to a temporary file beside the target, are flushed to disk and only
// then renamed over the target. A failed or abandoned write leaves the old
// file as it was and removes the temporary file.
//
// The new file gets the mode the old one had; a file that did not exist gets
// the mode any new file gets (0666 less the umask, or 0600 when private).
// A temporary file is named "<target>.<pid>~XXXXXX" after the process that
// writes it: one left behind by a writer that was killed is removed the next
// time the target is written.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace platform {

class AtomicFile {
public:
    enum class Access { Normal, Private }; // Private: a new file is readable by the owner only

    // Creates the temporary file beside nativeTarget (a path as the file
    // system spells it; see toNativePath). Check isOpen().
    explicit AtomicFile(std::string nativeTarget, Access access = Access::Normal);
    ~AtomicFile(); // abandons the write unless commit() succeeded
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool isOpen() const { return error() == 0; }
    // The errno value of the first failure, 0 while all is well: a write
    // onto a full disk gives ENOSPC, whenever the disk says so.
    int error() const;

    // The temporary file as a binary stream. It fails (badbit) at the first
    // failed write, and never throws unless asked to with exceptions().
    std::ostream& stream() { return *m_out; }

    // Flushes the temporary file to disk and renames it over the target.
    // Returns 0, or the errno value of the failure (the target is then
    // untouched and the temporary file removed).
    int commit() noexcept;
    // Removes the temporary file; the target stays as it was.
    void abandon() noexcept;

private:
    class Buffer;

    std::string m_target;
    std::string m_temp;
    Access m_access;
    std::unique_ptr<Buffer> m_buffer;
    std::unique_ptr<std::ostream> m_out;
    int m_error = 0;
    bool m_done = false;
};

// Replaces nativeTarget with bytes as above. Returns 0 or an errno value.
int replaceFileContents(const std::string& nativeTarget, std::string_view bytes,
                        AtomicFile::Access access = AtomicFile::Access::Normal) noexcept;

// The same steps for a writer that fills the temporary file by its name.
// createTemporaryFile makes an empty temporary file beside nativeTarget
// (after removing the target's leftover ones) and returns its name, or an
// empty string with errno set. moveTemporaryFile gives it the target's mode,
// flushes it and renames it over the target; it returns 0, or an errno value
// after removing the temporary file.
std::string createTemporaryFile(const std::string& nativeTarget, AtomicFile::Access access = AtomicFile::Access::Normal);
int moveTemporaryFile(const std::string& temp, const std::string& nativeTarget) noexcept;

// Removes the temporary files of nativeTarget whose writing process is gone.
void removeLeftoverTemporaryFiles(const std::string& nativeTarget) noexcept;

// For tests that need a full disk where none can be mounted: once `bytes`
// bytes have gone into temporary files in all, every further write to one
// fails with errorValue. errorValue 0 turns this off.
void failTemporaryFileWrites(int errorValue, std::uint64_t bytes = 0);

} // namespace platform
