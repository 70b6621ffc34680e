/*
 * Keeps the string and blob tables in two process-wide maps, filled by the register functions and
 * read by the lookups. Entries point at data that the caller keeps alive, and a repeated key
 * overwrites the earlier entry.
 */
#include "Resources.h"

#include <map>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

// Function-local so that it can be filled from static constructors.
std::unordered_map<UINT, const wchar_t*>& stringTable() {
    static std::unordered_map<UINT, const wchar_t*> table;
    return table;
}

// Keyed by the (type, id) pair, so one id can name a different blob under each type.
std::map<std::pair<UINT, UINT>, std::span<const std::byte>>& blobTable() {
    static std::map<std::pair<UINT, UINT>, std::span<const std::byte>> table;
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
    // The text is copied into the result, so callers can hold it across later registrations.
    return std::wstring(it->second);
}

void registerResourceBlob(UINT type, UINT id, std::span<const std::byte> bytes) {
    blobTable()[{type, id}] = bytes;
}

std::optional<std::span<const std::byte>> findResourceBlob(UINT type, UINT id) {
    const auto& table = blobTable();
    const auto it = table.find({type, id});
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

} // namespace platform
