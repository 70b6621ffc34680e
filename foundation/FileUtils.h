#pragma once
// Splitting paths into folder and name, and clearing a numbered series of
// files (old movie frames). Both '\' and '/' separate path parts.

#include <string>

std::wstring getFileNamePart(std::wstring path);
std::wstring getFolderPart(std::wstring path);

// Deletes folder\base + `digits` × '?' + "." + extension as the wildcard
// search matches it; files that cannot be deleted are left alone.
void deleteNumberedFiles(std::wstring folder, std::wstring base, std::wstring extension, int digits);
