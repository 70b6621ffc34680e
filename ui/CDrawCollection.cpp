/*
 * Owns overlay items and draws them from the last added to the first.
 */
#include "CDrawCollection.h"

void CDrawCollection::add(CDrawItem* item) {
    if (item)
        m_items.emplace_back(item);
}

void CDrawCollection::drawAll(HDC dc) {
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        (*it)->draw(dc);
}
