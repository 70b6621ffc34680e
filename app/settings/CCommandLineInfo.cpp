#include "CCommandLineInfo.h"

#include "Paths.h"

#include <algorithm>

CCommandLineInfo::CCommandLineInfo() : m_nShellCommand(FileNew) {}

void CCommandLineInfo::ParseParam(const wchar_t* param, BOOL isFlag, BOOL /*isLast*/) {
    if (isFlag || !m_strFileName.IsEmpty())
        return;
    m_strFileName = param;
    m_nShellCommand = FileOpen;
}

namespace {

bool isFlag(const std::wstring& argument) {
    if (argument.empty())
        return false;
    if (argument.front() == L'-')
        return true;
    // On this system "/" also begins every absolute path; no switch holds a
    // separator, so a further one makes the argument a path.
    return argument.front() == L'/' &&
           std::none_of(argument.begin() + 1, argument.end(), platform::isPathSeparator);
}

} // namespace

void parseCommandLine(CCommandLineInfo& info, const std::vector<std::wstring>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        const bool flag = isFlag(argument);
        const BOOL last = i + 1 == arguments.size() ? TRUE : FALSE;
        info.ParseParam(argument.c_str() + (flag ? 1 : 0), flag ? TRUE : FALSE, last);
    }
}
