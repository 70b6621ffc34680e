/*
 * Keeps pointers in a vector of slots flagged as in use. addEntry fills the lowest free slot and
 * grows the vector by ten slots only when every slot is taken, so an index stays tied to its entry
 * until removeEntry frees it. m_count tracks the slots in use, which lets addEntry decide to grow
 * without scanning first.
 */
#include "UGPtrList.h"

#include <cstring>
#include <new>

int CUGPtrList::addEntry(void* pointer, int param, const void* identifier) {
    // m_count reaches the capacity only when every slot is in use; for example, 10 of 10 grows the
    // table to 20, and the scan below then lands on index 10.
    if (m_count >= entryCapacity()) {
        try {
            m_entries.reserve(m_entries.size() + 10);
            m_entries.resize(m_entries.size() + 10);
        } catch (const std::bad_alloc&) {
            // A failed allocation leaves the table as it was and adds nothing.
            return -1;
        }
    }
    for (int i = 0; i < entryCapacity(); ++i) {
        Entry& e = m_entries[static_cast<std::size_t>(i)];
        if (e.inUse)
            continue;
        e.inUse = 1;
        e.pointer = pointer;
        e.param = param;
        if (identifier)
            std::memcpy(e.identifier.data(), identifier, e.identifier.size());
        ++m_count;
        return i;
    }
    return -1;
}

void* CUGPtrList::entryAt(int index) const {
    if (!valid(index) || !m_entries[static_cast<std::size_t>(index)].inUse)
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].pointer;
}

int CUGPtrList::getItemParam(int index) const {
    // A freed slot still reports its last param; only an out-of-range index gives 0.
    return valid(index) ? m_entries[static_cast<std::size_t>(index)].param : 0;
}

int CUGPtrList::findPointer(const void* pointer) const {
    for (int i = 0; i < entryCapacity(); ++i) {
        const Entry& e = m_entries[static_cast<std::size_t>(i)];
        // The same pointer may sit in several slots; the lowest index is returned.
        if (e.inUse && e.pointer == pointer)
            return i;
    }
    return -1;
}

int CUGPtrList::setItemParam(int index, int param) {
    if (!valid(index))
        return 1;
    Entry& e = m_entries[static_cast<std::size_t>(index)];
    if (!e.inUse)
        return 2;
    e.param = param;
    return 0;
}

int CUGPtrList::removeEntry(int index) {
    if (!valid(index))
        return 1;
    Entry& e = m_entries[static_cast<std::size_t>(index)];
    // Removing a slot that is already free is not an error and leaves m_count alone.
    if (e.inUse) {
        e.inUse = 0;
        e.pointer = nullptr;
        --m_count;
    }
    return 0;
}

int CUGPtrList::removeAllEntries() {
    // Releases the storage, so every index becomes invalid and the next addEntry starts again at
    // index 0.
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_count = 0;
    return 0;
}
