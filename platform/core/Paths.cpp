/*
 * Converts between the program's wide paths, which may use either separator, and UTF-8 paths with
 * '/', and resolves differences in case against the disk. toNativePath first tries the slashed
 * path as written. Only when that path does not exist does it split it into parts and rebuild it
 * left to right, asking findNoCase for each part that is missing under the folder built so far.
 * The name helpers work on wide text alone and never touch the disk.
 */
#include "Paths.h"

#include "CaseFold.h"
#include "CodePage.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

namespace platform {
namespace {

// lstat does not follow a symbolic link, so a dangling link still counts as existing and keeps its
// name.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring case.
std::optional<std::string> findNoCase(const std::string& folder, const std::string& name) {
    // An empty folder is the start of a relative path, so the current folder is listed.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return std::nullopt;
    const std::wstring wanted = foldCase(utf8ToWide(name));
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (candidate == "." || candidate == "..")
            continue;
        if (foldCase(utf8ToWide(candidate)) != wanted)
            continue;
        // Keeping the smallest match makes the result independent of the order in which readdir
        // returns entries.
        if (!best || candidate < *best)
            best = candidate;
    }
    ::closedir(dir);
    return best;
}

std::vector<std::string> splitParts(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    // Empty parts are dropped, so "/a//b/" gives "a" and "b". The leading and trailing slashes are
    // put back by toNativePath from its own flags.
    while (begin <= path.size()) {
        const std::size_t end = path.find('/', begin);
        const std::size_t stop = end == std::string::npos ? path.size() : end;
        if (stop > begin)
            parts.push_back(path.substr(begin, stop - begin));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return parts;
}

} // namespace

std::string toSlashedPath(std::wstring_view path) {
    std::wstring slashed(path);
    for (auto& c : slashed)
        if (c == L'\\')
            c = L'/';
    return wideToUtf8(slashed);
}

std::string toNativePath(std::wstring_view path) {
    std::string native = toSlashedPath(path);
    if (native.empty() || exists(native))
        return native;

    const bool absolute = native.front() == '/';
    const bool trailing = native.back() == '/';
    std::string resolved = absolute ? "/" : "";
    bool searching = true;
    const auto parts = splitParts(native);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string name = part;
        // "." and ".." are never looked up. For example, "Data\Maps\a.TXT" with "data/maps/A.txt"
        // on disk grows to "data/", then "data/maps/", then "data/maps/A.txt".
        if (searching && part != "." && part != ".." && !exists(resolved + part)) {
            if (auto found = findNoCase(resolved, part))
                name = *found;
            else
                searching = false; // nothing below a missing folder exists
        }
        resolved += name;
        if (i + 1 < parts.size() || trailing)
            resolved += '/';
    }
    return resolved;
}

std::wstring fromNativePath(std::string_view path) { return utf8ToWide(path); }

std::size_t findLastSeparator(std::wstring_view path) { return path.find_last_of(L"\\/"); }

std::wstring folderPart(std::wstring_view path) {
    const auto sep = findLastSeparator(path);
    return sep == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, sep + 1));
}

std::wstring fileNamePart(std::wstring_view path) {
    const auto sep = findLastSeparator(path);
    return std::wstring(sep == std::wstring_view::npos ? path : path.substr(sep + 1));
}

std::wstring extensionPart(std::wstring_view path) {
    const std::wstring name = fileNamePart(path);
    // Only the name is searched, so a dot in a folder never counts: "a.tar.gz" gives "gz" and
    // ".profile" gives "profile".
    const auto dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

std::wstring joinPath(std::wstring_view folder, std::wstring_view name) {
    std::wstring out(folder);
    if (!out.empty() && !isPathSeparator(out.back()))
        out += L'/';
    out += name;
    return out;
}

std::string findExistingNativePath(std::wstring_view path) {
    std::string native = toNativePath(path);
    // toNativePath keeps missing parts as written, so existence is checked again here to turn a
    // partial match into an empty result.
    return !native.empty() && exists(native) ? native : std::string();
}

} // namespace platform
