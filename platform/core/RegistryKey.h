#pragma once
// The in-memory tree of the registry store: keys with their subkeys and
// typed values. Names keep the spelling they were first given and are found
// case-insensitively.

#include "WinRegistry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Text types hold wide text; every other type holds bytes.
bool isRegistryTextType(DWORD type);

struct RegistryValue {
    std::wstring name;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes; // the data of a byte type
    std::wstring text;       // the data of a text type, terminator included when the writer gave one

    // The size callers see: text counts two bytes per character, as UTF-16
    // would, so that sizes match the ones the program was written against.
    std::uint64_t reportedSize() const;
};

class RegistryKey {
public:
    RegistryKey(std::wstring name, RegistryKey* parent) : m_name(std::move(name)), m_parent(parent) {}

    const std::wstring& name() const { return m_name; }
    RegistryKey* parent() const { return m_parent; }

    std::shared_ptr<RegistryKey> findSubkey(std::wstring_view name) const;
    // Returns the existing subkey of that name, or adds one.
    std::shared_ptr<RegistryKey> subkey(std::wstring_view name);
    // Removes a subkey that has no subkeys of its own; it stays marked as
    // deleted for the handles that still refer to it.
    bool removeSubkey(std::wstring_view name);
    const std::vector<std::shared_ptr<RegistryKey>>& subkeys() const { return m_subkeys; }

    const RegistryValue* findValue(std::wstring_view name) const;
    // Replaces the data of a value of that name (keeping its spelling) or adds it.
    void setValue(RegistryValue value);
    bool removeValue(std::wstring_view name);
    const std::vector<RegistryValue>& values() const { return m_values; }

    bool deleted() const { return m_deleted; }
    // Marks this key and every key below it as deleted.
    void markDeleted();

private:
    std::wstring m_name;
    RegistryKey* m_parent;
    std::vector<std::shared_ptr<RegistryKey>> m_subkeys;
    std::vector<RegistryValue> m_values;
    bool m_deleted = false;
};

} // namespace platform
