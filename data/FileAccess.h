#pragma once
// Opening the data layer's files from the program's wide paths. Reading
// finds the file whatever the case of its name on disk; writing goes to a
// temporary file beside the target that replaces the target only once it is
// complete, so a failed or refused write leaves the old file as it was.

#include <fstream>
#include <functional>
#include <ios>
#include <ostream>
#include <string>

namespace dravo::data {

// Opens the file with the stream's exception mask in force, so a file that
// cannot be opened raises std::ios_base::failure when the mask asks for it.
void openForReading(std::ifstream& in, const std::wstring& path,
                    std::ios_base::openmode mode = std::ios_base::binary);

// Runs write on a fresh temporary file beside path and, when it returns 0,
// renames the file over path. Returns write's code, or 1 when finishing the
// file or the rename failed. A temporary file that cannot be created raises
// std::ios_base::failure.
int replaceFile(const std::wstring& path,
                const std::function<int(std::ostream&)>& write);

} // namespace dravo::data
