#pragma once
// The overlay items of a drawing view, owned, in the order they were added.

#include "CDrawItem.h"

#include <memory>
#include <vector>

class CDrawCollection {
public:
    CDrawCollection() = default;
    CDrawCollection(const CDrawCollection&) = delete;
    CDrawCollection& operator=(const CDrawCollection&) = delete;
    virtual ~CDrawCollection() = default;

    // Takes ownership; a null item is ignored.
    void add(CDrawItem* item);
    // From the last item to the first, so the first added ends on top.
    void drawAll(HDC dc);
    std::size_t size() const { return m_items.size(); }
    CDrawItem* at(std::size_t index) const { return m_items[index].get(); }

private:
    std::vector<std::unique_ptr<CDrawItem>> m_items;
};
