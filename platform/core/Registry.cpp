/*
 * Implements the registry calls over one in-memory tree of RegistryKey nodes that is read from a
 * file on first use and rewritten after each change. Each exported Reg* function forwards to a
 * single Store. The Store takes its mutex, turns the HKEY into a Handle (key node plus access
 * mask) through resolve, and then works on the tree. HKEY_CURRENT_USER maps to the loaded tree,
 * while HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT share an empty root that writable() refuses.
 * Other handles are counters issued by addHandle and kept in a map, and changes end with save,
 * which formats the whole tree and replaces the file.
 */
#include "Registry.h"

#include "AtomicFile.h"
#include "CaseFold.h"
#include "RegistryFile.h"
#include "RegistryKey.h"
#include "RegistryTesting.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

// Name of the subkey that load adds to the current-user root and that deleteKey refuses to remove
// from it.
constexpr wchar_t kSoftware[] = L"Software";

// The first handle value; far above the predefined keys' low bits and never
// reused, so a stale handle is always recognised.
constexpr std::uintptr_t kFirstHandle = 0x10000;

// Missing means there is no file or no folder on its path. Damaged covers every other open failure
// and a non-regular or oversized file, and it makes load move the file aside.
enum class ReadResult { Missing, Read, Damaged };

// Result of readWholeFile: bytes is meaningful only for Read, and reason is set only for Damaged.
struct FileContents {
    ReadResult result = ReadResult::Missing;
    std::string bytes;
    std::string reason;
};

// Reads the file in one pass, with a buffer sized by fstat. ENOENT and ENOTDIR count as Missing,
// so a first run starts empty with no warning. A read that fails or ends early keeps what was read
// and still reports Read, which leaves a short file for the parser to reject.
FileContents readWholeFile(const fs::path& file) {
    FileContents contents;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            contents.result = ReadResult::Damaged;
            contents.reason = std::strerror(errno);
        }
        return contents;
    }
    // Only a regular file of at most kMaxRegistryFileSize bytes is read; a folder or device at the
    // path, or a larger file, is Damaged.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > kMaxRegistryFileSize) {
        contents.result = ReadResult::Damaged;
        contents.reason = "not a readable file of sane size";
        ::close(fd);
        return contents;
    }
    contents.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < contents.bytes.size()) {
        const ssize_t n = ::read(fd, contents.bytes.data() + done, contents.bytes.size() - done);
        // An interrupted read is retried rather than taken as the end of the data.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Shrinks the buffer to the bytes actually read, for the case where the file got shorter
    // between fstat and read.
    contents.bytes.resize(done);
    contents.result = ReadResult::Read;
    return contents;
}

// Splits a backslash-separated path into key names; null or an empty string gives an empty list,
// which means the key itself. Example: L"A\\B\\" gives {A, B}, while L"\\A" and L"A\\\\B" give
// nullopt because of an empty name.
std::optional<std::vector<std::wstring>> splitKeyPath(LPCWSTR subKey) {
    std::vector<std::wstring> names;
    if (!subKey)
        return names;
    std::wstring_view path(subKey);
    // A single trailing separator is tolerated; a leading or doubled one is not.
    if (!path.empty() && path.back() == L'\\')
        path.remove_suffix(1);
    while (!path.empty()) {
        const std::size_t sep = path.find(L'\\');
        const auto name = path.substr(0, sep);
        if (name.empty())
            return std::nullopt;
        names.emplace_back(name);
        if (sep == std::wstring_view::npos)
            break;
        path.remove_prefix(sep + 1);
    }
    return names;
}

// What an issued HKEY stands for. The shared_ptr keeps the node alive after it leaves the tree,
// and access is the mask that the value calls check.
struct Handle {
    std::shared_ptr<RegistryKey> key;
    REGSAM access = 0;
};

