/*
 * Splits paths through the platform path helpers and lower-cases names and extensions, so callers
 * compare them without regard to case.
 */
#include "FileNames.h"

#include "Paths.h"

CString getFolder(const CString& path) { return CString(platform::folderPart(path.GetStdString())); }

CString getFileName(const CString& path)
{
    CString name(platform::fileNamePart(path.GetStdString()));
    return name.MakeLower();
}

CString getFileTitle(const CString& path)
{
    const CString name = getFileName(path);
    // The dot is searched in the name alone, so a dot in a folder is ignored: "a.b/c" gives the
    // title "c".
    const int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}

CString getFileExt(const CString& path)
{
    CString ext(platform::extensionPart(path.GetStdString()));
    return ext.MakeLower();
}
