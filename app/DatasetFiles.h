#pragma once
// Finding the files of a dataset on disk.

#include <string>
#include <vector>

// Full paths (folder part of the pattern + name on disk) of the files that
// match the wildcard pattern, folders left out, in the search's order.
std::vector<std::wstring> findDatasetFiles(const std::wstring& pattern);

struct FileSlot;

// The slot of a slice file: its lower-case name and its status.
FileSlot fileSlotOf(const std::wstring& path);
