/*
 * Fills the process-wide command-line record. The framework hands each argument to ParseParam,
 * which keeps the first plain argument as the file name and sends each switch, case-folded, to
 * parseFlag; parseFlag matches it against the four known switches and drops anything else.
 */
#include "CDravoCommandLineInfo.h"

#include "CaseFold.h"
#include "StringConversion.h"

namespace {

constexpr int kDefaultNrDigits = 4;
constexpr int kMinNrDigits = 1;
constexpr int kMaxNrDigits = 9;

} // namespace

CDravoCommandLineInfo theCommandLineInfo;

CDravoCommandLineInfo::CDravoCommandLineInfo()
    : m_useLastActiveSettings(false), m_skipGlVersionCheck(false), m_hideLogo(false),
      m_nrDigits(kDefaultNrDigits) {}

void CDravoCommandLineInfo::ParseParam(const wchar_t* param, BOOL isFlag, BOOL /*isLast*/) {
    if (isFlag)
        parseFlag(platform::foldCase(param));
    else if (m_fileName.empty())
        m_fileName = param;
}

void CDravoCommandLineInfo::parseFlag(const std::wstring& flag) {
    // A lone n falls through and matches nothing. Example: n12 reads as 12, which is outside 1 to
    // 9, so the count becomes 4.
    if (flag.size() >= 2 && flag.front() == L'n') {
        int digits = 0;
        if (stringToIntW(digits, flag.substr(1), std::dec))
            m_nrDigits = digits >= kMinNrDigits && digits <= kMaxNrDigits ? digits : kDefaultNrDigits;
    } else if (flag == L"t") {
        m_useLastActiveSettings = true;
    } else if (flag == L"s") {
        m_skipGlVersionCheck = true;
    } else if (flag == L"l") {
        m_hideLogo = true;
    }
}
