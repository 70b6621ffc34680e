/*
 * Implements CString's members over its single std::wstring member, so most methods forward to
 * std::wstring searches and edits after turning the int indices and counts of the Windows API into
 * sizes. Out-of-range indices and counts pass through clampCount, and null character pointers
 * through viewOf, so these methods do not throw for them. Narrow text goes through code page 1252,
 * and string-table ids and formats go through the resource and formatting helpers. Case changes go
 * through one locale that is created on first use and kept for the whole process.
 */
#include "CString.h"

#include "CodePage.h"
#include "Resources.h"
#include "WideFormat.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <locale.h>

namespace {

constexpr const wchar_t* kWhiteSpace = L" \t\n\v\f\r";

// Case mapping through a fixed UTF-8 locale, so that the global locale
// never changes how names compare.
locale_t caseLocale() {
    // Created once on first use and kept for the life of the process; if neither "C.UTF-8" nor "C"
    // can be created the result is a null locale, and toLower and toUpper then map ASCII letters
    // only.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        return l ? l : newlocale(LC_CTYPE_MASK, "C", locale_t{});
    }();
    return locale;
}

wchar_t toLower(wchar_t c) {
    const locale_t l = caseLocale();
    if (l)
        return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), l));
    // ASCII-only fallback for when no locale could be created: 'A'..'Z' move up by 32 and every
    // other character is kept.
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
}

wchar_t toUpper(wchar_t c) {
    const locale_t l = caseLocale();
    if (l)
        return static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), l));
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c;
}

// A null pointer becomes an empty view, which is why the methods that take a character set or text
// accept null.
std::wstring_view viewOf(const wchar_t* text) { return text ? std::wstring_view(text) : std::wstring_view(); }

// Clamps into 0..limit after widening to long long; for "abc", Left(-3) takes 0 characters and
// Left(100) takes 3.
int clampCount(long long count, std::size_t limit) {
    return static_cast<int>(std::clamp<long long>(count, 0, static_cast<long long>(limit)));
}

} // namespace

CString::CString(const wchar_t* text) {
    // IS_INTRESOURCE accepts a pointer whose value fits in 16 bits; such a value is used as a
    // string id and never dereferenced, and if the id is not found the string stays empty.
    if (text && IS_INTRESOURCE(text))
        LoadString(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(text)));
    else if (text)
        m_text = text;
}

CString::CString(const wchar_t* text, int length) {
    if (text && length > 0)
        m_text.assign(text, static_cast<std::size_t>(length));
}

CString::CString(const char* text) {
    if (text)
        m_text = platform::cp1252ToWide(text);
}

CString::CString(wchar_t ch, int repeat) {
    if (repeat > 0)
        m_text.assign(static_cast<std::size_t>(repeat), ch);
}

CString& CString::operator=(const wchar_t* text) {
    SetString(text);
    return *this;
}

CString& CString::operator=(const char* text) {
    m_text = text ? platform::cp1252ToWide(text) : std::wstring();
    return *this;
}

CString& CString::operator=(wchar_t ch) {
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator=(const std::wstring& text) {
    m_text = text;
    return *this;
}

wchar_t CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength())
        return 0;
    return m_text[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, wchar_t ch) {
    if (index >= 0 && index < GetLength())
        m_text[static_cast<std::size_t>(index)] = ch;
}

wchar_t* CString::GetBuffer(int minLength) {
    // Growing fills the new characters with zeros, while a smaller minLength keeps the text as it
    // is and never shortens it; std::wstring keeps a terminator after the last character, which
    // gives the extra slot.
    if (minLength > GetLength())
        m_text.resize(static_cast<std::size_t>(minLength));
    return m_text.data();
}

wchar_t* CString::GetBufferSetLength(int length) {
    m_text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0)
        m_text.resize(std::min(m_text.find(L'\0'), m_text.size()));
    else
        Truncate(newLength);
}

void CString::Truncate(int length) {
    // A length at or above the current length, or a negative one, leaves the text unchanged.
    if (length >= 0 && length < GetLength())
        m_text.resize(static_cast<std::size_t>(length));
}

