#pragma once
// The framework's command-line record and its parser, in the small form
// the program needs until the window layer provides the framework: the
// parser hands each argument after the program's name to ParseParam, which
// a program overrides to collect its own switches.

#include "CString.h"
#include "WinTypes.h"

#include <string>
#include <vector>

class CCommandLineInfo {
public:
    // What the framework does with the command line at start-up.
    enum { FileNew, FileOpen, FileNothing = -1 } m_nShellCommand;
    CString m_strFileName;

    CCommandLineInfo();
    virtual ~CCommandLineInfo() = default;
    CCommandLineInfo(const CCommandLineInfo&) = default;
    CCommandLineInfo& operator=(const CCommandLineInfo&) = default;

    // Called once per argument, in order. param is the argument without the
    // "-" or "/" that made it a flag. This base takes the first plain
    // argument as a file to open and ignores flags.
    virtual void ParseParam(const wchar_t* param, BOOL isFlag, BOOL isLast);
};

// Hands the arguments (the program's name left out) to info.ParseParam. An
// argument that begins with "-" or "/" is a flag, except that one holding a
// further "/" or "\" is a path (an absolute path such as "/data/scan.vxm").
void parseCommandLine(CCommandLineInfo& info, const std::vector<std::wstring>& arguments);
