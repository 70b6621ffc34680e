#include "CaseFold.h"

#include <algorithm>

namespace platform {
namespace {

// Latin Extended-A pairs an upper-case letter with the lower-case one that
// follows it; the block changes parity twice.
wchar_t foldLatinExtendedA(wchar_t c) {
    const bool evenUpper = (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) ||
                           (c >= 0x014A && c <= 0x0177);
    const bool oddUpper = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
    if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1))
        return static_cast<wchar_t>(c + 1);
    if (c == 0x0178) // Y with diaeresis: its lower case lives in Latin-1
        return 0x00FF;
    return c;
}

wchar_t foldGreek(wchar_t c) {
    if ((c >= 0x0391 && c <= 0x03A1) || (c >= 0x03A3 && c <= 0x03AB))
        return static_cast<wchar_t>(c + 0x20);
    switch (c) {
    case 0x0386: return 0x03AC;
    case 0x0388: return 0x03AD;
    case 0x0389: return 0x03AE;
    case 0x038A: return 0x03AF;
    case 0x038C: return 0x03CC;
    case 0x038E: return 0x03CD;
    case 0x038F: return 0x03CE;
    case 0x03C2: return 0x03C3; // final sigma
    default: return c;
    }
}

wchar_t foldCyrillic(wchar_t c) {
    if (c >= 0x0400 && c <= 0x040F)
        return static_cast<wchar_t>(c + 0x50);
    if (c >= 0x0410 && c <= 0x042F)
        return static_cast<wchar_t>(c + 0x20);
    return c;
}

} // namespace

wchar_t foldCase(wchar_t c) {
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 0x20) : c;
    if (c < 0x100)
        return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? static_cast<wchar_t>(c + 0x20) : c;
    if (c < 0x180)
        return foldLatinExtendedA(c);
    if (c >= 0x0386 && c <= 0x03C2)
        return foldGreek(c);
    if (c >= 0x0400 && c <= 0x042F)
        return foldCyrillic(c);
    return c;
}

bool equalsIgnoreCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return foldCase(x) == foldCase(y); });
}

std::wstring foldCase(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out)
        c = foldCase(c);
    return out;
}

} // namespace platform
