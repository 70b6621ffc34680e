#pragma once
// The program's command line: one file to open and the switches
//   n<digits>  digits of the slice numbers in slice-file names (1 to 9;
//              another number gives 4; a text that is no number changes
//              nothing)
//   t          with a file: restore the last-active transfer function and
//              lighting for its loading
//   s          skip the OpenGL version check
//   l          hide the logo
// in any case. Anything else, combined switches included, is ignored.

#include "CCommandLineInfo.h"

#include <string>

class CDravoCommandLineInfo : public CCommandLineInfo {
public:
    CDravoCommandLineInfo();

    // The base's fields stay as its constructor set them, so the framework
    // always starts with a new, empty document; the file is opened later.
    void ParseParam(const wchar_t* param, BOOL isFlag, BOOL isLast) override;

    bool useLastActiveSettings() const { return m_useLastActiveSettings; }
    bool skipGlVersionCheck() const { return m_skipGlVersionCheck; }
    bool hideLogo() const { return m_hideLogo; }
    int getNrDigits() const { return m_nrDigits; }
    // Empty when no file was named.
    std::wstring getFileName() const { return m_fileName; }

private:
    void parseFlag(const std::wstring& flag);

    bool m_useLastActiveSettings;
    bool m_skipGlVersionCheck;
    bool m_hideLogo;
    int m_nrDigits;
    std::wstring m_fileName;
};

// The one command line of the process; start-up fills it.
extern CDravoCommandLineInfo theCommandLineInfo;
