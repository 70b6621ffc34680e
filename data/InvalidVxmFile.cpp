/*
 * Builds the invalid-file message once, in UTF-8, and keeps it so what() can return its pointer.
 */
#include "InvalidVxmFile.h"

#include "StringConversion.h"

#include <utility>

InvalidVxmFile::InvalidVxmFile(std::wstring name)
    : fileName(std::move(name)), text(wstringToUtf8(
          L"The file '" + fileName + L"' is not a valid VXM file."))
{
}

InvalidVxmFile::~InvalidVxmFile() = default;

const char* InvalidVxmFile::what() const noexcept { return text.c_str(); }
