/*
 * Opens data files through the platform's native form of a wide path, and writes files through a
 * platform::AtomicFile that is committed only when the write callback returns 0.
 */
#include "FileAccess.h"

#include "AtomicFile.h"
#include "Paths.h"

#include <filesystem>

namespace dravo::data {

namespace {

std::filesystem::path nativePath(const std::wstring& path)
{
    return std::filesystem::path(platform::toNativePath(path));
}

} // namespace

void openForReading(std::ifstream& in, const std::wstring& path, std::ios_base::openmode mode)
{
    in.open(nativePath(path), mode | std::ios_base::in);
}

int replaceFile(const std::wstring& path,
                const std::function<int(std::ostream&)>& write)
{
    platform::AtomicFile file(platform::toNativePath(path));
    if (!file.isOpen())
        throw std::ios_base::failure("cannot create a file beside " + platform::toNativePath(path));
    std::ostream& out = file.stream();
    // Stream errors inside write then throw, and the catch below turns them into code 1, so a
    // failed write is never committed.
    out.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    int code = 1;
    try {
        code = write(out);
    } catch (const std::ios_base::failure&) {
        code = 1;
    }
    // Clears the mask so the stream raises nothing once write has returned.
    out.exceptions(std::ios_base::goodbit);
    // Any non-zero commit result becomes code 1; write's own non-zero code skips the commit
    // entirely.
    if (code == 0 && file.commit() != 0)
        code = 1;
    return code;
}

} // namespace dravo::data