// Owns both trees and the handle table. Each public method that reads or changes them holds
// m_mutex across resolve, so lazy loading, saving and handle lookup all run under the lock.
class Store {
public:
    LSTATUS open(HKEY parent, LPCWSTR subKey, REGSAM access, PHKEY result);
    LSTATUS create(HKEY parent, LPCWSTR subKey, REGSAM access, PHKEY result, LPDWORD disposition);
    LSTATUS setValue(HKEY key, LPCWSTR name, DWORD type, const BYTE* data, DWORD size);
    LSTATUS queryValue(HKEY key, LPCWSTR name, LPDWORD type, LPBYTE data, LPDWORD size);
    LSTATUS deleteValue(HKEY key, LPCWSTR name);
    LSTATUS deleteKey(HKEY key, LPCWSTR subKey);
    LSTATUS close(HKEY key);
    void forget();

private:
    void ensureLoaded();
    void load();
    void save();
    LSTATUS resolve(HKEY key, Handle& handle);
    // Only the shared empty root is refused. No handle below it can be issued, because open finds
    // nothing there and create refuses it.
    bool writable(const Handle& handle) const { return handle.key.get() != m_readOnlyRoot.get(); }
    HKEY addHandle(std::shared_ptr<RegistryKey> key, REGSAM access);

    std::mutex m_mutex;
    bool m_loaded = false;
    fs::path m_file;
    std::shared_ptr<RegistryKey> m_currentUser;
    std::shared_ptr<RegistryKey> m_readOnlyRoot;
    std::unordered_map<std::uintptr_t, Handle> m_handles;
    // Only ever incremented, and forget leaves it alone, so handles issued before a reload stay
    // invalid afterwards.
    std::uintptr_t m_nextHandle = kFirstHandle;
    // Set after a failed save and cleared by the next successful one.
    bool m_saveFailed = false;
};

// Never destroyed, so that settings can still be saved from static
// destructors at exit.
Store& store() {
    static Store* const instance = new Store;
    return *instance;
}

void Store::ensureLoaded() {
    if (!m_loaded)
        load();
}

// Sets m_loaded first, so an unreadable file is not retried on every call. The current-user root
// is replaced only when parsing succeeds, and a failed parse always leaves a reason. Once the
// damaged file is renamed, the next save writes a fresh file at the original path.
void Store::load() {
    m_loaded = true;
    m_file = registryFilePath();
    m_readOnlyRoot = std::make_shared<RegistryKey>(std::wstring(), nullptr);
    m_currentUser = std::make_shared<RegistryKey>(std::wstring(), nullptr);
    const FileContents contents = readWholeFile(m_file);
    std::string reason = contents.reason;
    if (contents.result == ReadResult::Read) {
        if (auto root = parseRegistryFile(contents.bytes, reason))
            m_currentUser = std::move(root);
    }
    if (contents.result == ReadResult::Damaged || (contents.result == ReadResult::Read && !reason.empty())) {
        fs::path aside = m_file;
        aside += ".damaged";
        std::error_code ec;
        fs::rename(m_file, aside, ec);
        std::fprintf(stderr, "dravo: the settings file %s is damaged (%s); %s, starting with defaults\n",
                     m_file.c_str(), reason.c_str(),
                     ec ? "it could not be moved aside" : ("moved it to " + aside.string()).c_str());
    }
    // Makes sure Software exists whether the tree came from the file or not, using the same subkey
    // call that create uses to add missing keys.
    m_currentUser->subkey(kSoftware);
}

// Rewrites the whole tree each time, creating the folder first; replaceFileContents returns 0 or
// an errno value. On failure the change stays in memory, and the calling method still returns
// ERROR_SUCCESS.
void Store::save() {
    std::error_code ec;
    fs::create_directories(m_file.parent_path(), ec);
    const int error = replaceFileContents(m_file.string(), formatRegistryFile(*m_currentUser),
                                          AtomicFile::Access::Private);
    if (error == 0) {
        m_saveFailed = false;
        return;
    }
    // One warning per run of failures, not one per setting.
    if (!m_saveFailed)
        std::fprintf(stderr, "dravo: cannot save the settings to %s: %s\n", m_file.c_str(), std::strerror(error));
    m_saveFailed = true;
}