void CString::SetString(const wchar_t* text) { m_text = viewOf(text); }

void CString::SetString(const wchar_t* text, int length) {
    if (!text || length <= 0)
        m_text.clear();
    else
        m_text.assign(text, static_cast<std::size_t>(length));
}

void CString::Append(const wchar_t* text) { m_text += viewOf(text); }

CString CString::Left(int count) const { return CString(m_text.substr(0, static_cast<std::size_t>(clampCount(count, m_text.size())))); }

CString CString::Right(int count) const {
    const auto n = static_cast<std::size_t>(clampCount(count, m_text.size()));
    // Counts back n characters from the end; n is at most the size, so the subtraction cannot
    // wrap.
    return CString(m_text.substr(m_text.size() - n));
}

// A first beyond the end makes the count negative, which Mid(first, count) clamps to 0, giving an
// empty string.
CString CString::Mid(int first) const { return Mid(first, GetLength() - std::max(first, 0)); }

CString CString::Mid(int first, int count) const {
    const auto start = static_cast<std::size_t>(clampCount(first, m_text.size()));
    // The count is clamped against what is left after start, so for "abcdef", Mid(4, 10) gives
    // "ef".
    const auto n = static_cast<std::size_t>(clampCount(count, m_text.size() - start));
    return CString(m_text.substr(start, n));
}

CString CString::SpanIncluding(const wchar_t* charSet) const {
    // find_first_not_of returns npos when every character is in the set, and substr then takes the
    // whole string.
    const auto end = m_text.find_first_not_of(viewOf(charSet));
    return CString(m_text.substr(0, end));
}

CString CString::SpanExcluding(const wchar_t* charSet) const {
    const auto end = m_text.find_first_of(viewOf(charSet));
    return CString(m_text.substr(0, end));
}

int CString::Find(wchar_t ch, int start) const {
    // Unlike the substring Find below, a start equal to the length is rejected here, since no
    // character can be found there.
    if (start < 0 || start >= GetLength())
        return -1;
    const auto pos = m_text.find(ch, static_cast<std::size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const wchar_t* sub, int start) const {
    // start may equal the length; there an empty sub matches and the result is the length.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const auto pos = m_text.find(sub, static_cast<std::size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const {
    const auto pos = m_text.rfind(ch);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const wchar_t* charSet) const {
    const auto set = viewOf(charSet);
    if (set.empty())
        return -1;
    const auto pos = m_text.find_first_of(set);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

CString& CString::MakeLower() {
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), toLower);
    return *this;
}

CString& CString::MakeUpper() {
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), toUpper);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const wchar_t* chars) { return TrimRight(chars).TrimLeft(chars); }
CString& CString::TrimLeft() { return TrimLeft(kWhiteSpace); }
CString& CString::TrimRight() { return TrimRight(kWhiteSpace); }

CString& CString::TrimLeft(wchar_t ch) {
    const wchar_t set[] = {ch, 0};
    return TrimLeft(set);
}

CString& CString::TrimRight(wchar_t ch) {
    const wchar_t set[] = {ch, 0};
    return TrimRight(set);
}

// A zero character in the set ends it, as in a C string.
CString& CString::TrimLeft(const wchar_t* chars) {
    // When every character is in the set, npos is clamped to the size and the whole text is
    // erased.
    m_text.erase(0, std::min(m_text.find_first_not_of(viewOf(chars)), m_text.size()));
    return *this;
}

CString& CString::TrimRight(const wchar_t* chars) {
    const auto last = m_text.find_last_not_of(viewOf(chars));
    // npos means every character was in the set, so erasing from 0 empties the text.
    m_text.erase(last == std::wstring::npos ? 0 : last + 1);
    return *this;
}

