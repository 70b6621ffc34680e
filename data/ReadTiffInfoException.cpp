/*
 * Builds the message once, with the quoted TIFF file name converted to UTF-8, and what() returns
 * that text.
 */
#include "ReadTiffInfoException.h"

#include "StringConversion.h"

#include <utility>

ReadTiffInfoException::ReadTiffInfoException(std::wstring name)
    : fileName(std::move(name)), text(wstringToUtf8(
          L"The info for the TIFF file '" + fileName + L"' could not be read."))
{
}

ReadTiffInfoException::~ReadTiffInfoException() = default;

const char* ReadTiffInfoException::what() const noexcept { return text.c_str(); }