// Loads the store on first use, so any call may trigger the file read. A handle whose key was
// deleted still resolves to its node but yields ERROR_KEY_DELETED, while a closed one is gone from
// the map.
LSTATUS Store::resolve(HKEY key, Handle& handle) {
    ensureLoaded();
    if (key == HKEY_CURRENT_USER) {
        handle = {m_currentUser, KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT) {
        handle = {m_readOnlyRoot, KEY_READ};
        return ERROR_SUCCESS;
    }
    const auto it = m_handles.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == m_handles.end())
        return ERROR_INVALID_HANDLE;
    handle = it->second;
    return handle.key->deleted() ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

// Consecutive integers from kFirstHandle are cast to HKEY; since the counter never goes back, no
// value is issued twice within a process.
HKEY Store::addHandle(std::shared_ptr<RegistryKey> key, REGSAM access) {
    const std::uintptr_t id = m_nextHandle++;
    m_handles.emplace(id, Handle{std::move(key), access});
    return reinterpret_cast<HKEY>(id);
}

// A null subKey or an empty path opens the parent again as a new handle. The requested access is
// stored as given and is not limited by the parent handle's access. On the read-only root, write
// access is refused before lookup, and any read of a name gives ERROR_FILE_NOT_FOUND.
LSTATUS Store::open(HKEY parent, LPCWSTR subKey, REGSAM access, PHKEY result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard lock(m_mutex);
    Handle handle;
    if (const LSTATUS status = resolve(parent, handle); status != ERROR_SUCCESS)
        return status;
    const auto names = splitKeyPath(subKey);
    if (!names)
        return ERROR_BAD_PATHNAME;
    if (!writable(handle) && (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)))
        return ERROR_ACCESS_DENIED;
    auto key = handle.key;
    for (const auto& name : *names) {
        key = key->findSubkey(name);
        if (!key)
            return ERROR_FILE_NOT_FOUND;
    }
    *result = addHandle(std::move(key), access);
    return ERROR_SUCCESS;
}

