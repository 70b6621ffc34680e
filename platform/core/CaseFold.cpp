#include "CaseFold.h"

namespace platform {

wchar_t foldCase(wchar_t c) {
    if (c >= L'A' && c <= L'Z')
        return c + 32;
    if (c < 0xC0)
        return c;
    if (c <= 0xDE)
        return c == 0xD7 ? c : c + 32; // 0xD7 is the multiplication sign
    if (c >= 0x100 && c <= 0x17F) {
        // Upper case on the even code and lower case on the odd one, except
        // in 0x139-0x148 and 0x179-0x17E where the pairs start on odd codes.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        if (c == 0x178)
            return 0xFF;
        if (oddPairs)
            return (c & 1) ? c + 1 : c;
        return (c & 1) ? c : c + 1;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

std::wstring foldCase(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out)
        c = foldCase(c);
    return out;
}

bool equalsNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

} // namespace platform
