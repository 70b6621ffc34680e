/*
 * Implements the Windows folder search calls over POSIX directories. FindFirstFileW splits the
 * pattern into a folder and a name and checks that the folder exists. A name with wildcards is
 * matched against every entry of a sorted folder listing; a name without them is looked up with
 * one stat. The first entry fills the caller's record, and the rest are queued in a FindObject
 * that is registered in the shared handle table. FindNextFileW then takes entries from that queue
 * one at a time. Matching folds both strings to one case, handles the special pattern forms in
 * matchWildcard, and hands the rest to a memoised recursive matcher.
 */
#include "FileFind.h"

#include "CaseFold.h"
#include "FileObject.h"
#include "Paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <deque>
#include <vector>

namespace platform {
namespace {

// Both strings are case-folded once, when the matcher is built. The memo holds one cell for each
// pair of positions, so pattern "a*" against "abc" uses 3 * 4 = 12 cells. Each object serves a
// single comparison.
class WildcardMatcher {
public:
    WildcardMatcher(std::wstring_view pattern, std::wstring_view name)
        : m_pattern(foldCase(pattern)), m_name(foldCase(name)),
          m_memo((m_pattern.size() + 1) * (m_name.size() + 1), kUnknown) {}

    // The comparison starts at the start of both the pattern and the name.
    bool matches() { return match(0, 0); }

private:
    // Cells hold -1 until they are computed, then 1 for a match and 0 for no match.
    static constexpr signed char kUnknown = -1;

    // Dynamic programming over (pattern position, name position), so that
    // patterns with many stars stay linear in the name's length per star.
    bool match(std::size_t p, std::size_t n) {
        // Each row is one pattern position and holds name size + 1 cells, because n may stand at
        // the end of the name.
        signed char& memo = m_memo[p * (m_name.size() + 1) + n];
        if (memo == kUnknown)
            memo = compute(p, n) ? 1 : 0;
        return memo == 1;
    }

    bool compute(std::size_t p, std::size_t n) {
        // An exhausted pattern matches only an exhausted name.
        if (p == m_pattern.size())
            return n == m_name.size();
        const bool atEnd = n == m_name.size();
        switch (m_pattern[p]) {
        case L'*':
            // A star either matches nothing, so the pattern moves on, or takes one more character
            // and stays on the star.
            return match(p + 1, n) || (!atEnd && match(p, n + 1));
        case L'?': {
            if (!atEnd && match(p + 1, n + 1))
                return true;
            if (!atEnd && m_name[n] != L'.')
                return false;
            // The scan starts at p, which is itself a '?', so at least one '?' is always skipped.
            std::size_t after = p;
            while (after < m_pattern.size() && m_pattern[after] == L'?')
                ++after;
            return match(after, n);
        }
        default:
            // Any other pattern character must equal the folded name character at the same
            // position.
            return !atEnd && m_pattern[p] == m_name[n] && match(p + 1, n + 1);
        }
    }