// Walks as far as keys exist, then adds the rest and saves once. Example: with only A present,
// L"A\\B\\C" stops at existing = 1 and adds B and C under A. Adding needs KEY_CREATE_SUB_KEY on
// the parent handle, but opening an existing key does not.
LSTATUS Store::create(HKEY parent, LPCWSTR subKey, REGSAM access, PHKEY result, LPDWORD disposition) {
    // Unlike open, a null subKey is rejected. An empty string reopens the parent with
    // REG_OPENED_EXISTING_KEY and no save.
    if (!result || !subKey)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard lock(m_mutex);
    Handle handle;
    if (const LSTATUS status = resolve(parent, handle); status != ERROR_SUCCESS)
        return status;
    const auto names = splitKeyPath(subKey);
    if (!names)
        return ERROR_BAD_PATHNAME;
    if (!writable(handle))
        return ERROR_ACCESS_DENIED;
    auto key = handle.key;
    std::size_t existing = 0;
    for (; existing < names->size(); ++existing) {
        auto next = key->findSubkey((*names)[existing]);
        if (!next)
            break;
        key = std::move(next);
    }
    const bool created = existing < names->size();
    if (created && !(handle.access & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    for (std::size_t i = existing; i < names->size(); ++i)
        key = key->subkey((*names)[i]);
    if (created)
        save();
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = addHandle(std::move(key), access);
    return ERROR_SUCCESS;
}

// Text types keep size / 2 wchar_t characters copied from data, so both 6 and 7 bytes keep three
// characters; other types keep the bytes as given. A null name means the empty name, and each call
// saves even when nothing changed.
LSTATUS Store::setValue(HKEY key, LPCWSTR name, DWORD type, const BYTE* data, DWORD size) {
    if (!data && size != 0)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    Handle handle;
    if (const LSTATUS status = resolve(key, handle); status != ERROR_SUCCESS)
        return status;
    if (!writable(handle) || !(handle.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    RegistryValue value;
    value.name = name ? name : L"";
    value.type = type;
    if (isRegistryTextType(type)) {
        value.text.resize(size / 2);
        if (!value.text.empty())
            std::memcpy(value.text.data(), data, value.text.size() * sizeof(wchar_t));
    } else if (size != 0) {
        value.bytes.assign(data, data + size);
    }
    handle.key->setValue(std::move(value));
    save();
    return ERROR_SUCCESS;
}

// needed is the byte count actually copied (characters × sizeof(wchar_t) for text), while *size
// always receives reportedSize. Because the buffer check uses needed, the copy never exceeds *size
// bytes. Example with 4-byte wchar_t: three characters need 12 bytes, so *size = 8 gives
// ERROR_MORE_DATA.
LSTATUS Store::queryValue(HKEY key, LPCWSTR name, LPDWORD type, LPBYTE data, LPDWORD size) {
    // Data without a size is refused, while a size without data is a size query.
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    Handle handle;
    if (const LSTATUS status = resolve(key, handle); status != ERROR_SUCCESS)
        return status;
    if (!(handle.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    const RegistryValue* value = handle.key->findValue(name ? name : L"");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    const bool text = isRegistryTextType(value->type);
    const std::uint64_t needed = text ? std::uint64_t{value->text.size()} * sizeof(wchar_t) : value->bytes.size();
    const auto reported = static_cast<DWORD>(value->reportedSize());
    if (!data) {
        if (size)
            *size = reported;
        return ERROR_SUCCESS;
    }
    if (needed > *size) {
        *size = reported;
        return ERROR_MORE_DATA;
    }
    if (needed != 0)
        std::memcpy(data, text ? static_cast<const void*>(value->text.data()) : value->bytes.data(),
                    static_cast<std::size_t>(needed));
    *size = reported;
    return ERROR_SUCCESS;
}

// A null name removes the empty-named value. A missing value returns ERROR_FILE_NOT_FOUND and
// skips the save.
LSTATUS Store::deleteValue(HKEY key, LPCWSTR name) {
    std::lock_guard lock(m_mutex);
    Handle handle;
    if (const LSTATUS status = resolve(key, handle); status != ERROR_SUCCESS)
        return status;
    if (!writable(handle) || !(handle.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    if (!handle.key->removeValue(name ? name : L""))
        return ERROR_FILE_NOT_FOUND;
    save();
    return ERROR_SUCCESS;
}

// Needs at least one name, because a null or empty path would name the handle's own key. It walks
// to the parent of the last name and removes the target from there. Only writable() is checked,
// not the handle's access mask.
LSTATUS Store::deleteKey(HKEY key, LPCWSTR subKey) {
    std::lock_guard lock(m_mutex);
    Handle handle;
    if (const LSTATUS status = resolve(key, handle); status != ERROR_SUCCESS)
        return status;
    const auto names = subKey ? splitKeyPath(subKey) : std::nullopt;
    if (!names || names->empty())
        return ERROR_INVALID_PARAMETER;
    if (!writable(handle))
        return ERROR_ACCESS_DENIED;
    auto parent = handle.key;
    for (std::size_t i = 0; i + 1 < names->size(); ++i) {
        parent = parent->findSubkey((*names)[i]);
        if (!parent)
            return ERROR_FILE_NOT_FOUND;
    }
    const auto target = parent->findSubkey(names->back());
    if (!target)
        return ERROR_FILE_NOT_FOUND;
    // "Software" belongs to the system, and a key with subkeys must be emptied first.
    const bool software = parent == m_currentUser && equalsIgnoreCase(target->name(), kSoftware);
    if (software || !parent->removeSubkey(target->name()))
        return ERROR_ACCESS_DENIED;
    save();
    return ERROR_SUCCESS;
}

// Predefined keys are not in m_handles; closing them succeeds without the lock. Erasing drops only
// the map's reference, so the node may live on in the tree or in other handles.
LSTATUS Store::close(HKEY key) {
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    std::lock_guard lock(m_mutex);
    return m_handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Drops everything without saving, and the next call reloads through ensureLoaded.
void Store::forget() {
    std::lock_guard lock(m_mutex);
    m_handles.clear();
    m_currentUser.reset();
    m_readOnlyRoot.reset();
    m_loaded = false;
    m_saveFailed = false;
}

} // namespace

// A variable counts only when it is set and non-empty. With no HOME, the path is relative to the
// current directory.
fs::path registryFilePath() {
    if (const char* dir = std::getenv("DRAVO_CONFIG_DIR"); dir && *dir)
        return fs::path(dir) / "registry";
    if (const char* dir = std::getenv("XDG_CONFIG_HOME"); dir && *dir)
        return fs::path(dir) / "dravo" / "registry";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".config" / "dravo" / "registry";
}

void reloadRegistryForTesting() { store().forget(); }

} // namespace platform

// The options argument is ignored.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
    return platform::store().open(key, subKey, access, result);
}

// The reserved, class, options and security arguments are ignored.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
                        PHKEY result, LPDWORD disposition) {
    return platform::store().create(key, subKey, access, result, disposition);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    return platform::store().setValue(key, valueName, type, data, dataSize);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize) {
    // Checked before the store is touched, so this error never triggers loading.
    if (reserved)
        return ERROR_INVALID_PARAMETER;
    return platform::store().queryValue(key, valueName, type, data, dataSize);
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) { return platform::store().deleteValue(key, valueName); }

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return platform::store().deleteKey(key, subKey); }

LSTATUS RegCloseKey(HKEY key) { return platform::store().close(key); }
