/*
 * Gives the file manager's allocation failure a fixed message, so what() returns a literal that
 * needs no storage of its own.
 */
#include "FileMngrAllocException.h"

FileMngrAllocException::~FileMngrAllocException() = default;

const char* FileMngrAllocException::what() const noexcept
{
    return "Resources allocation by the file manager failed.";
}
