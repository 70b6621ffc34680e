#pragma once
// A table of objects addressed by opaque handles. A handle carries the slot
// index and the slot's generation, so a handle to a destroyed object never
// reaches the object that later reuses the slot: lookups of stale handles
// simply fail, which is what makes a stale HWND or HDC harmless.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

template <typename T>
class HandleTable {
public:
    // tag keeps the handles of different tables apart (a window handle is
    // never a valid device-context handle).
    explicit HandleTable(std::uint32_t tag) : m_tag(tag) {}

    template <typename H>
    H insert(std::unique_ptr<T> object) {
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& slot = m_slots[index];
        slot.object = std::move(object);
        return reinterpret_cast<H>(encode(index, slot.generation));
    }

    template <typename H>
    T* find(H handle) const {
        const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
        if ((value >> 48) != m_tag)
            return nullptr;
        const std::uint32_t index = static_cast<std::uint32_t>(value & 0xFFFFFF);
        const std::uint32_t generation = static_cast<std::uint32_t>((value >> 24) & 0xFFFFFF);
        if (index >= m_slots.size() || m_slots[index].generation != generation)
            return nullptr;
        return m_slots[index].object.get();
    }

    // Removes the object; its handle turns stale at once.
    template <typename H>
    std::unique_ptr<T> remove(H handle) {
        if (!find(handle))
            return nullptr;
        const std::uint32_t index =
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle) & 0xFFFFFF);
        Slot& slot = m_slots[index];
        std::unique_ptr<T> object = std::move(slot.object);
        slot.generation = (slot.generation + 1) & 0xFFFFFF;
        m_free.push_back(index);
        return object;
    }

private:
    struct Slot {
        std::unique_ptr<T> object;
        std::uint32_t generation = 1;
    };

    std::uintptr_t encode(std::uint32_t index, std::uint32_t generation) const {
        return (static_cast<std::uintptr_t>(m_tag) << 48) |
               (static_cast<std::uintptr_t>(generation) << 24) | index;
    }

    std::uint32_t m_tag;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
};

} // namespace platform
