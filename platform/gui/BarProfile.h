#pragma once
// One section of the application's profile as the control bars' saved
// state reads and writes it: under the application's profile key, or,
// without an application object, under HKEY_CURRENT_USER\Software\Dravo.

#include "WinTypes.h"

#include <string>
#include <vector>

namespace platform {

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
