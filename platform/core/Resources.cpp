#include "Resources.h"

#include <unordered_map>

namespace platform {
namespace {

// Function-local so that it can be filled from static constructors.
std::unordered_map<UINT, const wchar_t*>& stringTable() {
    static std::unordered_map<UINT, const wchar_t*> table;
    return table;
}

} // namespace

void registerResourceStrings(std::span<const ResourceString> strings) {
    auto& table = stringTable();
    for (const auto& s : strings)
        table[s.id] = s.text;
}

std::optional<std::wstring> loadResourceString(UINT id) {
    const auto& table = stringTable();
    const auto it = table.find(id);
    if (it == table.end())
        return std::nullopt;
    return std::wstring(it->second);
}

} // namespace platform