int CString::Replace(wchar_t oldCh, wchar_t newCh) {
    int count = 0;
    for (auto& c : m_text) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const wchar_t* oldText, const wchar_t* newText) {
    const auto from = viewOf(oldText);
    // An empty oldText would match at every position without advancing, so it replaces nothing and
    // returns 0.
    if (from.empty())
        return 0;
    const auto to = viewOf(newText);
    std::wstring result;
    int count = 0;
    std::size_t pos = 0;
    // Matches do not overlap and scanning resumes after each one: in "aXbX", replacing "X" by "yy"
    // gives "ayybyy" and returns 2, and in "aaa" the text "aa" is found once.
    for (auto hit = m_text.find(from); hit != std::wstring::npos; hit = m_text.find(from, pos)) {
        result.append(m_text, pos, hit - pos);
        result += to;
        pos = hit + from.size();
        ++count;
    }
    // With no match the text is left untouched and result is dropped.
    if (count > 0) {
        result.append(m_text, pos);
        m_text = std::move(result);
    }
    return count;
}

int CString::Remove(wchar_t ch) {
    const auto before = m_text.size();
    std::erase(m_text, ch);
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, wchar_t ch) {
    // An index past the end inserts at the end; a negative one inserts at the front.
    m_text.insert(static_cast<std::size_t>(clampCount(index, m_text.size())), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const wchar_t* text) {
    m_text.insert(static_cast<std::size_t>(clampCount(index, m_text.size())), viewOf(text));
    return GetLength();
}

int CString::Delete(int index, int count) {
    const auto start = static_cast<std::size_t>(clampCount(index, m_text.size()));
    // The count is clamped to what remains after start, so Delete(1, 10) on "abc" leaves "a".
    m_text.erase(start, static_cast<std::size_t>(clampCount(count, m_text.size() - start)));
    return GetLength();
}

// A null other compares as the empty string.
int CString::Compare(const wchar_t* other) const { return std::wcscmp(m_text.c_str(), other ? other : L""); }

int CString::CompareNoCase(const wchar_t* other) const {
    const wchar_t* a = m_text.c_str();
    const wchar_t* b = other ? other : L"";
    // Both strings are walked together until the lowered characters differ or both reach the
    // terminator; "abc" against "ABD" stops at 'c' and 'd' and gives -1.
    for (;; ++a, ++b) {
        const wchar_t la = toLower(*a);
        const wchar_t lb = toLower(*b);
        if (la != lb)
            return la < lb ? -1 : 1;
        if (la == 0)
            return 0;
    }
}

CString CString::Tokenize(const wchar_t* delimiters, int& start) const {
    // A start at or past the end, including the one a previous call leaves after the last token,
    // ends the tokenizing.
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    const auto set = viewOf(delimiters);
    // With no delimiters the rest of the string is one token, and start moves to the length so
    // that the next call ends.
    if (set.empty()) {
        CString rest = Mid(start);
        start = GetLength();
        return rest;
    }
    const auto from = m_text.find_first_not_of(set, static_cast<std::size_t>(start));
    if (from == std::wstring::npos) {
        start = -1;
        return CString();
    }
    // For the last token find_first_of gives npos, clamped to the size. For "a,,b" with "," from
    // 0, the first call returns "a" and sets start to 2; the next call skips the second comma,
    // returns "b" and sets start to 5; the call after that finds start past the end and sets it to
    // -1.
    const auto end = std::min(m_text.find_first_of(set, from), m_text.size());
    start = static_cast<int>(end) + 1;
    return CString(m_text.substr(from, end - from));
}

void CString::FormatV(const wchar_t* format, va_list args) { m_text = platform::vformatWide(format, args); }

void CString::AppendFormatV(const wchar_t* format, va_list args) { m_text += platform::vformatWide(format, args); }

void CString::Format(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::Format(UINT formatId, ...) {
    // An id that is not found is formatted as an empty format, which leaves the text empty.
    const auto format = platform::loadResourceString(formatId);
    va_list args;
    va_start(args, formatId);
    FormatV(format ? format->c_str() : L"", args);
    va_end(args);
}

void CString::AppendFormat(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

BOOL CString::LoadString(UINT id) {
    auto text = platform::loadResourceString(id);
    if (!text)
        return FALSE;
    // The text is replaced only when the load succeeds.
    m_text = std::move(*text);
    return TRUE;
}
