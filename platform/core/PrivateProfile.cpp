/*
 * Answers private-profile queries by reading the whole file on each call. The bytes are decoded to
 * wide text according to the byte-order mark, then parsed into an ordered list of sections with
 * their entries. Lookups scan that list case-insensitively and take the first match. Results are
 * copied into the caller's buffer by copyValue for one value or by copyList for a list of names.
 * Nothing is cached, so each call sees the file as it is at that moment.
 */
#include "PrivateProfile.h"

#include "CaseFold.h"
#include "CodePage.h"
#include "Paths.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// 16 MiB; readText treats a larger file as missing.
constexpr std::uintmax_t kMaxFileSize = 16u << 20;

struct Entry {
    std::wstring key;
    std::wstring value;
};

// Sections keep the file's order and its duplicates, which is what lets findSection return the
// first of a repeated name.
struct Section {
    std::wstring name;
    std::vector<Entry> entries;
};

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f'; }

// Only isBlank characters are removed; CR and LF never reach here because parse splits lines on
// them.
std::wstring trim(std::wstring_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return std::wstring(text.substr(begin, end - begin));
}

// "\"a b\"" gives "a b". A lone quote, or two different quote marks, is kept as it is.
std::wstring unquote(std::wstring value) {
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::wstring decodeUtf16(const std::string& bytes, std::size_t start, bool bigEndian) {
    std::u16string units;
    // Each unit takes two bytes, so an odd final byte is dropped.
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
    }
    std::wstring text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            text.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // An unpaired surrogate of either kind becomes U+FFFD.
            text.push_back(L'\uFFFD');
        } else {
            text.push_back(static_cast<wchar_t>(u));
        }
    }
    return text;
}

std::optional<std::wstring> readText(LPCWSTR fileName) {
    if (!fileName || !*fileName)
        return std::nullopt;
    const std::string path = platform::findExistingNativePath(fileName);
    if (path.empty())
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::streamoff>(in.tellg());
    // A negative size means tellg failed; that case and an oversized file both give no text, like
    // a missing file.
    if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxFileSize)
        return std::nullopt;
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), size);
    // Keeps only the bytes actually read, in case fewer arrived than tellg reported.
    bytes.resize(static_cast<std::size_t>(in.gcount()));

    // The mark's bytes are skipped before decoding; text with no mark is taken as code page 1252.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return platform::utf8ToWide(std::string_view(bytes).substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return decodeUtf16(bytes, 2, false);
    if (bytes.starts_with("\xFE\xFF"))
        return decodeUtf16(bytes, 2, true);
    return platform::cp1252ToWide(bytes);
}

std::vector<Section> parse(const std::wstring& text) {
    std::vector<Section> sections;
    std::size_t begin = 0;
    while (begin < text.size()) {
        // A line ends at a lone CR or a lone LF, so "\r\n" yields an extra empty line, which the
        // blank check below skips.
        std::size_t end = text.find_first_of(L"\r\n", begin);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring line = trim(std::wstring_view(text).substr(begin, end - begin));
        begin = end + 1;
        if (line.empty() || line.front() == L';')
            continue;
        if (line.front() == L'[') {
            // The name is the trimmed text between '[' and the first ']', and text after ']' is
            // ignored. A line with no ']' starts no section, so its entries go to the previous
            // one.
            const auto close = line.find(L']');
            if (close != std::wstring::npos)
                sections.push_back(Section{trim(std::wstring_view(line).substr(1, close - 1)), {}});
            continue;
        }
        const auto equals = line.find(L'=');
        // Entries before the first header and lines without '=' are ignored. Splitting at the
        // first '=' makes "a = b=c" give key "a" and value "b=c".
        if (sections.empty() || equals == std::wstring::npos)
            continue;
        sections.back().entries.push_back(
            Entry{trim(std::wstring_view(line).substr(0, equals)), unquote(trim(std::wstring_view(line).substr(equals + 1)))});
    }
    return sections;
}

const Section* findSection(const std::vector<Section>& sections, std::wstring_view name) {
    const std::wstring wanted = trim(name);
    for (const auto& section : sections)
        if (platform::equalsNoCase(section.name, wanted))
            return &section;
    return nullptr;
}

const Entry* findEntry(const Section& section, std::wstring_view key) {
    const std::wstring wanted = trim(key);
    for (const auto& entry : section.entries)
        if (platform::equalsNoCase(entry.key, wanted))
            return &entry;
    return nullptr;
}

