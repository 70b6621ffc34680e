#include "FileNames.h"

#include "CaseFold.h"
#include "Paths.h"

std::wstring getFolder(const std::wstring& path) { return platform::folderPart(path); }

std::wstring getFileName(const std::wstring& path)
{
    return platform::foldCase(platform::fileNamePart(path));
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
    return platform::foldCase(platform::extensionPart(path));
}
