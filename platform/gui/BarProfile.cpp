/*
 * Wraps one registry key under HKEY_CURRENT_USER for the control bars' saved state: the
 * constructor opens or creates it, the destructor closes it, and the read and write methods act on
 * it. When the key could not be opened, every read returns its fallback or false and every write
 * does nothing. Callers can therefore go on without checking exists() first.
 */
#include "BarProfile.h"

#include "CWinApp.h"
#include "Registry.h"
#include "Win32.h"

#include <limits>

namespace platform {
namespace {

// With an application object the path is the application's profile key path for the name; without
// one it is a fixed path under Software.
std::wstring sectionPath(const std::wstring& name) {
    if (const CWinApp* app = AfxGetApp())
        return app->profileKeyPath(name.c_str());
    return L"Software\\Dravo\\" + name;
}

} // namespace

BarProfileSection::BarProfileSection(const std::wstring& name, bool create) {
    const std::wstring path = sectionPath(name);
    HKEY key = nullptr;
    // Creating asks for full access, but opening asks only for read access, so a section opened
    // without create serves only for reading.
    const LSTATUS status =
        create ? ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
               : ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    if (status == ERROR_SUCCESS)
        m_key = key;
}

BarProfileSection::~BarProfileSection() {
    if (m_key)
        ::RegCloseKey(m_key);
}

// Errors are ignored, and RegDeleteKeyW removes only a key that has no subkeys.
void BarProfileSection::remove(const std::wstring& name) {
    ::RegDeleteKeyW(HKEY_CURRENT_USER, sectionPath(name).c_str());
}

int BarProfileSection::readInt(const wchar_t* name, int fallback) const {
    if (!m_key)
        return fallback;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    // A value of another type or size gives the fallback, so a damaged entry reads as if it were
    // missing.
    if (::RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return fallback;
    return static_cast<int>(value);
}

void BarProfileSection::writeInt(const wchar_t* name, int value) {
    if (!m_key)
        return;
    // A negative int is stored as its DWORD bit pattern, and readInt's cast gives the same int
    // back.
    const auto stored = static_cast<DWORD>(value);
    ::RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof(stored));
}

bool BarProfileSection::readIds(const wchar_t* name, std::vector<DWORD>& ids) const {
    ids.clear();
    if (!m_key)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    // The first query asks only for the size. A size that is not a whole number of DWORDs counts
    // as damaged.
    if (::RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY ||
        size % sizeof(DWORD) != 0)
        return false;
    ids.resize(size / sizeof(DWORD));
    // An empty binary value is a valid empty list.
    if (ids.empty())
        return true;
    // The second read fails or gives another size when the value changed between the two calls,
    // and then the list is cleared.
    if (::RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(ids.data()), &size) != ERROR_SUCCESS ||
        size != ids.size() * sizeof(DWORD)) {
        ids.clear();
        return false;
    }
    return true;
}

void BarProfileSection::writeIds(const wchar_t* name, const std::vector<DWORD>& ids) {
    // A list whose byte size would not fit in a DWORD is not written.
    if (!m_key || ids.size() > std::numeric_limits<DWORD>::max() / sizeof(DWORD))
        return;
    ::RegSetValueExW(m_key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(ids.data()),
                     static_cast<DWORD>(ids.size() * sizeof(DWORD)));
}

} // namespace platform
