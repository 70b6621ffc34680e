#include "FileNames.h"

#include <cwctype>

namespace {

std::wstring::size_type lastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"\\/");
}

std::wstring toLower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    return text;
}

} // namespace

std::wstring getFolder(const std::wstring& path)
{
    const auto sep = lastSeparator(path);
    return sep == std::wstring::npos ? std::wstring() : path.substr(0, sep + 1);
}

std::wstring getFileName(const std::wstring& path)
{
    const auto sep = lastSeparator(path);
    return toLower(sep == std::wstring::npos ? path : path.substr(sep + 1));
}

std::wstring getFileTitle(const std::wstring& path)
{
    std::wstring name = getFileName(path);
    const auto dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

std::wstring getFileExt(const std::wstring& path)
{
    const std::wstring name = getFileName(path);
    const auto dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}
