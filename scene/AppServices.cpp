/*
 * Keeps one process-wide, non-owning pointer to the registered application. The registrant must
 * outlive every call that uses it, or unregister with null first.
 */
#include "AppServices.h"

#include "MessageApi.h"

#include <stdexcept>

namespace {

AppServices* registered = nullptr;

} // namespace

void registerAppServices(AppServices* services) { registered = services; }

AppServices& appServices()
{
    if (!registered)
        throw std::logic_error("appServices() : no application registered.");
    return *registered;
}

bool hasAppServices() { return registered != nullptr; }

void postToMainWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before registration, or while getMainWindow is null, the message is dropped without error.
    if (!registered)
        return;
    if (HWND window = registered->getMainWindow())
        PostMessageW(window, message, wParam, lParam);
}
