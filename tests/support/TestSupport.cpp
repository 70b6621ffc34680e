/*
 * Runs every test process inside a sandbox folder of its own. main creates it under TMPDIR before
 * any test, points DRAVO_CONFIG_DIR and TMPDIR into it, and removes it after the run. TempDir
 * hands out numbered folders inside the sandbox, so g_sandbox must already be set when the first
 * TempDir is built. FreshRegistry swaps the store's folder for a TempDir and reloads the store.
 * FullDisk mounts a small tmpfs in a mount namespace of the process's own, or else turns on write
 * failures for temporary files.
 */
#include "TestSupport.h"

#include "AtomicFile.h"
#include "RegistryTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <cerrno>
#include <fcntl.h>
#include <locale.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dravo::test {
namespace {

// Empty until main sets it, and only main sets it.
fs::path g_sandbox;

fs::path makeSandbox() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; mkdtemp replaces the XXXXXX in place with a unique suffix.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/dravo-test-XXXXXX";
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot create the test sandbox");
    return templ;
}

bool writeText(const char* file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    out.close();
    // The state is read after close(), so a write that fails only when it is flushed still reports
    // false.
    return static_cast<bool>(out);
}

// Gives the process a mount namespace of its own, as root directly, else
// through a user namespace (possible only while it has one thread).
bool ownMountNamespace() {
    // The static lambda runs once per process; every later call returns the first result.
    static const bool done = [] {
        // The ids are read before the unshare, because the maps written below must name the
        // caller's own ids from outside.
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWNS) != 0) {
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return false;
            // The kernel refuses an unprivileged gid_map until setgroups is denied.
            writeText("/proc/self/setgroups", "deny");
            // Maps root inside the new namespace to the caller's single uid and gid, which gives
            // the rights needed to mount.
            if (!writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                return false;
        }
        // Mounts made from now on must not reach the namespace we came from.
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return done;
}

} // namespace

FullDisk::FullDisk() {
    // The mount is tried only once a namespace is owned; a 256k tmpfs fills quickly.
    m_mounted = ownMountNamespace() &&
                mount("dravo-full", m_dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0;
}

FullDisk::~FullDisk() {
    // Turns the fallback's write failures off in either case, so they never outlive this object.
    platform::failTemporaryFileWrites(0);
    if (m_mounted)
        umount2(m_dir.path().c_str(), MNT_DETACH);
}

void FullDisk::fill() {
    if (!m_mounted) {
        platform::failTemporaryFileWrites(ENOSPC);
        return;
    }
    const int fd = open((m_dir.path() / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    static const char block[4096] = {};
    // Writes whole blocks until the file system refuses one. The single bytes that follow use up
    // what is left of the last block, so afterwards not one more byte fits.
    while (fd >= 0 && write(fd, block, sizeof block) > 0) {
    }
    while (fd >= 0 && write(fd, block, 1) > 0) {
    }
    if (fd >= 0)
        close(fd);
}

unsigned fileMode(const fs::path& file) {
    struct stat info {};
    // Keeps the permission, set-id and sticky bits. A stat failure gives 0.
    return stat(file.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 07777) : 0u;
}

const fs::path& sandboxDir() { return g_sandbox; }

TempDir::TempDir() {
    // The atomic counter gives each folder a distinct name (dir0, dir1, ...), even when folders
    // are made on several threads.
    static std::atomic<int> counter{0};
    m_path = g_sandbox / ("dir" + std::to_string(counter++));
    fs::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    fs::remove_all(m_path, ec);
}

FreshRegistry::FreshRegistry() {
    const char* previous = std::getenv("DRAVO_CONFIG_DIR");
    // An unset variable is kept as empty text.
    m_previous = previous ? previous : "";
    setenv("DRAVO_CONFIG_DIR", m_dir.path().c_str(), 1);
    // The store is reloaded so it reads the new empty folder and not the one loaded before.
    platform::reloadRegistryForTesting();
}

FreshRegistry::~FreshRegistry() {
    setenv("DRAVO_CONFIG_DIR", m_previous.c_str(), 1);
    platform::reloadRegistryForTesting();
}

// Reloads from the same folder, so the file written so far is read again.
void FreshRegistry::restart() { platform::reloadRegistryForTesting(); }

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads raw bytes up to the end. A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string missingUserLanguage() {
    const char* name = std::getenv("LC_ALL");
    if (!name || !*name)
        name = std::getenv("LANG");
    if (!name || !*name)
        return {};
    // newlocale returns null when the C library lacks the named locale. Otherwise the locale is
    // freed at once and nothing is missing.
    if (locale_t locale = newlocale(LC_ALL_MASK, name, locale_t{})) {
        freelocale(locale);
        return {};
    }
    return name;
}

} // namespace dravo::test

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's record of dynamic thread-local blocks (the OpenGL driver's
// libraries, loaded at run time) comes out garbled with this C library and
// crashes the leak check at exit; scripts/test sets the same for the whole
// program. ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

int main(int argc, char** argv) {
    using namespace dravo::test;
    // The sandbox and its environment are set before InitGoogleTest, so every test's folders and
    // store land inside it.
    g_sandbox = makeSandbox();
    fs::create_directories(g_sandbox / "config");
    fs::create_directories(g_sandbox / "tmp");
    setenv("DRAVO_CONFIG_DIR", (g_sandbox / "config").c_str(), 1);
    // Replaced only after makeSandbox has used the caller's TMPDIR.
    setenv("TMPDIR", (g_sandbox / "tmp").c_str(), 1);
    // The last argument 0 keeps a platform the caller has already named.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();

    std::error_code ec;
    // Removes all that the tests left behind; errors are ignored and the tests' result is
    // returned.
    fs::remove_all(g_sandbox, ec);
    return rc;
}
