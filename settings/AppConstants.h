#pragma once
// Application-wide text constants that the settings records already need.

namespace AppConstants {

// The key below the maker's under which every settings record keeps its
// registry section.
inline constexpr wchar_t applicationKey[] = L"Dravo";

} // namespace AppConstants
