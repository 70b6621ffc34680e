#pragma once
// Turning the file named on the command line into a path that can be opened.

#include <string>

// The path itself when a file or folder of that name exists (in any case of
// its name). Otherwise the path is taken as a search pattern ("*" and "?"),
// and the result is the first match (in name order) in the pattern's
// folder, or empty when nothing matches. An empty path gives an empty result.
std::wstring resolveFilePath(const std::wstring& path);
