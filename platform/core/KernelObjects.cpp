/*
 * Maps each HANDLE to a shared kernel object through one process-wide table guarded by a mutex.
 * registerHandle hands out keys that only grow, lookupHandle returns a shared copy of the object,
 * and CloseHandle removes the entry, so an object lives on until its last user drops it.
 */
#include "KernelObjects.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
    // Keys start at 0x1000 and step by 4, so no handle is null; the first two handles are 0x1000
    // and 0x1004.
    std::uintptr_t next = 0x1000;
};

HandleTable& table() {
    static HandleTable* instance = new HandleTable; // outlives static destructors
    return *instance;
}

} // namespace

// The base behaviour for objects that cannot be waited on; kinds that can be waited on override
// it.
DWORD KernelObject::wait(DWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE registerHandle(std::shared_ptr<KernelObject> object) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const std::uintptr_t key = t.next;
    t.next += 4;
    t.objects.emplace(key, std::move(object));
    return reinterpret_cast<HANDLE>(key);
}

// Returns a shared copy, so the object stays alive for the caller even if another thread closes
// the handle in the meantime.
std::shared_ptr<KernelObject> lookupHandle(HANDLE handle) {
    auto& t = table();
    {
        std::lock_guard lock(t.mutex);
        const auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it != t.objects.end())
            return it->second;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

} // namespace platform

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<platform::KernelObject> object;
    auto& t = platform::table();
    {
        std::lock_guard lock(t.mutex);
        const auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == t.objects.end())
            return platform::failWith(ERROR_INVALID_HANDLE);
        object = std::move(it->second);
        t.objects.erase(it);
    }
    // The object is released outside the lock: its destructor may close
    // files or reap a process.
    object.reset();
    return TRUE;
}

// Waits on the shared copy outside the table lock, so a long wait blocks no other handle call.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    const auto object = platform::lookupHandle(handle);
    if (!object)
        return WAIT_FAILED;
    return object->wait(milliseconds);
}
