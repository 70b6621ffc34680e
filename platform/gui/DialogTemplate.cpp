/*
 * Turns dialog templates into DialogTemplate values from two sources: a line-based text form with
 * DIALOG, CAPTION, STYLE, EXSTYLE, CLASS, FONT and CONTROL statements, and the binary DLGTEMPLATE
 * layout in memory. For the text form, LineReader splits a line into words, quoted texts, numbers
 * and style expressions whose names are looked up in styleNames and idNames, and parseLine fills
 * the template. parseDialogTemplate turns a ParseError into a message that carries the line
 * number. BinaryReader walks the binary form with a bounds check on each read, and any overrun
 * makes the result empty. findDialogTemplate reads the program's resource by id as text and
 * reports damage on stderr.
 */
#include "DialogTemplate.h"

#include "CodePage.h"
#include "Resources.h"
#include "Win32.h"
#include "WinMessageBox.h"

#include <cctype>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace platform {
namespace {

// Pairs each constant's spelling with its value, so a template writes a style exactly as it is
// spelled in C source.
#define DRAVO_STYLE(name) {#name, static_cast<DWORD>(name)}

// Built once, on first use; the keys view string literals, so they stay valid for the program's
// life. Lookups are exact and case-sensitive. A composite name such as WS_OVERLAPPEDWINDOW maps to
// all its bits, and a name whose value is zero, such as WS_OVERLAPPED or BS_PUSHBUTTON, changes
// nothing when ORed in or removed with NOT.
const std::unordered_map<std::string_view, DWORD>& styleNames() {
    static const std::unordered_map<std::string_view, DWORD> names = {
        DRAVO_STYLE(WS_OVERLAPPED), DRAVO_STYLE(WS_POPUP), DRAVO_STYLE(WS_CHILD), DRAVO_STYLE(WS_MINIMIZE),
        DRAVO_STYLE(WS_VISIBLE), DRAVO_STYLE(WS_DISABLED), DRAVO_STYLE(WS_CLIPSIBLINGS),
        DRAVO_STYLE(WS_CLIPCHILDREN), DRAVO_STYLE(WS_MAXIMIZE), DRAVO_STYLE(WS_CAPTION), DRAVO_STYLE(WS_BORDER),
        DRAVO_STYLE(WS_DLGFRAME), DRAVO_STYLE(WS_VSCROLL), DRAVO_STYLE(WS_HSCROLL), DRAVO_STYLE(WS_SYSMENU),
        DRAVO_STYLE(WS_THICKFRAME), DRAVO_STYLE(WS_GROUP), DRAVO_STYLE(WS_TABSTOP), DRAVO_STYLE(WS_MINIMIZEBOX),
        DRAVO_STYLE(WS_MAXIMIZEBOX), DRAVO_STYLE(WS_SIZEBOX), DRAVO_STYLE(WS_OVERLAPPEDWINDOW),
        DRAVO_STYLE(WS_POPUPWINDOW),
        DRAVO_STYLE(WS_EX_DLGMODALFRAME), DRAVO_STYLE(WS_EX_NOPARENTNOTIFY), DRAVO_STYLE(WS_EX_TOPMOST),
        DRAVO_STYLE(WS_EX_ACCEPTFILES), DRAVO_STYLE(WS_EX_TRANSPARENT), DRAVO_STYLE(WS_EX_TOOLWINDOW),
        DRAVO_STYLE(WS_EX_WINDOWEDGE), DRAVO_STYLE(WS_EX_CLIENTEDGE), DRAVO_STYLE(WS_EX_CONTEXTHELP),
        DRAVO_STYLE(WS_EX_RIGHT), DRAVO_STYLE(WS_EX_CONTROLPARENT), DRAVO_STYLE(WS_EX_STATICEDGE),
        DRAVO_STYLE(WS_EX_APPWINDOW), DRAVO_STYLE(WS_EX_NOACTIVATE),
        DRAVO_STYLE(DS_ABSALIGN), DRAVO_STYLE(DS_SYSMODAL), DRAVO_STYLE(DS_3DLOOK), DRAVO_STYLE(DS_FIXEDSYS),
        DRAVO_STYLE(DS_NOFAILCREATE), DRAVO_STYLE(DS_LOCALEDIT), DRAVO_STYLE(DS_SETFONT),
        DRAVO_STYLE(DS_MODALFRAME), DRAVO_STYLE(DS_NOIDLEMSG), DRAVO_STYLE(DS_SETFOREGROUND),
        DRAVO_STYLE(DS_CONTROL), DRAVO_STYLE(DS_CENTER), DRAVO_STYLE(DS_CENTERMOUSE), DRAVO_STYLE(DS_CONTEXTHELP),
        DRAVO_STYLE(DS_SHELLFONT),
        DRAVO_STYLE(BS_PUSHBUTTON), DRAVO_STYLE(BS_DEFPUSHBUTTON), DRAVO_STYLE(BS_CHECKBOX),
        DRAVO_STYLE(BS_AUTOCHECKBOX), DRAVO_STYLE(BS_RADIOBUTTON), DRAVO_STYLE(BS_3STATE),
        DRAVO_STYLE(BS_AUTO3STATE), DRAVO_STYLE(BS_GROUPBOX), DRAVO_STYLE(BS_AUTORADIOBUTTON),
        DRAVO_STYLE(BS_OWNERDRAW), DRAVO_STYLE(BS_LEFTTEXT), DRAVO_STYLE(BS_ICON), DRAVO_STYLE(BS_BITMAP),
        DRAVO_STYLE(BS_LEFT), DRAVO_STYLE(BS_RIGHT), DRAVO_STYLE(BS_CENTER), DRAVO_STYLE(BS_TOP),
        DRAVO_STYLE(BS_BOTTOM), DRAVO_STYLE(BS_VCENTER), DRAVO_STYLE(BS_PUSHLIKE), DRAVO_STYLE(BS_MULTILINE),
        DRAVO_STYLE(BS_NOTIFY), DRAVO_STYLE(BS_FLAT),
        DRAVO_STYLE(ES_LEFT), DRAVO_STYLE(ES_CENTER), DRAVO_STYLE(ES_RIGHT), DRAVO_STYLE(ES_MULTILINE),
        DRAVO_STYLE(ES_UPPERCASE), DRAVO_STYLE(ES_LOWERCASE), DRAVO_STYLE(ES_PASSWORD),
        DRAVO_STYLE(ES_AUTOVSCROLL), DRAVO_STYLE(ES_AUTOHSCROLL), DRAVO_STYLE(ES_NOHIDESEL),
        DRAVO_STYLE(ES_READONLY), DRAVO_STYLE(ES_WANTRETURN), DRAVO_STYLE(ES_NUMBER),
        DRAVO_STYLE(SS_LEFT), DRAVO_STYLE(SS_CENTER), DRAVO_STYLE(SS_RIGHT), DRAVO_STYLE(SS_ICON),
        DRAVO_STYLE(SS_BLACKRECT), DRAVO_STYLE(SS_GRAYRECT), DRAVO_STYLE(SS_WHITERECT),
        DRAVO_STYLE(SS_BLACKFRAME), DRAVO_STYLE(SS_GRAYFRAME), DRAVO_STYLE(SS_WHITEFRAME),
        DRAVO_STYLE(SS_SIMPLE), DRAVO_STYLE(SS_LEFTNOWORDWRAP), DRAVO_STYLE(SS_OWNERDRAW), DRAVO_STYLE(SS_BITMAP),
        DRAVO_STYLE(SS_ETCHEDHORZ), DRAVO_STYLE(SS_ETCHEDVERT), DRAVO_STYLE(SS_ETCHEDFRAME),
        DRAVO_STYLE(SS_NOPREFIX), DRAVO_STYLE(SS_NOTIFY), DRAVO_STYLE(SS_CENTERIMAGE), DRAVO_STYLE(SS_RIGHTJUST),
        DRAVO_STYLE(SS_SUNKEN), DRAVO_STYLE(SS_ENDELLIPSIS),
        DRAVO_STYLE(LBS_NOTIFY), DRAVO_STYLE(LBS_SORT), DRAVO_STYLE(LBS_NOREDRAW), DRAVO_STYLE(LBS_MULTIPLESEL),
        DRAVO_STYLE(LBS_OWNERDRAWFIXED), DRAVO_STYLE(LBS_OWNERDRAWVARIABLE), DRAVO_STYLE(LBS_HASSTRINGS),
        DRAVO_STYLE(LBS_USETABSTOPS), DRAVO_STYLE(LBS_NOINTEGRALHEIGHT), DRAVO_STYLE(LBS_MULTICOLUMN),
        DRAVO_STYLE(LBS_WANTKEYBOARDINPUT), DRAVO_STYLE(LBS_EXTENDEDSEL), DRAVO_STYLE(LBS_DISABLENOSCROLL),
        DRAVO_STYLE(LBS_NOSEL),
        DRAVO_STYLE(CBS_SIMPLE), DRAVO_STYLE(CBS_DROPDOWN), DRAVO_STYLE(CBS_DROPDOWNLIST),
        DRAVO_STYLE(CBS_OWNERDRAWFIXED), DRAVO_STYLE(CBS_OWNERDRAWVARIABLE), DRAVO_STYLE(CBS_AUTOHSCROLL),
        DRAVO_STYLE(CBS_SORT), DRAVO_STYLE(CBS_HASSTRINGS), DRAVO_STYLE(CBS_NOINTEGRALHEIGHT),
        DRAVO_STYLE(CBS_DISABLENOSCROLL),
        DRAVO_STYLE(SBS_HORZ), DRAVO_STYLE(SBS_VERT),
        DRAVO_STYLE(TBS_AUTOTICKS), DRAVO_STYLE(TBS_VERT), DRAVO_STYLE(TBS_HORZ), DRAVO_STYLE(TBS_TOP),
        DRAVO_STYLE(TBS_BOTTOM), DRAVO_STYLE(TBS_LEFT), DRAVO_STYLE(TBS_RIGHT), DRAVO_STYLE(TBS_BOTH),
        DRAVO_STYLE(TBS_NOTICKS), DRAVO_STYLE(TBS_ENABLESELRANGE), DRAVO_STYLE(TBS_FIXEDLENGTH),
        DRAVO_STYLE(TBS_NOTHUMB), DRAVO_STYLE(TBS_TOOLTIPS),
        DRAVO_STYLE(PBS_SMOOTH), DRAVO_STYLE(PBS_VERTICAL),
        DRAVO_STYLE(UDS_WRAP), DRAVO_STYLE(UDS_SETBUDDYINT), DRAVO_STYLE(UDS_ALIGNRIGHT),
        DRAVO_STYLE(UDS_ALIGNLEFT), DRAVO_STYLE(UDS_AUTOBUDDY), DRAVO_STYLE(UDS_ARROWKEYS), DRAVO_STYLE(UDS_HORZ),
        DRAVO_STYLE(UDS_NOTHOUSANDS),
        DRAVO_STYLE(ACS_CENTER), DRAVO_STYLE(ACS_TRANSPARENT), DRAVO_STYLE(ACS_AUTOPLAY),
        DRAVO_STYLE(LVS_REPORT), DRAVO_STYLE(LVS_SINGLESEL), DRAVO_STYLE(LVS_SHOWSELALWAYS),
        DRAVO_STYLE(LVS_NOSORTHEADER),
        DRAVO_STYLE(TTS_ALWAYSTIP), DRAVO_STYLE(TTS_NOPREFIX),
    };
    return names;
}

#undef DRAVO_STYLE

// The only IDs a CONTROL line may give by name; any other ID must be written as a number.
const std::unordered_map<std::string_view, int>& idNames() {
    static const std::unordered_map<std::string_view, int> names = {
        {"IDOK", IDOK},     {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT}, {"IDRETRY", IDRETRY},
        {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES},   {"IDNO", IDNO},       {"IDCLOSE", IDCLOSE},
        {"IDHELP", IDHELP}};
    return names;
}

// Thrown anywhere in the readers and caught by the public functions below, which turn it into an
// error text or an empty result.
struct ParseError {
    std::string message;
};

// Splits one line into its words and quoted texts.
class LineReader {
public:
    // Keeps a view of the line, so the line's text must outlive the reader.
    explicit LineReader(std::string_view line) : m_line(line) {}

