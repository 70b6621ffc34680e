#include "FileMngr.h"

#include "FileNames.h"

#include <algorithm>
#include <cstdint>

namespace {

bool allDigits(const std::wstring& s)
{
    return std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool endsWith(const std::wstring& s, const std::wstring& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::wstring FileMngr::getFileIndexStr(const std::wstring& path) const
{
    const std::wstring title = getFileTitle(path);
    if (nrDigits < 0 || title.size() <= static_cast<std::size_t>(nrDigits))
        return {};
    const std::wstring last = title.substr(title.size() - static_cast<std::size_t>(nrDigits));
    if (allDigits(last) || std::all_of(last.begin(), last.end(), [](wchar_t c) { return c == L'?'; }))
        return last;
    for (const wchar_t* suffix : {L"_spr", L"_sp2"})
        if (endsWith(title, suffix))
            return suffix;
    return {};
}

std::wstring FileMngr::getFilePrefix(const std::wstring& path) const
{
    std::wstring title = getFileTitle(path);
    if (getFileIndexStr(path).empty())
        return title;
    if (title.size() > static_cast<std::size_t>(nrDigits))
        return title.substr(0, title.size() - static_cast<std::size_t>(nrDigits));
    return {};
}

std::int32_t FileMngr::toFileIndex(const std::wstring& indexStr) const
{
    if (indexStr.empty() || indexStr.size() != static_cast<std::size_t>(nrDigits) || !allDigits(indexStr))
        return -1;
    std::int64_t value = 0;
    for (wchar_t c : indexStr) {
        value = value * 10 + (c - L'0');
        // More than nine digits is no slice number this program could name.
        if (value > INT32_MAX)
            return -1;
    }
    return static_cast<std::int32_t>(value);
}
