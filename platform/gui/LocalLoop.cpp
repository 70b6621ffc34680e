/*
 * Keeps one process-wide watcher, told when each LocalLoop is constructed and destroyed, and ends
 * a loop at most once: its end callback runs, then a WM_NULL wakes it.
 */
#include "LocalLoop.h"

#include "MessageApi.h"
#include "Win32.h"

#include <utility>

namespace platform {
namespace {

LocalLoop::Watcher& watcher() {
    static LocalLoop::Watcher watching;
    return watching;
}

} // namespace

void LocalLoop::setWatcher(Watcher watching) {
    watcher() = std::move(watching);
}

LocalLoop::LocalLoop(std::string what, HWND window, std::function<void()> end)
    : m_what(std::move(what)), m_window(window), m_end(std::move(end)) {
    if (watcher())
        watcher()(*this, true);
}

LocalLoop::~LocalLoop() {
    if (watcher())
        watcher()(*this, false);
}

void LocalLoop::end() {
    if (m_ended)
        return;
    m_ended = true;
    if (m_end)
        m_end();
    // With a null window the message is posted to the calling thread's queue.
    PostMessageW(nullptr, WM_NULL, 0, 0);
}

} // namespace platform