    // Moves the position past blanks as a side effect.
    bool atEnd() {
        skipBlanks();
        return m_pos >= m_line.size();
    }

    // A '|' is a word of its own even without blanks around it, so "A|B" reads as three words; any
    // other word stops at a blank, a '|' or a '"'. Throws when nothing is left or a quote comes
    // next.
    std::string_view word() {
        skipBlanks();
        const std::size_t start = m_pos;
        if (m_pos < m_line.size() && m_line[m_pos] == '|') {
            ++m_pos;
            return m_line.substr(start, 1);
        }
        while (m_pos < m_line.size() && !std::isspace(static_cast<unsigned char>(m_line[m_pos])) &&
               m_line[m_pos] != '|' && m_line[m_pos] != '"')
            ++m_pos;
        if (start == m_pos)
            throw ParseError{"expected a word"};
        return m_line.substr(start, m_pos - start);
    }

    // Restores the position afterwards; returns an empty view at the end of the line.
    std::string_view peekWord() {
        const std::size_t saved = m_pos;
        std::string_view w = atEnd() ? std::string_view() : word();
        m_pos = saved;
        return w;
    }

    // A doubled quote stands for one quote, a backslash takes the next character literally except
    // \n and \t, and the collected bytes are decoded as UTF-8. Example: "a""b\t" gives a"b
    // followed by a tab.
    std::wstring text() {
        skipBlanks();
        if (m_pos >= m_line.size() || m_line[m_pos] != '"')
            throw ParseError{"expected a text in double quotes"};
        ++m_pos;
        std::string out;
        for (;;) {
            if (m_pos >= m_line.size())
                throw ParseError{"text without its closing quote"};
            const char c = m_line[m_pos++];
            if (c == '"') {
                if (m_pos < m_line.size() && m_line[m_pos] == '"') {
                    out += '"';
                    ++m_pos;
                    continue;
                }
                break;
            }
            if (c == '\\' && m_pos < m_line.size()) {
                const char e = m_line[m_pos++];
                out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                continue;
            }
            out += c;
        }
        return utf8ToWide(out);
    }

