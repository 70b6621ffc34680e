/*
 * Gives the inconsistent-geometry failure a fixed message returned as a literal.
 */
#include "InconsistentDataInfoException.h"

InconsistentDataInfoException::~InconsistentDataInfoException() = default;

const char* InconsistentDataInfoException::what() const noexcept
{
    return "The sizes of the selected volumes are inconsistent.";
}
