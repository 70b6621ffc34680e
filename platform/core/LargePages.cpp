#include "LargePages.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

constexpr std::string_view kSetting = "glibc.malloc.hugetlb=";

// The word in brackets of "always [madvise] never".
std::string_view chosenMode(std::string_view modes)
{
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
    const std::uintptr_t start = (first + alignment - 1) / alignment * alignment;
    const std::uintptr_t end = (first + size) / alignment * alignment;
    if (end <= start)
        return {};
    return {reinterpret_cast<void*>(start), end - start};
}

std::uintptr_t pageSize() { return static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)); }

} // namespace

void adviseLargePages(void* block, std::size_t size)
{
    const PageRange huge = wholePages(block, size, std::uintptr_t(2) << 20);
    if (huge.size != 0)
        ::madvise(huge.start, huge.size, MADV_HUGEPAGE);
}

void populateForWriting(void* block, std::size_t size)
{
    const PageRange pages = wholePages(block, size, pageSize());
    if (pages.size != 0)
        ::madvise(pages.start, pages.size, MADV_POPULATE_WRITE);
}

void populateForReading(const void* block, std::size_t size)
{
    // Every page the block touches, the first and last one included:
    // reading the block would fault them all in anyway.
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = first / pageSize() * pageSize();
    if (size != 0)
        ::madvise(reinterpret_cast<void*>(start), first + size - start, MADV_POPULATE_READ);
}

std::optional<std::string> largePageTunables(const char* current, std::string_view systemMode)
{
    if (chosenMode(systemMode) != "madvise")
        return std::nullopt;
    const std::string_view now = current ? current : "";
    if (now.find(kSetting) != std::string_view::npos)
        return std::nullopt;
    std::string value(now);
    if (!value.empty())
        value += ':';
    value += kSetting;
    value += '1';
    return value;
}

void restartWithLargePages(char** argv)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)argv;
#else
    if (!argv || !argv[0])
        return;
    std::ifstream modeFile("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string mode((std::istreambuf_iterator<char>(modeFile)), std::istreambuf_iterator<char>());
    const char* before = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> original = before ? std::optional<std::string>(before) : std::nullopt;
    const std::optional<std::string> tunables = largePageTunables(before, mode);
    if (!tunables || ::setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Still here: the restart failed; the programs this one starts get the
    // environment it was given.
    if (original)
        ::setenv("GLIBC_TUNABLES", original->c_str(), 1);
    else
        ::unsetenv("GLIBC_TUNABLES");
#endif
}

} // namespace platform
