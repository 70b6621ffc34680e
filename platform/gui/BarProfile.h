#pragma once
// Where the framework keeps the application's profile in the registry
// (HKEY_CURRENT_USER\Software\<registry key>\<application>), and one section
// of it as the control bars' saved state reads and writes it.

#include "WinTypes.h"

#include <string>
#include <vector>

namespace platform {

// The profile's key under HKEY_CURRENT_USER; the application sets it when
// it chooses its registry key.
void setProfileKey(const std::wstring& key);
const std::wstring& profileKey();

class BarProfileSection {
public:
    // Opens <profile key>\<name>; with create it is made when missing.
    BarProfileSection(const std::wstring& name, bool create);
    ~BarProfileSection();
    BarProfileSection(const BarProfileSection&) = delete;
    BarProfileSection& operator=(const BarProfileSection&) = delete;

    bool exists() const { return m_key != nullptr; }
    // Deletes the section, so that no entry of an earlier layout survives.
    static void remove(const std::wstring& name);
    int readInt(const wchar_t* name, int fallback) const;
    void writeInt(const wchar_t* name, int value);
    // A list of ids, stored as binary DWORDs; false when missing or damaged.
    bool readIds(const wchar_t* name, std::vector<DWORD>& ids) const;
    void writeIds(const wchar_t* name, const std::vector<DWORD>& ids);

private:
    HKEY m_key = nullptr;
};

} // namespace platform
