#pragma once
// Case-insensitive comparison of names, as the Windows file system and the
// registry compare them. Independent of the C locale: it folds ASCII, the
// Latin-1 and Latin Extended-A letters, Greek and Cyrillic, which covers
// the names the program meets.

#include <string>
#include <string_view>

namespace platform {

wchar_t foldCase(wchar_t c);
std::wstring foldCase(std::wstring_view text);
bool equalsNoCase(std::wstring_view a, std::wstring_view b);

} // namespace platform
