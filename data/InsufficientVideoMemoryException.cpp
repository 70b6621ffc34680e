/*
 * Stores the requested volume count and the partial-load flag, and picks one of three fixed
 * messages from them.
 */
#include "InsufficientVideoMemoryException.h"

InsufficientVideoMemoryException::InsufficientVideoMemoryException(std::int32_t nrVolumes,
                                                                   std::int32_t partlyLoaded)
    : nrVolumes(nrVolumes), partlyLoaded(partlyLoaded)
{
}

InsufficientVideoMemoryException::~InsufficientVideoMemoryException() = default;

const char* InsufficientVideoMemoryException::what() const noexcept
{
    // A single requested volume always gets the first message, whatever partlyLoaded holds.
    if (nrVolumes == 1)
        return "There's not enough video memory to load the selected volume.";
    // Several volumes: the message depends on whether any were loaded before memory ran out.
    if (partlyLoaded != 0)
        return "There wasn't enough video memory to load all of the selected volumes.";
    return "There's not enough video memory to load the selected volumes.";
}
