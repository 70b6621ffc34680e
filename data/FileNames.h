#pragma once
// Splitting paths into folder, name, title and extension. Both '\' and '/'
// separate folders, so paths typed the Windows way and native paths split
// alike. Names come back in lower case for comparison and display only:
// opening a file goes through the platform's lookup, which finds the real
// name on disk whatever its case.

#include "CString.h"

// Up to and including the last separator, case kept; empty without one.
CString getFolder(const CString& path);
// After the last separator, lower case.
CString getFileName(const CString& path);
// getFileName without its last dot and what follows.
CString getFileTitle(const CString& path);
// After the last dot of getFileName, lower case; empty without a dot.
CString getFileExt(const CString& path);
