/*
 * Converts a RegistryKey tree to and from a line-based UTF-8 text format. formatRegistryFile
 * writes a header line, then one K line per key, walking the tree depth-first, and a closing end
 * line. Each K line carries the key's full path as quoted names and is followed by V lines holding
 * a quoted name, a decimal type, and either quoted text or x-prefixed hex. parseRegistryFile reads
 * the lines back through LineReader, sending V lines to the key of the latest K line. The whole
 * file is rejected at the first bad line, with a short reason returned through error.
 */
#include "RegistryFile.h"

#include "CodePage.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kHeader = "dravo-registry 1";
constexpr std::string_view kEnd = "end";

// Control characters, DEL, surrogate code units and values above U+10FFFF are escaped. This keeps
// control bytes out of the file (quoted() rejects them raw) and leaves only single valid code
// points for UTF-8.
bool needsEscape(wchar_t c) {
    const auto u = static_cast<std::uint32_t>(c);
    return u < 0x20 || u == 0x7F || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF;
}

void appendQuoted(std::string& out, std::wstring_view text) {
    out += '"';
    for (const wchar_t c : text) {
        if (c == L'\\' || c == L'"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (needsEscape(c)) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\u{%X}", static_cast<unsigned>(static_cast<std::uint32_t>(c)));
            out += buf;
        } else {
            out += wideToUtf8(std::wstring_view(&c, 1));
        }
    }
    out += '"';
}

