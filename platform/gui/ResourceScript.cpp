/*
 * Turns a UTF-8 byte buffer into lines of word, string and comma tokens, and converts word tokens
 * to 32-bit numbers. readResourceScript decodes the bytes once into a wide string and scans it
 * with a single index. It hands quoted strings to readString, which moves that same index past the
 * closing quote. Any character the scanner cannot place fails the whole read; nothing is skipped.
 */
#include "ResourceScript.h"

#include <QString>

#include <cwctype>

namespace platform {

namespace {

// '+' and '-' count as word characters, so "-1" or "A+B" reads as one word token; scriptNumber
// rejects the sign afterwards.
bool isWordChar(wchar_t c) {
    return std::iswalnum(static_cast<wint_t>(c)) || c == L'_' || c == L'+' || c == L'-';
}

// Reads a quoted string starting after its opening quote.
std::optional<std::wstring> readString(const std::wstring& text, std::size_t& i) {
    std::wstring out;
    while (i < text.size()) {
        const wchar_t c = text[i++];
        if (c == L'\n')
            return std::nullopt;
        if (c == L'"') {
            // Inside a string a doubled quote stands for one quote, so "a""b" yields a"b; a single
            // quote ends the string.
            if (i < text.size() && text[i] == L'"') {
                out += L'"';
                ++i;
                continue;
            }
            return out;
        }
        if (c != L'\\') {
            out += c;
            continue;
        }
        // A backslash as the very last character leaves its escape unfinished, so the string
        // fails.
        if (i >= text.size())
            return std::nullopt;
        switch (const wchar_t e = text[i++]) {
        case L't':
            out += L'\t';
            break;
        case L'n':
            out += L'\n';
            break;
        case L'\\':
        case L'"':
            out += e;
            break;
        default:
            return std::nullopt;
        }
    }
    // Reaching the end of the text without a closing quote fails, just as a newline inside the
    // string does.
    return std::nullopt;
}

} // namespace

std::optional<std::vector<ScriptLine>> readResourceScript(std::span<const std::byte> bytes) {
    const std::wstring text =
        QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
            .toStdWString();
    std::vector<ScriptLine> lines;
    ScriptLine line;
    std::size_t i = 0;
    // Only non-empty lines are kept, so blank lines and comment-only lines add no entry; clear()
    // puts the moved-from vector back into a known empty state.
    auto endLine = [&] {
        if (!line.empty())
            lines.push_back(std::move(line));
        line.clear();
    };
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L'\n') {
            endLine();
            ++i;
        } else if (c == L' ' || c == L'\t' || c == L'\r') {
            ++i;
        } else if (c == L'/' && i + 1 < text.size() && text[i + 1] == L'/') {
            while (i < text.size() && text[i] != L'\n')
                ++i;
        } else if (c == L',') {
            line.push_back({ScriptToken::Kind::Comma, {}});
            ++i;
        } else if (c == L'"') {
            ++i;
            auto s = readString(text, i);
            if (!s)
                return std::nullopt;
            line.push_back({ScriptToken::Kind::String, std::move(*s)});
        } else if (isWordChar(c)) {
            const std::size_t start = i;
            while (i < text.size() && isWordChar(text[i]))
                ++i;
            line.push_back({ScriptToken::Kind::Word, text.substr(start, i - start)});
        } else {
            return std::nullopt;
        }
    }
    // Flushes a last line that has no trailing newline.
    endLine();
    return lines;
}

std::optional<unsigned long> scriptNumber(const std::wstring& word) {
    // A word longer than twelve characters is refused before any digit is read.
    if (word.empty() || word.size() > 12)
        return std::nullopt;
    int base = 10;
    std::size_t start = 0;
    // "0x" on its own is not longer than two characters, so it is parsed as decimal and fails on
    // the 'x'.
    if (word.size() > 2 && word[0] == L'0' && (word[1] == L'x' || word[1] == L'X')) {
        base = 16;
        start = 2;
    }
    unsigned long long value = 0;
    for (std::size_t i = start; i < word.size(); ++i) {
        const wchar_t c = word[i];
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return std::nullopt;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // The bound is checked after every digit, so the 64-bit accumulator never overflows:
        // "4294967296" passes nine digits, then reaches 4294967296, which exceeds 0xFFFFFFFF and
        // fails.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return static_cast<unsigned long>(value);
}

} // namespace platform
