#include "FileAccess.h"

#include "Paths.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace dravo::data {

namespace {

std::filesystem::path nativePath(const std::wstring& path)
{
    return std::filesystem::path(platform::toNativePath(path));
}

// Unique within the process by the counter and between processes by the
// clock and thread mixed in; a clash makes the open fail, not corrupt data.
std::filesystem::path temporaryBeside(const std::filesystem::path& target)
{
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count()
        ^ std::hash<std::thread::id>()(std::this_thread::get_id()));
    std::filesystem::path temp = target;
    temp += ".~" + std::to_string(stamp) + "-" + std::to_string(counter++);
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
