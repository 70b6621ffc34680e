/*
 * Supplies the fixed text that this exception's what() returns.
 */
#include "MemMngrAllocException.h"

MemMngrAllocException::~MemMngrAllocException() = default;

const char* MemMngrAllocException::what() const noexcept
{
    return "Resources allocation by the memory manager failed.";
}
