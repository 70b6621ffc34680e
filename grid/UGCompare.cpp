/*
 * Orders two cells for sorting. Cells that both hold a number, boolean or currency compare by
 * value, and the rest by display text. ugCompareCells returns only -1, 0 or 1.
 */
#include "UGCompare.h"

#include "UGCell.h"

#include <cwchar>
#include <utility>

namespace {

bool isNumeric(const CUGCell& cell) {
    const int kind = cell.getValueKind();
    return kind == CELLDATA_NUMBER || kind == CELLDATA_BOOL || kind == CELLDATA_CURRENCY;
}

} // namespace

int ugCompareCells(const CUGCell* first, const CUGCell* second, int flags) {
    if (!first && !second)
        return 0;
    if (!first)
        return 1;
    if (!second)
        return -1;
    // The swap comes after the null checks, so a missing cell still sorts last when descending.
    if (flags & 2)
        std::swap(first, second);
    const bool a = isNumeric(*first);
    const bool b = isNumeric(*second);
    if (a && b) {
        const double x = first->getNumber();
        const double y = second->getNumber();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a != b)
        return a ? -1 : 1;
    // Only a number cell rebuilds its text when read, and numbers are done.
    const wchar_t* x = const_cast<CUGCell*>(first)->getDisplayText();
    const wchar_t* y = const_cast<CUGCell*>(second)->getDisplayText();
    if (!x && !y)
        return 0;
    if (!x)
        return 1;
    if (!y)
        return -1;
    // The sign of wcscmp is reduced to -1, 0 or 1.
    const int result = std::wcscmp(x, y);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
