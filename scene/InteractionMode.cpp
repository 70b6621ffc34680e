/*
 * Maps modes 0, 1 and 2 to the names Camera, Object and Light, and throws std::runtime_error
 * otherwise.
 */
#include "InteractionMode.h"

#include <stdexcept>

std::wstring interactionModeToString(int interactionMode)
{
    switch (interactionMode) {
    case 0:
        return L"Camera";
    case 1:
        return L"Object";
    case 2:
        return L"Light";
    default:
        throw std::runtime_error("interactionModeToString() : unexpected value for interactionMode.");
    }
}