    // Accepts an optional '-' and then decimal digits or 0x with hex digits, and the whole word
    // must be used. Example: -0x10 has the digits 10 in base 16, a magnitude of 16 and the value
    // -16. A bare 0x is read as decimal and fails, because from_chars stops after the 0.
    long number(long min, long max) {
        const std::string_view w = word();
        long value = 0;
        const bool negative = !w.empty() && w[0] == '-';
        std::string_view digits = negative ? w.substr(1) : w;
        int base = 10;
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            digits.remove_prefix(2);
            base = 16;
        }
        unsigned long magnitude = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || magnitude > 0xffffffffUL)
            throw ParseError{"expected a number, got \"" + std::string(w) + "\""};
        value = negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
        if (value < min || value > max)
            throw ParseError{"number out of range: " + std::string(w)};
        return value;
    }

    // Coordinates and sizes must fit a signed 16-bit value, -32768 to 32767.
    short coordinate() { return static_cast<short>(number(std::numeric_limits<short>::min(), std::numeric_limits<short>::max())); }

    // name | name | NOT name | 0x10 ... up to the end of the line or the
    // word EXSTYLE.
    DWORD style(DWORD start) {
        // Terms are ORed into `start` and a NOT term clears its bits. Example: from
        // WS_CHILD|WS_VISIBLE, "NOT WS_VISIBLE | WS_TABSTOP" gives WS_CHILD|WS_TABSTOP. An empty
        // list returns `start` unchanged.
        DWORD value = start;
        bool expectTerm = true;
        // Stops before the word EXSTYLE without using it up, so the caller can read the extended
        // list next.
        while (!atEnd() && peekWord() != "EXSTYLE") {
            std::string_view w = peekWord();
            if (w == "|") {
                if (expectTerm)
                    throw ParseError{"\"|\" without a style before it"};
                word();
                expectTerm = true;
                continue;
            }
            if (!expectTerm)
                throw ParseError{"styles must be joined by \"|\""};
            bool remove = false;
            // NOT applies only to the single term that follows it.
            if (w == "NOT") {
                word();
                remove = true;
            }
            const DWORD bits = styleTerm();
            value = remove ? (value & ~bits) : (value | bits);
            expectTerm = false;
        }
        if (expectTerm && value != start)
            throw ParseError{"style list ends with \"|\""};
        return value;
    }

