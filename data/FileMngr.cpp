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

CString FileMngr::getFileIndexStr(const CString& path) const
{
    const std::wstring title = getFileTitle(path).GetStdString();
    if (nrDigits < 0 || title.size() <= static_cast<std::size_t>(nrDigits))
        return {};
    const std::wstring last = title.substr(title.size() - static_cast<std::size_t>(nrDigits));
    if (allDigits(last) || std::all_of(last.begin(), last.end(), [](wchar_t c) { return c == L'?'; }))
        return CString(last);
    for (const wchar_t* suffix : {L"_spr", L"_sp2"})
        if (endsWith(title, suffix))
            return suffix;
    return {};
}

CString FileMngr::getFilePrefix(const CString& path) const
{
    const CString title = getFileTitle(path);
    if (getFileIndexStr(path).IsEmpty())
        return title;
    if (title.GetLength() > nrDigits)
        return title.Left(title.GetLength() - nrDigits);
    return {};
}

std::int32_t FileMngr::toFileIndex(const CString& index) const
{
    const std::wstring& indexStr = index.GetStdString();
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
