/*
 * Implements the registry store with small helpers. Each public call builds the key path with
 * OpenKey, which closes every handle when it goes out of scope. Writers go through
 * openApplicationKeyForWriting, which opens the user's software key and creates the keys below it.
 * Readers open the same chain without creating anything. Reads first query a value's type and byte
 * size, then fetch it whole as text or as bytes, converting between the two as UTF-16LE, so the
 * stored type never decides which form the caller receives.
 */
#include "RegistryStore.h"

#include "Registry.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kMaker[] = L"Veldran";
// Both masks select the 32-bit registry view, so 32- and 64-bit builds share one set of keys.
constexpr REGSAM kReadAccess = KEY_READ | KEY_WOW64_32KEY;
// The software key is opened with this mask as well, because creating the maker key below it needs
// KEY_CREATE_SUB_KEY.
constexpr REGSAM kWriteAccess = KEY_READ | KEY_WOW64_32KEY | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;

// Closes the key it holds when it goes out of scope.
class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey() {
        if (m_key)
            RegCloseKey(m_key);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    // Moving empties the source so that only one OpenKey closes the handle; this is what lets the
    // helpers return keys by value.
    OpenKey(OpenKey&& other) noexcept : m_key(other.m_key) { other.m_key = nullptr; }

    // Every helper calls this on a freshly constructed, empty key, so no open handle is
    // overwritten without being closed.
    HKEY* put() { return &m_key; }
    HKEY get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }

private:
    HKEY m_key = nullptr;
};

bool createKey(HKEY parent, LPCWSTR name, OpenKey& result) {
    return RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, kWriteAccess, nullptr,
                           result.put(), nullptr) == ERROR_SUCCESS;
}

bool openKey(HKEY parent, LPCWSTR name, REGSAM access, OpenKey& result) {
    return RegOpenKeyExW(parent, name, 0, access, result.put()) == ERROR_SUCCESS;
}

// "Software" is opened, never created; the maker and application keys are created.
OpenKey openApplicationKeyForWriting(LPCWSTR application) {
    // Each parent stays open until the function returns, so it outlives the creation of its child;
    // only app is moved out, and the others close here. A null application leaves app empty.
    OpenKey software, maker, app;
    if (application && openKey(HKEY_CURRENT_USER, L"Software", kWriteAccess, software) &&
        createKey(software.get(), kMaker, maker))
        createKey(maker.get(), application, app);
    return app;
}

OpenKey openSectionForWriting(LPCWSTR application, LPCWSTR section) {
    OpenKey key;
    // An empty application key, from a null application or from any failed step, leaves the
    // section key empty, and then every writer returns FALSE.
    if (const OpenKey app = openApplicationKeyForWriting(application))
        createKey(app.get(), section, key);
    return key;
}

OpenKey openSectionForReading(LPCWSTR application, LPCWSTR section) {
    // A null application or section, or any key that does not exist, leaves key empty, and readers
    // then fall back to their default.
    OpenKey software, maker, app, key;
    if (application && section && openKey(HKEY_CURRENT_USER, L"Software", kReadAccess, software) &&
        openKey(software.get(), kMaker, kReadAccess, maker) &&
        openKey(maker.get(), application, kReadAccess, app))
        openKey(app.get(), section, kReadAccess, key);
    return key;
}

BOOL deleteSection(LPCWSTR application, LPCWSTR section) {
    const OpenKey app = openApplicationKeyForWriting(application);
    // RegDeleteKeyW removes only a key that has no subkeys. The writers reject a null section
    // before they reach this call.
    return app && RegDeleteKeyW(app.get(), section) == ERROR_SUCCESS;
}

