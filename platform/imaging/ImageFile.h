#pragma once
// Reading an image file whole and replacing one safely. Paths are found on
// disk as the program spells them, in any case and with either separator.

#include "GdiplusTypes.h"

#include <string>
#include <vector>

namespace platform::imaging {

// Files larger than this are not taken for images.
constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{1} << 31;

Gdiplus::Status readImageFile(const std::wstring& path, std::vector<BYTE>& out);

// Writes to a temporary file beside the target and renames it over the
// target only when every byte is written; on failure the target is as it was.
Gdiplus::Status replaceFile(const std::wstring& path, const std::vector<BYTE>& bytes);

} // namespace platform::imaging
