/*
 * Keeps one map per thread from each noted address to its deleter. A claim removes the entry, so
 * the map holds only objects that are not yet owned.
 */
#include "ArchiveOwnership.h"

#include <unordered_map>

namespace {

// Each thread reads its own archives.
thread_local std::unordered_map<const void*, ArchiveObjectDeleter> created;

} // namespace

void noteArchiveCreated(const void* object, ArchiveObjectDeleter deleter)
{
    created[object] = deleter;
}

bool claimArchiveCreated(const void* object)
{
    return created.erase(object) == 1;
}

void forgetArchiveCreated()
{
    created.clear();
}

void destroyUnclaimedArchiveObjects()
{
    std::unordered_map<const void*, ArchiveObjectDeleter> unclaimed;
    // The shared map is emptied before any deleter runs, so no destructor can change it while the
    // loop walks it.
    unclaimed.swap(created);
    for (const auto& [object, deleter] : unclaimed)
        deleter(object);
}