BOOL setValue(LPCWSTR application, LPCWSTR section, LPCWSTR name, DWORD type, const void* data,
              DWORD size) {
    const OpenKey key = openSectionForWriting(application, section);
    // The section key is created even when the write itself then fails.
    return key && RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

BOOL deleteValue(LPCWSTR application, LPCWSTR section, LPCWSTR name) {
    const OpenKey key = openSectionForWriting(application, section);
    return key && RegDeleteValueW(key.get(), name) == ERROR_SUCCESS;
}

struct ValueInfo {
    DWORD type = REG_NONE;
    DWORD size = 0; // as Windows reports it
};

// Passing no data buffer asks only for the type and size in bytes, which the readers then use to
// size their buffers.
std::optional<ValueInfo> queryValue(HKEY key, LPCWSTR name) {
    ValueInfo info;
    if (RegQueryValueExW(key, name, nullptr, &info.type, nullptr, &info.size) != ERROR_SUCCESS)
        return std::nullopt;
    return info;
}

bool isText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

std::optional<std::wstring> readText(HKEY key, LPCWSTR name, DWORD size) {
    // Allocates size / 2 UTF-16 units, so an odd byte count loses its last byte. If the value has
    // grown since the query, the read fails and the caller falls back.
    std::wstring text(size / 2, L'\0');
    DWORD capacity = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &capacity) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // capacity now holds the bytes actually read: 12 bytes give 6 characters.
    text.resize(capacity / 2);
    return text;
}