DWORD copyValue(std::wstring_view value, LPWSTR out, DWORD size) {
    // Needs a size of at least 1, which GetPrivateProfileStringW checks. "hello" with size 4
    // copies "hel" and returns 3.
    const std::size_t count = std::min<std::size_t>(value.size(), size - 1);
    value.copy(out, count);
    out[count] = L'\0';
    return static_cast<DWORD>(count);
}

// Names each followed by a terminator, then a final terminator.
DWORD copyList(const std::vector<std::wstring>& names, LPWSTR out, DWORD size) {
    // With size 1 only one terminator fits, so the list is empty and the result is 0.
    if (size < 2) {
        out[0] = L'\0';
        return 0;
    }
    std::size_t at = 0;
    for (const auto& name : names) {
        // The test reserves the last slot for the final terminator. "ab" and "cd" with size 7 fit
        // exactly, giving 6. With size 6, the second name is cut to "c", out[4] and out[5] become
        // terminators, and the result is 4.
        if (at + name.size() + 1 > size - 1) {
            // Cut: keep what fits, then the two terminators.
            const std::size_t room = size - 2 - at;
            name.copy(out + at, room);
            out[size - 2] = L'\0';
            out[size - 1] = L'\0';
            return size - 2;
        }
        name.copy(out + at, name.size());
        at += name.size();
        out[at++] = L'\0';
    }
    // With no names, this writes the only terminator, so an empty list is a single null character.
    out[at] = L'\0';
    return static_cast<DWORD>(at == 0 ? 0 : at);
}

std::optional<std::wstring> lookup(LPCWSTR appName, LPCWSTR keyName, LPCWSTR fileName) {
    // Each lookup reads and parses the file again.
    const auto text = readText(fileName);
    if (!text)
        return std::nullopt;
    const auto sections = parse(*text);
    const Section* section = findSection(sections, appName);
    if (!section)
        return std::nullopt;
    const Entry* entry = findEntry(*section, keyName);
    if (!entry)
        return std::nullopt;
    return entry->value;
}

} // namespace

DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returned,
                               DWORD size, LPCWSTR fileName) {
    // A null buffer or a zero size returns 0 and writes nothing.
    if (!returned || size == 0)
        return 0;
    // A null section lists section names; a null key lists that section's keys. A missing file or
    // section gives an empty list, never the default.
    if (!appName || !keyName) {
        std::vector<std::wstring> names;
        if (const auto text = readText(fileName)) {
            const auto sections = parse(*text);
            if (!appName) {
                for (const auto& section : sections)
                    names.push_back(section.name);
            } else if (const Section* section = findSection(sections, appName)) {
                for (const auto& entry : section->entries)
                    names.push_back(entry.key);
            }
        }
        return copyList(names, returned, size);
    }
    if (const auto value = lookup(appName, keyName, fileName))
        return copyValue(*value, returned, size);
    // A found value is returned untouched. Only the default has its trailing blanks dropped; its
    // leading blanks stay.
    std::wstring_view fallback = defaultValue ? defaultValue : L"";
    while (!fallback.empty() && isBlank(fallback.back()))
        fallback.remove_suffix(1);
    return copyValue(fallback, returned, size);
}

UINT GetPrivateProfileIntW(LPCWSTR appName, LPCWSTR keyName, INT defaultValue, LPCWSTR fileName) {
    // A null section or key gives the default without reading the file.
    const auto value = appName && keyName ? lookup(appName, keyName, fileName) : std::nullopt;
    if (!value || value->empty())
        return static_cast<UINT>(defaultValue);
    std::size_t i = 0;
    while (i < value->size() && isBlank((*value)[i]))
        ++i;
    bool negative = false;
    if (i < value->size() && ((*value)[i] == L'-' || (*value)[i] == L'+'))
        negative = (*value)[i++] == L'-';
    UINT base = 10;
    // "0x" alone switches to hex but has no digits, which gives 0.
    if (i + 1 < value->size() && (*value)[i] == L'0' && ((*value)[i + 1] == L'x' || (*value)[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    UINT number = 0; // unsigned arithmetic wraps as the 32-bit result does
    for (; i < value->size(); ++i) {
        const wchar_t c = (*value)[i];
        UINT digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<UINT>(c - L'0');
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = static_cast<UINT>(c - L'a' + 10);
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = static_cast<UINT>(c - L'A' + 10);
        else
            break;
        // Parsing stops at the first character that is not a digit of the base, so "12abc" gives
        // 12. Overflow wraps modulo 2^32, so "4294967296" gives 0.
        number = number * base + digit;
    }
    // Negation is unsigned: "-5" gives 4294967291, the bit pattern of -5.
    return negative ? 0u - number : number;
}
