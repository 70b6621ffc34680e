#pragma once
// CUGPtrList: an indexed table of pointers whose indices stay valid until
// their entry is removed; freed entries are reused lowest index first. The
// list never deletes what it points to.

#include <array>
#include <cstdint>
#include <vector>

class CUGPtrList {
public:
    CUGPtrList() = default;
    ~CUGPtrList() { removeAllEntries(); }
    CUGPtrList(const CUGPtrList&) = delete;
    CUGPtrList& operator=(const CUGPtrList&) = delete;

    // identifier: 16 bytes or null. Returns the index, or -1.
    int addEntry(void* pointer, int param = 0, const void* identifier = nullptr);
    void* entryAt(int index) const;
    int getItemParam(int index) const;
    int findPointer(const void* pointer) const;
    // 1 index out of range, 2 entry not in use.
    int setItemParam(int index, int param);
    int removeEntry(int index);
    int removeAllEntries();
    int entryCount() const { return m_count; }
    int entryCapacity() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        int inUse = 0;
        void* pointer = nullptr;
        int param = 0;
        std::array<std::uint8_t, 16> identifier{};
    };
    bool valid(int index) const { return index >= 0 && index < entryCapacity(); }

    std::vector<Entry> m_entries;
    int m_count = 0;
};
