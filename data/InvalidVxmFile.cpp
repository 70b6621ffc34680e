#include "InvalidVxmFile.h"

#include "CodePage.h"

#include <utility>

InvalidVxmFile::InvalidVxmFile(std::wstring name)
    : fileName(std::move(name)), text(platform::wideToUtf8(
          L"The file '" + fileName + L"' is not a valid VXM file."))
{
}

InvalidVxmFile::~InvalidVxmFile() = default;

const char* InvalidVxmFile::what() const noexcept { return text.c_str(); }