// Lowercase, two digits per byte after an x, so an empty value is the lone word x. Example: {0x01,
// 0xAB} gives x01ab.
void appendHex(std::string& out, const std::vector<BYTE>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += 'x';
    for (const BYTE b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
}

// path holds the names from the root down to key and is pushed and popped around each recursion.
// That way every K line carries its full path, and the root's line is a bare K.
void formatKey(std::string& out, const RegistryKey& key, std::vector<std::wstring_view>& path) {
    out += 'K';
    for (const auto& name : path) {
        out += ' ';
        appendQuoted(out, name);
    }
    out += '\n';
    for (const auto& value : key.values()) {
        out += "V ";
        appendQuoted(out, value.name);
        out += ' ';
        out += std::to_string(value.type);
        out += ' ';
        if (isRegistryTextType(value.type))
            appendQuoted(out, value.text);
        else
            appendHex(out, value.bytes);
        out += '\n';
    }
    for (const auto& sub : key.subkeys()) {
        path.push_back(sub->name());
        formatKey(out, *sub, path);
        path.pop_back();
    }
}

// Reads the tokens of one line. Every failure is a damaged file.
class LineReader {
public:
    explicit LineReader(std::string_view line) : m_line(line) {}

    bool atEnd() {
        skipSpaces();
        return m_pos == m_line.size();
    }

    // A run of non-space bytes, or nullopt when only spaces remain. Only ' ' separates words, so a
    // tab belongs to a word.
    std::optional<std::string_view> word() {
        skipSpaces();
        const std::size_t start = m_pos;
        while (m_pos < m_line.size() && m_line[m_pos] != ' ')
            ++m_pos;
        if (m_pos == start)
            return std::nullopt;
        return m_line.substr(start, m_pos - start);
    }

    bool startsQuoted() {
        skipSpaces();
        return m_pos < m_line.size() && m_line[m_pos] == '"';
    }

    // Bytes between escapes are converted from UTF-8 in one piece by flushPlain, so multibyte
    // sequences are never split. A raw control byte, a bad escape or a missing closing quote
    // yields nullopt.
    std::optional<std::wstring> quoted() {
        if (!startsQuoted())
            return std::nullopt;
        ++m_pos;
        std::wstring text;
        std::size_t plainStart = m_pos;
        auto flushPlain = [&] {
            text += utf8ToWide(m_line.substr(plainStart, m_pos - plainStart));
        };
        while (m_pos < m_line.size()) {
            const char c = m_line[m_pos];
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return std::nullopt;
            if (c == '"') {
                flushPlain();
                ++m_pos;
                return text;
            }
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            flushPlain();
            ++m_pos;
            const auto escaped = escape();
            if (!escaped)
                return std::nullopt;
            text += *escaped;
            plainStart = m_pos;
        }
        return std::nullopt;
    }

private:
    void skipSpaces() {
        while (m_pos < m_line.size() && m_line[m_pos] == ' ')
            ++m_pos;
    }

    std::optional<wchar_t> escape() {
        if (m_pos >= m_line.size())
            return std::nullopt;
        const char c = m_line[m_pos++];
        if (c == '\\' || c == '"')
            return static_cast<wchar_t>(c);
        if (c != 'u' || m_pos >= m_line.size() || m_line[m_pos] != '{')
            return std::nullopt;
        const std::size_t close = m_line.find('}', m_pos);
        if (close == std::string_view::npos || close == m_pos + 1 || close - m_pos - 1 > 8)
            return std::nullopt;
        std::uint32_t value = 0;
        const char* first = m_line.data() + m_pos + 1;
        const char* last = m_line.data() + close;
        const auto [ptr, ec] = std::from_chars(first, last, value, 16);
        if (ec != std::errc() || ptr != last)
            return std::nullopt;
        m_pos = close + 1;
        return static_cast<wchar_t>(value);
    }

    std::string_view m_line;
    std::size_t m_pos = 0;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The word must be an x followed by an even number of digits, which makes its total length odd.
// Example: x0a1B gives {0x0A, 0x1B}, while x0a1 is rejected.
std::optional<std::vector<BYTE>> parseHex(std::string_view word) {
    if (word.empty() || word[0] != 'x' || word.size() % 2 != 1)
        return std::nullopt;
    std::vector<BYTE> bytes;
    bytes.reserve(word.size() / 2);
    for (std::size_t i = 1; i < word.size(); i += 2) {
        const int hi = hexDigit(word[i]);
        const int lo = hexDigit(word[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    return bytes;
}

// The whole word must be decimal digits that fit a DWORD; from_chars rejects a sign, and overflow
// or trailing characters fail too.
std::optional<DWORD> parseType(std::string_view word) {
    DWORD type = 0;
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), type, 10);
    if (ec != std::errc() || ptr != word.data() + word.size())
        return std::nullopt;
    return type;
}

// Each name descends from the root and adds keys as needed, so a later K line with the same path
// merges into the same key. Names with a backslash are rejected because splitKeyPath could never
// reach them.
bool parseKeyLine(LineReader& reader, RegistryKey& root, RegistryKey*& current) {
    RegistryKey* key = &root;
    while (!reader.atEnd()) {
        const auto name = reader.quoted();
        if (!name || name->empty() || name->find(L'\\') != std::wstring::npos)
            return false;
        key = key->subkey(*name).get();
    }
    current = key;
    return true;
}

// Name and type come first because the type decides whether quoted text or a hex word follows. A
// repeated value name fails the file instead of replacing the earlier value.
bool parseValueLine(LineReader& reader, RegistryKey& key) {
    RegistryValue value;
    auto name = reader.quoted();
    const auto typeWord = reader.word();
    const auto type = typeWord ? parseType(*typeWord) : std::nullopt;
    if (!name || !type)
        return false;
    value.name = std::move(*name);
    value.type = *type;
    if (isRegistryTextType(value.type)) {
        auto text = reader.quoted();
        if (!text)
            return false;
        value.text = std::move(*text);
    } else {
        const auto word = reader.word();
        auto bytes = word ? parseHex(*word) : std::nullopt;
        if (!bytes)
            return false;
        value.bytes = std::move(*bytes);
    }
    // Sizes are 32-bit for every caller.
    if (!reader.atEnd() || value.reportedSize() > 0xFFFFFFFFu || key.findValue(value.name))
        return false;
    key.setValue(std::move(value));
    return true;
}

} // namespace

// Output always ends with the end line and its newline, which the parser requires.
std::string formatRegistryFile(const RegistryKey& root) {
    std::string out(kHeader);
    out += '\n';
    std::vector<std::wstring_view> path;
    formatKey(out, root, path);
    out += kEnd;
    out += '\n';
    return out;
}

// Every line, including the end line, must end in \n, and a final \r is dropped so CRLF files also
// read. Empty text is truncated, a V line before any K line fails because current is still null,
// and even an empty line after end is an error.
std::shared_ptr<RegistryKey> parseRegistryFile(std::string_view text, std::string& error) {
    if (text.size() > kMaxRegistryFileSize) {
        error = "too large";
        return nullptr;
    }
    auto root = std::make_shared<RegistryKey>(std::wstring(), nullptr);
    RegistryKey* current = nullptr;
    std::size_t lineNumber = 0;
    bool ended = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) {
            error = "truncated";
            return nullptr;
        }
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (ended) {
            error = "data after the end";
            return nullptr;
        }
        bool ok = true;
        if (lineNumber == 1) {
            ok = line == kHeader;
        } else if (line == kEnd) {
            ended = true;
        } else {
            LineReader reader(line);
            const auto tag = reader.word();
            // A blank or all-space line has no tag and fails here.
            if (tag == "K")
                ok = parseKeyLine(reader, *root, current);
            else if (tag == "V")
                ok = current && parseValueLine(reader, *current);
            else
                ok = false;
        }
        if (!ok) {
            error = lineNumber == 1 ? "not a registry file" : "bad line " + std::to_string(lineNumber);
            return nullptr;
        }
    }
    if (!ended) {
        error = "truncated";
        return nullptr;
    }
    return root;
}

} // namespace platform