std::optional<std::vector<BYTE>> readBytes(HKEY key, LPCWSTR name, DWORD size) {
    // size is passed in as the capacity and comes back as the count read; the vector is then
    // trimmed to that count.
    std::vector<BYTE> bytes(size);
    if (RegQueryValueExW(key, name, nullptr, nullptr, bytes.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

// The value as the bytes Windows would hand out: a text as UTF-16LE units.
std::optional<std::vector<BYTE>> readValueBytes(HKEY key, LPCWSTR name, const ValueInfo& info) {
    if (!isText(info.type))
        return readBytes(key, name, info.size);
    const auto text = readText(key, name, info.size);
    if (!text)
        return std::nullopt;
    std::vector<BYTE> bytes;
    bytes.reserve(text->size() * 2);
    // Each unit is split low byte first, so L'A' (0x0041) becomes 41 00, the layout a REG_SZ has
    // in the registry.
    for (const wchar_t c : *text) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>((c >> 8) & 0xFF));
    }
    return bytes;
}

// The value as Windows would read it into a text buffer: bytes as UTF-16LE units.
std::optional<std::wstring> readValueText(HKEY key, LPCWSTR name, const ValueInfo& info) {
    if (isText(info.type))
        return readText(key, name, info.size);
    const auto bytes = readBytes(key, name, info.size);
    if (!bytes)
        return std::nullopt;
    // Each pair of bytes becomes one unit, low byte first, and an odd trailing byte is dropped: 5
    // bytes give 2 characters.
    std::wstring text(bytes->size() / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
    return text;
}

// Copies at most capacity - 1 characters of text into the cleared buffer.
UINT copyTerminated(std::wstring_view text, LPWSTR buffer, UINT capacity) {
    // A zero capacity copies nothing. Otherwise one slot is kept free, and the caller's earlier
    // clearing puts the terminator there.
    if (capacity == 0)
        return 0;
    const auto count = static_cast<UINT>(std::min<std::size_t>(text.size(), capacity - 1));
    std::copy_n(text.begin(), count, buffer);
    return count;
}

} // namespace

BOOL writeRegistryInt(LPCWSTR application, LPCWSTR section, LPCWSTR name, int value) {
    if (!section || !name)
        return FALSE;
    // The int's bit pattern is stored, so -1 is kept as 0xFFFFFFFF and reads back as -1.
    const auto stored = static_cast<DWORD>(value);
    return setValue(application, section, name, REG_DWORD, &stored, sizeof stored);
}

BOOL writeRegistryString(LPCWSTR application, LPCWSTR section, LPCWSTR name, LPCWSTR text) {
    if (!section)
        return FALSE;
    if (!name)
        return deleteSection(application, section);
    if (!text)
        return deleteValue(application, section, name);
    // Counts two bytes per character, terminator included: "abc" needs 8 bytes. A size beyond the
    // DWORD range is refused rather than truncated.
    const std::size_t bytes = (std::wcslen(text) + 1) * 2;
    if (bytes > 0xFFFFFFFFu)
        return FALSE;
    return setValue(application, section, name, REG_SZ, text, static_cast<DWORD>(bytes));
}

BOOL writeRegistryBinary(LPCWSTR application, LPCWSTR section, LPCWSTR name, LPCVOID data, UINT size) {
    if (!section)
        return FALSE;
    if (!name)
        return deleteSection(application, section);
    if (!data)
        return deleteValue(application, section, name);
    return setValue(application, section, name, REG_BINARY, data, size);
}

int readRegistryInt(LPCWSTR application, LPCWSTR section, LPCWSTR name, int defaultValue) {
    if (!name)
        return defaultValue;
    const OpenKey key = openSectionForReading(application, section);
    // A missing value, or one larger than four bytes, gives the default.
    const auto info = key ? queryValue(key.get(), name) : std::nullopt;
    if (!info || info->size > sizeof(DWORD))
        return defaultValue;
    const auto bytes = readValueBytes(key.get(), name, *info);
    if (!bytes)
        return defaultValue;
    DWORD value = 0;
    // A shorter value is zero-extended on the little-endian layout: a single byte 0xFF reads as
    // 255, and the text "A" (41 00 00 00) reads as 65.
    std::memcpy(&value, bytes->data(), std::min(bytes->size(), sizeof value));
    return static_cast<int>(value);
}

UINT readRegistryString(LPCWSTR application, LPCWSTR section, LPCWSTR name, LPCWSTR defaultText,
                        LPWSTR buffer, UINT capacity) {
    // The whole capacity is cleared, so every slot after the copied text holds a terminator.
    if (buffer)
        std::fill_n(buffer, capacity, L'\0');
    if (name) {
        const OpenKey key = openSectionForReading(application, section);
        const auto info = key ? queryValue(key.get(), name) : std::nullopt;
        // Without a buffer, the stored byte size is returned before the value is read.
        if (info && !buffer)
            return info->size;
        const auto text = info ? readValueText(key.get(), name, *info) : std::nullopt;
        // The stored text ends with its terminator, which is not copied.
        if (text)
            return copyTerminated(std::wstring_view(*text).substr(0, text->empty() ? 0 : text->size() - 1),
                                  buffer, capacity);
    }
    if (!defaultText)
        return 0;
    if (!buffer)
        return static_cast<UINT>((std::wcslen(defaultText) + 1) * 2);
    return copyTerminated(defaultText, buffer, capacity);
}

UINT readRegistryBinary(LPCWSTR application, LPCWSTR section, LPCWSTR name, LPVOID buffer, UINT capacity) {
    if (!name)
        return 0;
    const OpenKey key = openSectionForReading(application, section);
    const auto info = key ? queryValue(key.get(), name) : std::nullopt;
    if (!info)
        return 0;
    if (!buffer)
        return info->size;
    const auto bytes = readValueBytes(key.get(), name, *info);
    if (!bytes)
        return 0;
    // capacity caps the copy, and a longer value is cut off; only the returned count shows this.
    const auto count = static_cast<UINT>(std::min<std::size_t>(bytes->size(), capacity));
    // An empty value has no bytes to copy from.
    if (count > 0)
        std::memcpy(buffer, bytes->data(), count);
    return count;
}

BOOL registryValueExists(LPCWSTR application, LPCWSTR section, LPCWSTR name) {
    const OpenKey key = openSectionForReading(application, section);
    // A null application or section fails to open, so the value reads as absent.
    return key && queryValue(key.get(), name).has_value();
}