    std::wstring m_pattern;
    std::wstring m_name;
    std::vector<signed char> m_memo;
};

// Matches the pattern as written, without the special cases that matchWildcard adds.
bool plainMatch(std::wstring_view pattern, std::wstring_view name) {
    return WildcardMatcher(pattern, name).matches();
}

bool hasWildcards(std::wstring_view text) { return text.find_first_of(L"*?") != std::wstring_view::npos; }

// Converts POSIX seconds and nanoseconds to 100 ns ticks from 1601. A tv_sec of 0 becomes
// 11644473600 * 10000000 = 116444736000000000 ticks.
void toFileTime(const timespec& time, FILETIME& out) {
    // 100-nanosecond intervals since 1601-01-01.
    constexpr std::int64_t kEpochDifference = 11644473600LL;
    const std::uint64_t ticks =
        static_cast<std::uint64_t>(time.tv_sec + kEpochDifference) * 10000000ULL + time.tv_nsec / 100;
    out.dwLowDateTime = static_cast<DWORD>(ticks);
    out.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

struct FoundEntry {
    std::wstring name;
    struct stat status;
};

// Clears the whole record first, so every field not set below reads as zero. Folders report a size
// of 0, and ftCreationTime is taken from st_ctim.
void fill(const FoundEntry& entry, WIN32_FIND_DATAW& data) {
    data = WIN32_FIND_DATAW{};
    const auto& st = entry.status;
    data.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    const auto size = static_cast<std::uint64_t>(S_ISDIR(st.st_mode) ? 0 : st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
    toFileTime(st.st_mtim, data.ftLastWriteTime);
    toFileTime(st.st_atim, data.ftLastAccessTime);
    toFileTime(st.st_ctim, data.ftCreationTime);
    // At most MAX_PATH - 1 characters are copied, so the terminating zero always fits.
    const std::size_t length = std::min<std::size_t>(entry.name.size(), MAX_PATH - 1);
    std::wmemcpy(data.cFileName, entry.name.data(), length);
    data.cFileName[length] = L'\0';
}

// Holds the entries not yet handed out; FindFirstFileW has already given out the first one.
class FindObject : public KernelObject {
public:
    explicit FindObject(std::deque<FoundEntry> rest) : m_rest(std::move(rest)) {}

    // Returns false once the queue is empty, which FindNextFileW turns into ERROR_NO_MORE_FILES.
    bool next(WIN32_FIND_DATAW& data) {
        if (m_rest.empty())
            return false;
        fill(m_rest.front(), data);
        m_rest.pop_front();
        return true;
    }

private:
    std::deque<FoundEntry> m_rest;
};

// An empty folder means the current directory. A folder that cannot be opened yields an empty
// list, which the caller reports as ERROR_FILE_NOT_FOUND.
std::deque<FoundEntry> listMatches(const std::string& folder, std::wstring_view pattern) {
    std::deque<FoundEntry> found;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return found;
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string native = entry->d_name;
        if (native == "." || native == "..")
            continue;
        FoundEntry item{fromNativePath(native), {}};
        // The name is matched before stat, so stat runs only for entries that match. An entry that
        // disappears between readdir and stat is dropped.
        if (!matchWildcard(pattern, item.name) || ::stat((prefix + native).c_str(), &item.status) != 0)
            continue;
        found.push_back(std::move(item));
    }
    ::closedir(dir);
    // Entries are sorted by folded name. Ties are broken by the raw name, so "A.txt" comes before
    // "a.txt" ('A' < 'a').
    std::sort(found.begin(), found.end(), [](const FoundEntry& a, const FoundEntry& b) {
        const auto fa = foldCase(a.name), fb = foldCase(b.name);
        return fa != fb ? fa < fb : a.name < b.name;
    });
    return found;
}

} // namespace

// "*" and "*.*" match every name, including names without a dot. "name." matches "name" only when
// the name has no dot, so "*." finds names without an extension. For "name.*", the ".*" is dropped
// so that the bare "name" matches too.
bool matchWildcard(std::wstring_view pattern, std::wstring_view name) {
    if (pattern == L"*" || pattern == L"*.*")
        return true;
    if (plainMatch(pattern, name))
        return true;
    const bool nameHasDot = name.find(L'.') != std::wstring_view::npos;
    if (pattern.ends_with(L'.') && !nameHasDot)
        return plainMatch(pattern.substr(0, pattern.size() - 1), name);
    if (pattern.ends_with(L".*"))
        return plainMatch(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

} // namespace platform

// Trailing separators are trimmed, but one character is always kept: "folder/" becomes "folder"
// and "/" stays "/".
HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
    using namespace platform;
    if (!fileName || !findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::wstring_view pattern(fileName);
    while (pattern.size() > 1 && isPathSeparator(pattern.back()))
        pattern.remove_suffix(1);
    const std::wstring folder = folderPart(pattern);
    const std::wstring name = fileNamePart(pattern);
    // An empty name part finds nothing.
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    std::string nativeFolder = toNativePath(folder);
    while (nativeFolder.size() > 1 && nativeFolder.back() == '/')
        nativeFolder.pop_back();
    struct stat folderStatus {};
    // An empty native folder stands for the current directory and is not checked. Any other folder
    // must exist and be a directory, or the call fails with ERROR_PATH_NOT_FOUND.
    if (!nativeFolder.empty() && (::stat(nativeFolder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode))) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    std::deque<FoundEntry> found;
    if (hasWildcards(name)) {
        found = listMatches(nativeFolder, name);
    } else {
        // Without wildcards, the exact path is statted. The reported name is taken from the native
        // path converted back.
        const std::string native = toNativePath(pattern);
        FoundEntry item{fileNamePart(fromNativePath(native)), {}};
        if (::stat(native.c_str(), &item.status) == 0)
            found.push_back(std::move(item));
    }
    if (found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The first match is handed out here, and only the rest go to the search handle.
    fill(found.front(), *findData);
    found.pop_front();
    SetLastError(ERROR_SUCCESS);
    return registerHandle(std::make_shared<FindObject>(std::move(found)));
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData) {
    // When the handle is not a search handle, FALSE is returned without setting an error here.
    const auto object = platform::lookupHandleAs<platform::FindObject>(find);
    if (!object)
        return FALSE;
    if (!findData)
        return platform::failWith(ERROR_INVALID_PARAMETER);
    if (!object->next(*findData))
        return platform::failWith(ERROR_NO_MORE_FILES);
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    // The kind is checked first, so FindClose never closes a handle of another kind.
    if (!platform::lookupHandleAs<platform::FindObject>(find))
        return FALSE;
    return CloseHandle(find);
}
