#pragma once
// Case-insensitive comparison of names (registry keys and values, file
// names) that behaves the same on every machine, whatever the user's locale.
//
// towlower depends on the current C locale and in the "C" locale folds
// ASCII only. This fold is our own table: ASCII, Latin-1 Supplement, Latin
// Extended-A, the basic Greek and Cyrillic alphabets (with final sigma
// folded to sigma). Any other character compares exactly as it is, so two
// names that differ only in the case of, say, Armenian letters stay
// distinct. One character always maps to one, so lengths never change.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

wchar_t foldCase(wchar_t c);

bool equalsIgnoreCase(std::wstring_view a, std::wstring_view b);

// The folded form of a whole string, usable as a map key.
std::wstring foldCase(std::wstring_view text);

} // namespace platform
