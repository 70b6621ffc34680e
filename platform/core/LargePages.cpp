/*
 * Steers the C library's allocator and the kernel toward huge, pre-faulted pages. At start, execve
 * replaces the process with itself or another program, adding glibc.malloc.hugetlb=1 to
 * GLIBC_TUNABLES, but only when the system's transparent-huge-page mode is madvise. Later, madvise
 * calls ask for huge or resident pages on chosen blocks, and mallopt keeps freed blocks for reuse.
 */
#include "LargePages.h"

#include <cstdint>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// Kept as a prefix without its value, so any existing hugetlb setting counts as present, whatever
// its value.
constexpr std::string_view kSetting = "glibc.malloc.hugetlb=";

// The word in brackets of "always [madvise] never".
std::string_view chosenMode(std::string_view modes)
{
    // For "always [madvise] never" open is 7 and close is 15, giving the 7 characters "madvise";
    // text without both brackets gives an empty view.
    const auto open = modes.find('[');
    const auto close = modes.find(']', open);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return {};
    return modes.substr(open + 1, close - open - 1);
}

// The whole pages within [block, block + size), rounded to multiples of
// alignment; empty when there are none.
struct PageRange {
    void* start = nullptr;
    std::size_t size = 0;
};

PageRange wholePages(const void* block, std::size_t size, std::uintptr_t alignment)
{
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    // Start rounds up and end rounds down: with 4096-byte pages, a block at 5000 of 10000 bytes
    // gives start 8192 and end 12288 (15000 rounded down), one page of 4096 bytes.
    const std::uintptr_t start = (first + alignment - 1) / alignment * alignment;
    const std::uintptr_t end = (first + size) / alignment * alignment;
    // Empty also when the block covers no whole aligned unit, for example a small block inside a
    // single page.
    if (end <= start)
        return {};
    return {reinterpret_cast<void*>(start), end - start};
}

std::uintptr_t pageSize() { return static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)); }

} // namespace

// 32 << 20 is 32 MiB; blocks below it come from the heap, and freed ones stay there for reuse.
void reuseFreedBlocks()
{
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

void adviseLargePages(void* block, std::size_t size)
{
    // Only the 2 MiB-aligned part of the block (2 << 20) is advised; a block that spans no aligned
    // 2 MiB gets no advice.
    const PageRange huge = wholePages(block, size, std::uintptr_t(2) << 20);
    if (huge.size != 0)
        ::madvise(huge.start, huge.size, MADV_HUGEPAGE);
}

void populateForWriting(void* block, std::size_t size)
{
    // Partial pages at either end are skipped and fault in when touched.
    const PageRange pages = wholePages(block, size, pageSize());
    if (pages.size != 0)
        ::madvise(pages.start, pages.size, MADV_POPULATE_WRITE);
}

void populateForReading(const void* block, std::size_t size)
{
    // Every page the block touches, the first and last one included:
    // reading the block would fault them all in anyway.
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    // Rounds down to the page holding the first byte; the length runs to the last byte, and
    // madvise rounds the end up to a whole page. A zero-size block asks nothing.
    const std::uintptr_t start = first / pageSize() * pageSize();
    if (size != 0)
        ::madvise(reinterpret_cast<void*>(start), first + size - start, MADV_POPULATE_READ);
}

// Example: with mode madvise and current "glibc.malloc.tcache_count=0", the result is
// "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"; with current null or empty it is
// "glibc.malloc.hugetlb=1".
std::optional<std::string> largePageTunables(const char* current, std::string_view systemMode)
{
    // Under always every block gets huge pages anyway, and under never none can; unreadable text
    // gives an empty mode. In each case a restart gains nothing.
    if (chosenMode(systemMode) != "madvise")
        return std::nullopt;
    const std::string_view now = current ? current : "";
    // This also stops a restarted program from restarting again, since its environment already
    // carries the setting.
    if (now.find(kSetting) != std::string_view::npos)
        return std::nullopt;
    std::string value(now);
    if (!value.empty())
        value += ':';
    value += kSetting;
    value += '1';
    return value;
}

std::optional<std::vector<std::string>> largePageEnvironment(char** envp, std::string_view systemMode)
{
    constexpr std::string_view kName = "GLIBC_TUNABLES=";
    std::vector<std::string> environment;
    std::optional<std::string_view> current;
    // Every other entry is copied as is; only the first GLIBC_TUNABLES entry is read, every such
    // entry is dropped, and the new one is appended last.
    for (char** entry = envp; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with(kName))
            environment.emplace_back(text);
        else if (!current)
            current = text.substr(kName.size());
    }
    const std::optional<std::string> tunables =
        largePageTunables(current ? std::string(*current).c_str() : nullptr, systemMode);
    if (!tunables)
        return std::nullopt;
    environment.push_back(std::string(kName) + *tunables);
    return environment;
}

std::optional<std::vector<std::string>> largePageEnvironment(char** envp)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)envp;
    return std::nullopt;
#else
    // Read with plain system calls: a restart runs before the libraries'
    // own start-up code.
    char mode[128];
    std::size_t modeSize = 0;
    // If the file cannot be opened, modeSize stays 0, and the empty mode means no change.
    if (const int file = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC); file >= 0) {
        // Reads until the 128-byte buffer is full, the file ends or read fails; the text needs no
        // terminator because it is passed with its size.
        for (ssize_t n; modeSize < sizeof mode && (n = ::read(file, mode + modeSize, sizeof mode - modeSize)) > 0;)
            modeSize += std::size_t(n);
        ::close(file);
    }
    return largePageEnvironment(envp, std::string_view(mode, modeSize));
#endif
}

// The pointers point into the strings of entries, so entries must outlive the block and stay
// unchanged while it is in use.
std::vector<char*> environmentBlock(std::vector<std::string>& entries)
{
    std::vector<char*> block;
    block.reserve(entries.size() + 1);
    for (std::string& entry : entries)
        block.push_back(entry.data());
    block.push_back(nullptr);
    return block;
}

void startWithLargePages(const char* program, char** argv, char** envp)
{
    std::optional<std::vector<std::string>> environment = largePageEnvironment(envp);
    // execve returns only on failure; without a useful setting, envp is passed on unchanged.
    if (!environment) {
        ::execve(program, argv, envp);
        return;
    }
    ::execve(program, argv, environmentBlock(*environment).data());
}

void restartWithLargePages(int, char** argv, char** envp)
{
    // argv goes to execve unchanged, so a missing program name means no restart.
    if (!argv || !argv[0])
        return;
    std::optional<std::vector<std::string>> environment = largePageEnvironment(envp);
    // /proc/self/exe names the running executable, so the same binary restarts whatever argv[0]
    // holds; the pointer block is a temporary that lasts through the call.
    if (environment)
        ::execve("/proc/self/exe", argv, environmentBlock(*environment).data());
    // Still here: nothing to gain, or the restart failed, and the program
    // goes on as it was started, with small pages.
}

} // namespace platform
