#include "CallbackList.h"

void clearCallbacks(CallbackList& list) { list.clear(); }

void addCallback(CallbackList& list, const boost::function<void()>& callback) { list.push_back(callback); }

std::size_t appendCallbacks(CallbackList& list, const CallbackList& other) {
    const std::size_t count = other.size();
    // Copied by index: `other` may be `list` itself, and insert from its
    // own iterators would read entries that are being added.
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(other[i]);
    return count;
}

void runCallbacks(const CallbackList& list, bool reverse) {
    if (reverse) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            (*it)();
    } else {
        for (const auto& callback : list)
            callback();
    }
}