private:
    // A term that starts with a digit or '-' is a number from INT_MIN to 0xffffffff, cast to its
    // 32-bit pattern, so -1 sets every bit; anything else must be a known name.
    DWORD styleTerm() {
        const std::string_view w = peekWord();
        if (!w.empty() && (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-'))
            return static_cast<DWORD>(number(std::numeric_limits<int>::min(), 0xffffffffL));
        word();
        auto it = styleNames().find(w);
        if (it == styleNames().end())
            throw ParseError{"unknown style " + std::string(w)};
        return it->second;
    }

    // Passes each character as unsigned char, as isspace needs for bytes above 0x7f such as UTF-8
    // ones.
    void skipBlanks() {
        while (m_pos < m_line.size() && std::isspace(static_cast<unsigned char>(m_line[m_pos])))
            ++m_pos;
    }

    std::string_view m_line;
    std::size_t m_pos = 0;
};

// A known name or a number from -1 to 0xffff; -1 becomes 0xffff, so "-1" and "0xffff" give the
// same ID.
UINT controlId(LineReader& line) {
    const std::string_view w = line.peekWord();
    if (auto it = idNames().find(w); it != idNames().end()) {
        line.word();
        return static_cast<UINT>(it->second);
    }
    const long id = line.number(-1, 0xffff);
    return id < 0 ? 0xffffu : static_cast<UINT>(id);
}

// Reads the class as a bare word, then the ID, a quoted text, x y cx cy, a style list and an
// optional EXSTYLE list. The style starts from WS_CHILD|WS_VISIBLE, so a control is a visible
// child unless NOT removes those bits.
DialogItem parseControl(LineReader& line) {
    DialogItem item;
    item.className = utf8ToWide(line.word());
    item.id = controlId(line);
    item.text = line.text();
    item.x = line.coordinate();
    item.y = line.coordinate();
    item.cx = line.coordinate();
    item.cy = line.coordinate();
    item.style = line.style(WS_CHILD | WS_VISIBLE);
    // style() returns only at the end of the line or before the word EXSTYLE, so the word skipped
    // next is always EXSTYLE.
    if (!line.atEnd()) {
        line.word();  // EXSTYLE
        item.exStyle = line.style(0);
    }
    return item;
}

// DIALOG must be the first statement, and it may appear once. Any later CAPTION, STYLE, EXSTYLE or
// CLASS overwrites an earlier one, so the last one wins.
void parseLine(LineReader& line, DialogTemplate& dialog, bool& sawDialog) {
    const std::string_view keyword = line.word();
    if (keyword == "DIALOG") {
        if (sawDialog)
            throw ParseError{"a second DIALOG line"};
        sawDialog = true;
        dialog.x = line.coordinate();
        dialog.y = line.coordinate();
        dialog.cx = line.coordinate();
        dialog.cy = line.coordinate();
        return;
    }
    if (!sawDialog)
        throw ParseError{"the template must start with its DIALOG line"};
    if (keyword == "CAPTION") {
        dialog.caption = line.text();
    } else if (keyword == "STYLE") {
        // Starts from 0 and replaces the whole style, including the default from
        // parseDialogTemplate and the DS_SETFONT set by an earlier FONT line; a FONT after STYLE
        // keeps both.
        dialog.style = line.style(0);
    } else if (keyword == "EXSTYLE") {
        dialog.exStyle = line.style(0);
    } else if (keyword == "CLASS") {
        dialog.className = line.text();
    } else if (keyword == "FONT") {
        // The point size must be 1 to 72; DS_SETFONT marks the template as carrying a font, as the
        // binary form does.
        dialog.pointSize = static_cast<int>(line.number(1, 72));
        dialog.faceName = line.text();
        dialog.style |= DS_SETFONT;
    } else if (keyword == "CONTROL") {
        // Caps the list at 0xffff items, the most that the binary header's WORD item count can
        // hold.
        if (dialog.items.size() >= 0xffff)
            throw ParseError{"too many controls"};
        dialog.items.push_back(parseControl(line));
    } else {
        throw ParseError{"unknown statement " + std::string(keyword)};
    }
    // A statement must use up its whole line.
    if (!line.atEnd())
        throw ParseError{"unexpected text at the end of the line"};
}

// The binary form: 16-bit units, strings and ordinals as the dialog manager
// lays them out.
class BinaryReader {
public:
    // Every read is bounded by `size`, and the bytes must stay valid while the reader is used.
    BinaryReader(const std::byte* data, std::size_t size) : m_data(data), m_size(size) {}

    // Copies with memcpy, so an unaligned position is harmless; T must be trivially copyable.
    template <class T>
    T read() {
        need(sizeof(T));
        T value;
        std::memcpy(&value, m_data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }

    // Reads zero-terminated UTF-16, one bounds-checked unit at a time, so a missing terminator
    // ends in "template cut short".
    std::wstring string() {
        std::wstring out;
        for (;;) {
            const auto unit = read<char16_t>();
            if (unit == 0)
                break;
            out += static_cast<wchar_t>(unit);
        }
        return fromUtf16(out);
    }

    // An ordinal (0xFFFF and a number) or a string; nothing for an empty entry.
    std::wstring stringOrOrdinal(WORD* ordinal) {
        *ordinal = 0;
        // Looks at the first WORD without moving past it; 0xFFFF means that the next WORD is an
        // ordinal. *ordinal is reset first, so the caller can test it after each entry.
        need(2);
        WORD first;
        std::memcpy(&first, m_data + m_pos, 2);
        if (first == 0xffff) {
            m_pos += 2;
            *ordinal = read<WORD>();
            return {};
        }
        return string();
    }

    // Rounds the position up to a multiple of n, counted from the template's start. Example: 22
    // becomes 24 for n = 4. It checks no bounds itself; the next read does.
    void alignTo(std::size_t n) { m_pos = (m_pos + n - 1) / n * n; }
    void skip(std::size_t n) {
        need(n);
        m_pos += n;
    }

private:
    // Written as n > m_size - m_pos so that m_pos + n cannot overflow, and the first test keeps
    // the subtraction from wrapping.
    void need(std::size_t n) const {
        if (m_pos > m_size || n > m_size - m_pos)
            throw ParseError{"template cut short"};
    }

    // Joins a high and a low surrogate into one code point and copies unpaired units as they are.
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    static std::wstring fromUtf16(const std::wstring& units) {
        std::wstring out;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const auto u = static_cast<char32_t>(units[i]);
            if (u >= 0xd800 && u < 0xdc00 && i + 1 < units.size()) {
                const auto low = static_cast<char32_t>(units[i + 1]);
                if (low >= 0xdc00 && low < 0xe000) {
                    out += static_cast<wchar_t>(0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00));
                    ++i;
                    continue;
                }
            }
            out += static_cast<wchar_t>(u);
        }
        return out;
    }

    const std::byte* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The predefined class ordinals of the binary form; any other ordinal makes the whole template
// fail.
std::wstring classOfOrdinal(WORD ordinal) {
    switch (ordinal) {
    case 0x80: return L"Button";
    case 0x81: return L"Edit";
    case 0x82: return L"Static";
    case 0x83: return L"ListBox";
    case 0x84: return L"ScrollBar";
    case 0x85: return L"ComboBox";
    default: throw ParseError{"unknown control class ordinal"};
    }
}

} // namespace

