#pragma once
// Shared helpers of the test executables. Every test process runs in a
// sandbox folder of its own: the registry store and the temporary folder
// point into it, so tests never touch the user's settings or each other.

#include <chrono>
#include <filesystem>
#include <string>

namespace dravo::test {

// How long a test waits for what it expects (a window, a file, the end of a
// run) before it gives up and fails: generous enough for a busy machine,
// well short of the test's own timeout.
inline constexpr std::chrono::seconds kWaitDeadline{60};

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

// A registry store of its own for one test: points the store at an empty
// folder and reloads it; on destruction the store is reloaded from the
// sandbox's folder again. restart() drops the loaded store and every handle,
// as a new run of the program would, keeping the file.
class FreshRegistry {
public:
    FreshRegistry();
    ~FreshRegistry();
    FreshRegistry(const FreshRegistry&) = delete;
    FreshRegistry& operator=(const FreshRegistry&) = delete;

    void restart();
    std::filesystem::path file() const { return m_dir.path() / "registry"; }
    const std::filesystem::path& dir() const { return m_dir.path(); }

private:
    TempDir m_dir;
    std::string m_previous;
};

// A folder on a small file system for the writers' full-disk paths: files
// put there before fill() stay; after it not one more byte fits. Where the
// test process may mount one (in a mount namespace of its own) it is a
// tmpfs; elsewhere fill() makes every write to a temporary file fail with
// ENOSPC instead (platform::failTemporaryFileWrites), which reaches only the
// writers that write through AtomicFile: isReal() tells.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool isReal() const { return m_mounted; }
    void fill();
    const std::filesystem::path& path() const { return m_dir.path(); }
    std::filesystem::path operator/(const std::string& name) const { return m_dir.path() / name; }

private:
    TempDir m_dir;
    bool m_mounted = false;
};

// The permission bits of a file (0 when it does not exist).
unsigned fileMode(const std::filesystem::path& file);

// Writes bytes to a file, replacing it.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

// The user's language the environment names (LC_ALL, else LANG) when the C
// library does not have it; empty when it has it or none is named. Under a
// missing language the C library works as in "C", and a test meant for
// that language proves nothing.
std::string missingUserLanguage();

} // namespace dravo::test
