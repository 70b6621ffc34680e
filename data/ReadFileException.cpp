/*
 * Builds the message once, with the quoted file name converted to UTF-8, and what() returns that
 * text.
 */
#include "ReadFileException.h"

#include "StringConversion.h"

#include <utility>

ReadFileException::ReadFileException(std::wstring name)
    : fileName(std::move(name)), text(wstringToUtf8(
          L"The file '" + fileName + L"' could not be read."))
{
}

ReadFileException::~ReadFileException() = default;

const char* ReadFileException::what() const noexcept { return text.c_str(); }
