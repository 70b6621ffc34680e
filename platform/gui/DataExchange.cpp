/*
 * Moves values between a dialog's controls and its members, in both directions, chosen by
 * m_bSaveAndValidate. Each DDX_ call first gets its control through PrepareCtrl or
 * PrepareEditCtrl, which record it in the CDataExchange as the last control. The DDV_ call that
 * follows reads that record. On save, text that does not parse or a value out of range goes to
 * refuse, which shows a message and then throws through Fail. The exception abandons the rest of
 * the exchange, and the member keeps its old value.
 */
#include "DataExchange.h"

#include "CWnd.h"
#include "MessageBox.h"
#include "Resources.h"
#include "Win32.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <limits>
#include <optional>
#include <string>

namespace {

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// The text without the blanks around it.
std::wstring trimmed(const std::wstring& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// A whole decimal integer in [min, max], blanks around it allowed.
std::optional<long long> readInteger(const std::wstring& text, long long min, long long max) {
    const std::wstring t = trimmed(text);
    std::size_t i = 0;
    const bool negative = i < t.size() && t[i] == L'-';
    if (negative || (i < t.size() && t[i] == L'+'))
        ++i;
    if (i == t.size())
        return std::nullopt;
    long long value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < L'0' || t[i] > L'9')
            return std::nullopt;
        value = value * 10 + (t[i] - L'0');
        // The limit max - min + 1 is 4294967296 for int and UINT, so accumulation stops long
        // before long long could overflow. Exact range checks come after the sign is applied.
        if (value > max - min + 1)  // far enough past any limit
            return std::nullopt;
    }
    value = negative ? -value : value;
    // Example for int: "-2147483648" gives 2147483648, which negates to min and is kept.
    // "2147483648" stays positive and is above max, so it is refused. For UINT, "-5" becomes -5,
    // which is below 0 and refused.
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

// A whole number as the C library reads it (C locale), blanks around it
// allowed.
std::optional<double> readReal(const std::wstring& text) {
    const std::string narrow = [&] {
        std::string s;
        for (wchar_t c : trimmed(text)) {
            // A non-ASCII character turns the whole text into "x", which strtod cannot consume, so
            // the end check below refuses it.
            if (c > 0x7f)
                return std::string("x");
            s += static_cast<char>(c);
        }
        return s;
    }();
    if (narrow.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(narrow.c_str(), &end);
    // The text must be consumed entirely. Overflow or underflow (ERANGE) is refused, and so are
    // "inf" and "nan", which strtod accepts but isfinite rejects.
    if (end != narrow.c_str() + narrow.size() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::wstring windowText(HWND hwnd) {
    // One extra slot holds the terminator. The string is then shrunk to the count GetWindowTextW
    // reports as copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring formatReal(double value) {
    wchar_t buffer[64];
    // digits10 is 15 significant digits, so 0.1 prints as "0.1" instead of showing binary noise.
    std::swprintf(buffer, std::size(buffer), L"%.*g", std::numeric_limits<double>::digits10, value);
    return buffer;
}

// The framework's prompt with %1 and %2 replaced.
std::wstring prompt(std::wstring text, const std::wstring& first, const std::wstring& second = {}) {
    // Only the first occurrence of each placeholder is replaced.
    if (const auto at = text.find(L"%1"); at != std::wstring::npos)
        text.replace(at, 2, first);
    if (const auto at = text.find(L"%2"); at != std::wstring::npos)
        text.replace(at, 2, second);
    return text;
}

[[noreturn]] void refuse(CDataExchange* dx, const std::wstring& text) {
    AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
    // Fail throws, so a caller's assignment after refuse is never reached on bad input.
    dx->Fail();
}

bool isRadio(HWND h) {
    return SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON;
}

// The radio buttons of the group that starts at `first`, in order.
std::vector<HWND> radioGroup(HWND first) {
    std::vector<HWND> buttons;
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
        // The group ends at the next sibling with WS_GROUP. Non-radio siblings before it are
        // skipped but do not end the group, so indices count radio buttons only.
        if (h != first && (GetWindowLongW(h, GWL_STYLE) & WS_GROUP))
            break;
        if (isRadio(h))
            buttons.push_back(h);
    }
    return buttons;
}

} // namespace

HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = ::GetDlgItem(m_pDlgWnd ? m_pDlgWnd->m_hWnd : nullptr, id);
    // A missing id is reported on stderr and the exchange fails, so the fields below are set only
    // for a real control.
    if (!control) {
        std::fprintf(stderr, "Dravo: dialog data exchange with control %d, which the dialog does not have\n", id);
        Fail();
    }
    m_hWndLastControl = control;
    // Cleared here and set only by PrepareEditCtrl, so DDV_MaxChars limits text only on edit
    // controls.
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail() {
    throw CDataExchangeFailure{};
}

namespace {

template <class Integer>
void exchangeInteger(CDataExchange* dx, int id, Integer& value, const wchar_t* refusal) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        SetWindowTextW(control, std::to_wstring(value).c_str());
        return;
    }
    // The type's own limits, widened to long long, bound the parse. For UINT that is 0 to
    // 4294967295.
    const auto read = readInteger(windowText(control), std::numeric_limits<Integer>::min(),
                                  std::numeric_limits<Integer>::max());
    if (!read)
        refuse(dx, refusal);
    value = static_cast<Integer>(*read);
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) {
    // The program's string table has the framework's prompt.
    exchangeInteger(dx, id, value, platform::loadResourceString(AFX_IDP_PARSE_INT).value_or(L"").c_str());
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    exchangeInteger(dx, id, value, L"Please enter a positive integer.");
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        SetWindowTextW(control, formatReal(value).c_str());
        return;
    }
    const auto read = readReal(windowText(control));
    if (!read)
        refuse(dx, L"Please enter a number.");
    value = *read;
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = CString(windowText(control));
    else
        SetWindowTextW(control, value.GetString());
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
    else
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    const std::vector<HWND> buttons = radioGroup(dx->PrepareCtrl(id));
    if (dx->m_bSaveAndValidate)
        value = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool mine = static_cast<int>(i) == value;
        if (dx->m_bSaveAndValidate) {
            if (SendMessageW(buttons[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = static_cast<int>(i);
        } else {
            // On load, a value matching no index, such as -1, unchecks every button.
            SendMessageW(buttons[i], BM_SETCHECK, mine ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // A control object already attached is left alone, so repeated exchanges do not subclass the
    // control again.
    if (control.m_hWnd)
        return;
    if (!control.SubclassWindow(dx->PrepareCtrl(id)))
        dx->Fail();
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max) {
    // The DDV_MinMax checks act only on save and test the member that the preceding DDX_ call has
    // just filled.
    if (dx->m_bSaveAndValidate && (value < min || value > max))
        refuse(dx, prompt(L"Please enter an integer between %1 and %2.", std::to_wstring(min), std::to_wstring(max)));
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max) {
    if (dx->m_bSaveAndValidate && (value < min || value > max))
        refuse(dx, prompt(L"Please enter an integer between %1 and %2.", std::to_wstring(min), std::to_wstring(max)));
}

void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double min, double max) {
    if (dx->m_bSaveAndValidate && (value < min || value > max))
        refuse(dx, prompt(L"Please enter a number between %1 and %2.", formatReal(min), formatReal(max)));
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int count) {
    if (!dx->m_bSaveAndValidate) {
        // On load, the limit goes to the last prepared control, so this call must directly follow
        // the DDX_Text call for the same edit control.
        if (dx->m_hWndLastControl && dx->m_bEditLastControl)
            SendMessageW(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
        return;
    }
    if (value.GetLength() > count)
        refuse(dx, prompt(L"Please enter no more than %1 characters.", std::to_wstring(count)));
}
