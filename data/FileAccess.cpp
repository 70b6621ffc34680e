#include "FileAccess.h"

#include "Paths.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

namespace dravo::data {

namespace {

std::filesystem::path nativePath(const std::wstring& path)
{
    return std::filesystem::path(platform::toNativePath(path));
}

// Unique within the process by the counter and between processes (and
// other writers of the same target) by a random number drawn once.
std::filesystem::path temporaryBeside(const std::filesystem::path& target)
{
    static const unsigned long long processTag = (static_cast<unsigned long long>(std::random_device()()) << 32)
                                                 ^ static_cast<unsigned long long>(
                                                     std::chrono::steady_clock::now().time_since_epoch().count());
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = target;
    temp += ".~" + std::to_string(processTag) + "-" + std::to_string(counter++);
    return temp;
}

} // namespace

void openForReading(std::ifstream& in, const std::wstring& path, std::ios_base::openmode mode)
{
    in.open(nativePath(path), mode | std::ios_base::in);
}

int replaceFile(const std::wstring& path, std::ios_base::openmode mode,
                const std::function<int(std::ostream&)>& write)
{
    const std::filesystem::path target = nativePath(path);
    const std::filesystem::path temp = temporaryBeside(target);
    std::ofstream out;
    out.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    out.open(temp, mode | std::ios_base::out | std::ios_base::trunc);
    int code = 1;
    std::error_code ec;
    try {
        code = write(out);
        out.close();
    } catch (const std::ios_base::failure&) {
        code = 1;
    } catch (...) {
        out.exceptions(std::ios_base::goodbit);
        out.close();
        std::filesystem::remove(temp, ec);
        throw;
    }
    if (code == 0) {
        std::filesystem::rename(temp, target, ec);
        if (ec)
            code = 1;
    }
    if (code != 0)
        std::filesystem::remove(temp, ec);
    return code;
}

} // namespace dravo::data
