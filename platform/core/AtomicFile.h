#pragma once
// Replacing a file so that it is never seen half written: the new contents
// go to a temporary file beside the target, are flushed to disk and only
// then renamed over the target. A failed or abandoned write leaves the old
// file as it was and removes the temporary file.

#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

namespace platform {

class AtomicFile {
public:
    enum class Access { Normal, Private }; // Private: readable by the owner only

    // Creates the temporary file beside nativeTarget (a path as the file
    // system spells it; see toNativePath). Check isOpen().
    explicit AtomicFile(std::string nativeTarget, Access access = Access::Normal);
    ~AtomicFile(); // abandons the write unless commit() succeeded
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool isOpen() const { return m_error == 0; }
    // The errno value of the first failure, 0 while all is well.
    int error() const { return m_error; }

    // The temporary file as a binary stream.
    std::ostream& stream() { return m_out; }

    // Flushes the temporary file to disk and renames it over the target.
    // Returns 0, or the errno value of the failure (the target is then
    // untouched and the temporary file removed).
    int commit();

private:
    void abandon();

    std::string m_target;
    std::string m_temp;
    Access m_access;
    std::ofstream m_out;
    int m_error = 0;
    bool m_done = false;
};

// Replaces nativeTarget with bytes as above. Returns 0 or an errno value.
int replaceFileContents(const std::string& nativeTarget, std::string_view bytes,
                        AtomicFile::Access access = AtomicFile::Access::Normal);

} // namespace platform
