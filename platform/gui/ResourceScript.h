#pragma once
// The reader of the layer's text resources (menus, accelerator tables): a
// script of lines holding quoted strings, names, numbers and commas, with
// "//" comments. Strings know the escapes \t, \n, \\ and \" and a doubled
// quote. The text is UTF-8. The reader takes resources as untrusted input:
// a malformed script is reported, never read past its end.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct ScriptToken {
    enum class Kind { Word, String, Comma } kind;
    std::wstring text;
};

// One line's tokens (empty lines and comment lines are left out).
using ScriptLine = std::vector<ScriptToken>;

// Nothing for text that is not valid (an unterminated string, a stray
// character).
std::optional<std::vector<ScriptLine>> readResourceScript(std::span<const std::byte> bytes);

// A decimal or 0x hexadecimal number that fits in 32 bits.
std::optional<unsigned long> scriptNumber(const std::wstring& word);

} // namespace platform
