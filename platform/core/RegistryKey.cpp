/*
 * Implements the key tree with a linear search of one key's subkeys or values for each lookup,
 * comparing names case-insensitively. Subkeys are held by shared pointers so that handles can keep
 * a removed key alive. Each child holds a plain pointer to its parent, and markDeleted clears it.
 */
#include "RegistryKey.h"

#include "CaseFold.h"

#include <algorithm>

namespace platform {

bool isRegistryTextType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

std::uint64_t RegistryValue::reportedSize() const {
    // Text counts two bytes per stored character, terminator included: L"ab" with its terminator
    // has size 3 and reports 6. Byte types report their byte count.
    return isRegistryTextType(type) ? std::uint64_t{text.size()} * 2 : bytes.size();
}

std::shared_ptr<RegistryKey> RegistryKey::findSubkey(std::wstring_view name) const {
    const auto it = std::find_if(m_subkeys.begin(), m_subkeys.end(),
                                 [&](const auto& k) { return equalsIgnoreCase(k->name(), name); });
    return it == m_subkeys.end() ? nullptr : *it;
}

std::shared_ptr<RegistryKey> RegistryKey::subkey(std::wstring_view name) {
    if (auto existing = findSubkey(name))
        return existing;
    // The new child gets a plain pointer back to this key, and its name keeps the caller's
    // spelling.
    m_subkeys.push_back(std::make_shared<RegistryKey>(std::wstring(name), this));
    return m_subkeys.back();
}

bool RegistryKey::removeSubkey(std::wstring_view name) {
    const auto it = std::find_if(m_subkeys.begin(), m_subkeys.end(),
                                 [&](const auto& k) { return equalsIgnoreCase(k->name(), name); });
    // A key that still has subkeys is refused, so a tree is removed bottom-up; an unknown name
    // also gives false.
    if (it == m_subkeys.end() || !(*it)->m_subkeys.empty())
        return false;
    (*it)->markDeleted();
    m_subkeys.erase(it);
    return true;
}

const RegistryValue* RegistryKey::findValue(std::wstring_view name) const {
    const auto it = std::find_if(m_values.begin(), m_values.end(),
                                 [&](const auto& v) { return equalsIgnoreCase(v.name, name); });
    return it == m_values.end() ? nullptr : &*it;
}

void RegistryKey::setValue(RegistryValue value) {
    const auto it = std::find_if(m_values.begin(), m_values.end(),
                                 [&](const auto& v) { return equalsIgnoreCase(v.name, value.name); });
    if (it == m_values.end()) {
        m_values.push_back(std::move(value));
        return;
    }
    // The stored name moves into the replacement, so writing "WIDTH" over "Width" keeps "Width".
    value.name = std::move(it->name);
    *it = std::move(value);
}

bool RegistryKey::removeValue(std::wstring_view name) {
    const auto it = std::find_if(m_values.begin(), m_values.end(),
                                 [&](const auto& v) { return equalsIgnoreCase(v.name, name); });
    if (it == m_values.end())
        return false;
    m_values.erase(it);
    return true;
}

void RegistryKey::markDeleted() {
    m_deleted = true;
    m_parent = nullptr;
    for (const auto& k : m_subkeys)
        k->markDeleted();
}

} // namespace platform
