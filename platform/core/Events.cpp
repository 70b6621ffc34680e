/*
 * Implements unnamed Win32 events as kernel objects kept in the platform handle table, each one a
 * flag guarded by a mutex and a condition variable. SetEvent and ResetEvent look the handle up as
 * an event and change the flag, and waiting goes through the wait override.
 */
#include "Events.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

class EventObject : public platform::KernelObject {
public:
    EventObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    void set() {
        {
            std::lock_guard lock(m_mutex);
            m_signalled = true;
        }
        // A manual-reset event stays signalled and wakes every waiter; an auto-reset one wakes a
        // single waiter, which clears the flag.
        if (m_manualReset)
            m_changed.notify_all();
        else
            m_changed.notify_one();
    }

    void reset() {
        std::lock_guard lock(m_mutex);
        m_signalled = false;
    }

    DWORD wait(DWORD milliseconds) override {
        std::unique_lock lock(m_mutex);
        // The predicate covers spurious wakeups and an event that was already signalled before the
        // wait began.
        const auto ready = [this] { return m_signalled; };
        if (milliseconds == INFINITE)
            m_changed.wait(lock, ready);
        else if (!m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready))
            return WAIT_TIMEOUT;
        // The waiter that sees an auto-reset signal consumes it under the lock, so only one waiter
        // passes for each set.
        if (!m_manualReset)
            m_signalled = false;
        return WAIT_OBJECT_0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const bool m_manualReset;
    bool m_signalled;
};

} // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    // Only unnamed events are supported; a named one fails with ERROR_NOT_SUPPORTED and a null
    // handle.
    if (name && *name) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return platform::registerHandle(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
    const auto object = platform::lookupHandleAs<EventObject>(event);
    // When the lookup yields no event object, the call returns FALSE and nothing changes.
    if (!object)
        return FALSE;
    object->set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    const auto object = platform::lookupHandleAs<EventObject>(event);
    if (!object)
        return FALSE;
    object->reset();
    return TRUE;
}
