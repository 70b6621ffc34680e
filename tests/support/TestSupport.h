#pragma once
// Shared helpers of the test executables. Every test process runs in a
// sandbox folder of its own: the registry store and the temporary folder
// point into it, so tests never touch the user's settings or each other.

#include <filesystem>
#include <string>

namespace dravo::test {

// The process's sandbox folder (made before the first test runs).
const std::filesystem::path& sandboxDir();

// A fresh, empty folder inside the sandbox, removed with its contents when
// the object is destroyed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Writes bytes to a file, replacing it.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

} // namespace dravo::test