TemplateParseResult parseDialogTemplate(std::string_view text) {
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    bool sawDialog = false;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        // A last line without '\n' is still read.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        LineReader line(raw);
        if (line.atEnd() || line.peekWord().starts_with('#'))
            continue;
        try {
            parseLine(line, dialog, sawDialog);
        } catch (const ParseError& e) {
            return {std::nullopt, "line " + std::to_string(lineNumber) + ": " + e.message};
        }
    }
    if (!sawDialog)
        return {std::nullopt, "no DIALOG line"};
    return {std::move(dialog), {}};
}

// Reads the header, the menu, class and caption entries, an optional font, and then cdit items,
// each aligned to 4 bytes. An overrun or an unknown class ordinal gives nullopt with no error
// text.
std::optional<DialogTemplate> readDialogTemplate(const DLGTEMPLATE* binary, std::size_t size) {
    if (!binary)
        return std::nullopt;
    const auto* base = reinterpret_cast<const std::byte*>(binary);
    BinaryReader reader(base, size);
    DialogTemplate dialog;
    try {
        const auto header = reader.read<DLGTEMPLATE>();
        dialog.style = header.style;
        dialog.exStyle = header.dwExtendedStyle;
        dialog.x = header.x;
        dialog.y = header.y;
        dialog.cx = header.cx;
        dialog.cy = header.cy;
        WORD ordinal = 0;
        reader.stringOrOrdinal(&ordinal);  // menus are not offered in dialogs
        // A class given as an ordinal leaves className empty.
        dialog.className = reader.stringOrOrdinal(&ordinal);
        dialog.caption = reader.string();
        // The point size WORD and the face name are all that DS_SETFONT adds in this layout.
        if (dialog.style & DS_SETFONT) {
            dialog.pointSize = reader.read<WORD>();
            dialog.faceName = reader.string();
        }
        for (WORD i = 0; i < header.cdit; ++i) {
            reader.alignTo(4);
            const auto itemHeader = reader.read<DLGITEMTEMPLATE>();
            DialogItem item;
            item.style = itemHeader.style;
            item.exStyle = itemHeader.dwExtendedStyle;
            item.x = itemHeader.x;
            item.y = itemHeader.y;
            item.cx = itemHeader.cx;
            item.cy = itemHeader.cy;
            item.id = itemHeader.id;
            // An ordinal class leaves the string empty and is then replaced by its name.
            item.className = reader.stringOrOrdinal(&ordinal);
            if (ordinal)
                item.className = classOfOrdinal(ordinal);
            // A text given as an ordinal is dropped, and the item's text stays empty.
            item.text = reader.stringOrOrdinal(&ordinal);
            // Skips the creation data, a WORD byte count followed by that many bytes.
            reader.skip(reader.read<WORD>());
            dialog.items.push_back(std::move(item));
        }
    } catch (const ParseError&) {
        return std::nullopt;
    }
    return dialog;
}

// The resource is read as the text form; a missing one gives nullopt quietly, and a damaged one
// also prints the parser's message.
std::optional<DialogTemplate> findDialogTemplate(UINT id) {
    const auto blob = findResourceBlob(RT_DIALOG, id);
    if (!blob)
        return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(blob->data()), blob->size());
    auto result = parseDialogTemplate(text);
    if (!result.dialog)
        std::fprintf(stderr, "Dravo: dialog template %u is damaged: %s\n", id, result.error.c_str());
    return std::move(result.dialog);
}

} // namespace platform
