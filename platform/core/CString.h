#pragma once
// CString: the wide string class the program's code is written against,
// held in a std::wstring (a copy is a plain copy, never shared).
//
// Where it differs from the class it imitates:
// - Characters are wchar_t (32 bits); narrow text is taken as code page 1252.
// - An index or count out of range never throws: GetAt and operator[] give
//   0, SetAt does nothing, and Left, Right, Mid, Insert and Delete clamp as
//   the original clamps its in-range cases.
// - Tokenize with an empty token set returns the rest of the string once
//   and then ends, instead of returning it again forever; a negative start
//   ends the tokenizing instead of throwing.
// - Find, Replace and the others see the whole string, also past an
//   embedded zero character.
// - MakeLower, MakeUpper and CompareNoCase use Unicode's simple case
//   mapping, independent of the global locale.
// - Format follows the Windows C library's rules (see WideFormat.h).
// - A buffer from GetBuffer(n) holds n characters plus the terminator; it
//   stays valid until the next call that changes the string.

#include "WinTypes.h"

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    // A null pointer gives an empty string; a string-table id wrapped as a
    // pointer (MAKEINTRESOURCE) loads that string.
    CString(const wchar_t* text);
    CString(const wchar_t* text, int length);
    CString(const char* text);
    CString(wchar_t ch, int repeat = 1);
    CString(const std::wstring& text) : m_text(text) {}
    CString(std::wstring&& text) : m_text(std::move(text)) {}

    CString& operator=(const wchar_t* text);
    CString& operator=(const char* text);
    CString& operator=(wchar_t ch);
    CString& operator=(const std::wstring& text);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    wchar_t GetAt(int index) const;
    void SetAt(int index, wchar_t ch);
    wchar_t operator[](int index) const { return GetAt(index); }
    operator const wchar_t*() const { return m_text.c_str(); }
    const wchar_t* GetString() const { return m_text.c_str(); }
    // The standard-library view of the text, for code outside the Windows
    // idiom.
    const std::wstring& GetStdString() const { return m_text; }

    // A writable buffer of at least minLength characters plus a terminator,
    // holding the current text. ReleaseBuffer(-1) takes the text up to the
    // first zero character; another length takes that many characters.
    wchar_t* GetBuffer(int minLength = 0);
    wchar_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void Truncate(int length);

    void SetString(const wchar_t* text);
    void SetString(const wchar_t* text, int length);
    void Append(const wchar_t* text);
    void Append(const CString& text) { m_text += text.m_text; }
    void AppendChar(wchar_t ch) { m_text += ch; }

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const wchar_t* charSet) const;
    CString SpanExcluding(const wchar_t* charSet) const;

    // All give -1 when there is no match.
    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const wchar_t* charSet) const;

    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();
    // Without arguments these remove white space.
    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(const wchar_t* chars);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(const wchar_t* chars);
    CString& TrimRight();
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(const wchar_t* chars);

    // These return the number of replacements or removals.
    int Replace(wchar_t oldCh, wchar_t newCh);
    int Replace(const wchar_t* oldText, const wchar_t* newText);
    int Remove(wchar_t ch);
    // These return the new length.
    int Insert(int index, wchar_t ch);
    int Insert(int index, const wchar_t* text);
    int Delete(int index, int count = 1);

    // <0, 0 or >0, comparing character values.
    int Compare(const wchar_t* other) const;
    int CompareNoCase(const wchar_t* other) const;

    // The next token after position start, skipping leading delimiters;
    // start moves past the token, or becomes -1 when no token is left (and
    // the result is empty).
    CString Tokenize(const wchar_t* delimiters, int& start) const;

    void Format(const wchar_t* format, ...);
    void Format(UINT formatId, ...);
    void FormatV(const wchar_t* format, va_list args);
    void AppendFormat(const wchar_t* format, ...);
    void AppendFormatV(const wchar_t* format, va_list args);

    // Loads a string-table entry; on failure the text is left as it was.
    BOOL LoadString(UINT id);

    CString& operator+=(const CString& text) {
        m_text += text.m_text;
        return *this;
    }
    CString& operator+=(const wchar_t* text) {
        Append(text);
        return *this;
    }
    CString& operator+=(const char* text) { return *this += CString(text); }
    CString& operator+=(wchar_t ch) {
        m_text += ch;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const wchar_t* b) { return CString(a) += b; }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString(a) += b; }
    friend CString operator+(const CString& a, wchar_t b) { return CString(a) += b; }
    friend CString operator+(wchar_t a, const CString& b) { return CString(a) += b; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
        return a.m_text.compare(b.m_text) <=> 0;
    }
    friend std::strong_ordering operator<=>(const CString& a, const wchar_t* b) { return a.Compare(b) <=> 0; }

private:
    std::wstring m_text;
};

using CStringW = CString;
