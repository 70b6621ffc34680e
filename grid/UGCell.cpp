/*
 * Implements a grid cell as a set of optional properties. Each setter stores a field and sets its
 * CELLPROP bit in m_propertyBits, and each getter returns the field only while that bit is set, or
 * else a fallback. Text and number share one value: m_dataType decides whether m_text or m_number
 * is the source, and getDisplayText formats a number into m_text through the user's locale each
 * time it is asked. Copying goes through transferProperties, which copies only the fields whose
 * bits the source has. Font, pen, bitmap, format and style pointers are copied as plain pointers,
 * while the saved copy and the extra memory are copied in full.
 */
#include "UGCell.h"

#include "Nls.h"
#include "OleAuto.h"
#include "WinSystemMetrics.h"
#include "WindowApi.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <limits>
#include <new>
#include <string>

namespace {

// resetToDefaults sets these bits, so a cleared cell already reports data type, colours, alignment
// and theme kind as set, and their getters return the stored defaults instead of the fallbacks.
constexpr unsigned kClearedBits = CELLPROP_DATATYPE | CELLPROP_TEXTCOLOR | CELLPROP_BACKCOLOR | CELLPROP_HLTEXTCOLOR |
                                  CELLPROP_HLBACKCOLOR | CELLPROP_ALIGNMENT | CELLPROP_THEMEKIND;

// A locale string of at most `size` - 1 characters; empty when the locale has none.
std::wstring localeString(LCTYPE type, int size) {
    // Size counts wide characters including the terminator, so a size of 4 allows three
    // characters; if the value does not fit, GetLocaleInfoW fails and the result is empty.
    std::wstring buffer(static_cast<std::size_t>(size), L'\0');
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer.data(), size) == 0)
        return {};
    // Trims the buffer to the characters before the first terminator.
    buffer.resize(std::wcslen(buffer.c_str()));
    return buffer;
}

int localeInt(LCTYPE type) {
    const std::wstring value = localeString(type, 8);
    // Parses the locale value as a decimal number, for example "1" gives 1; a missing value gives
    // 0.
    return value.empty() ? 0 : std::wcstol(value.c_str(), nullptr, 10);
}

void replaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with) {
    // An empty pattern would match at every position, so it is refused.
    if (what.empty())
        return;
    // The search resumes past the inserted text, so a replacement that contains the pattern cannot
    // loop.
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The shortest digits that read back as the same double, in plain notation.
std::wstring shortestDigits(double value) {
    char buffer[400];
    // Fixed format with no precision gives the shortest digits that round-trip, for example 0.1
    // gives "0.1" and 1e20 gives "100000000000000000000"; 400 characters hold even the largest
    // double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc{})
        return L"0";
    return std::wstring(buffer, result.ptr);
}

std::wstring fixedDigits(double value, int decimals) {
    char buffer[400];
    // A negative decimals value is taken by printf as an omitted precision (six places); output
    // that would not fit falls back to the shortest digits.
    const int n = std::snprintf(buffer, sizeof buffer, "%1.*f", decimals, value);
    if (n < 0 || n >= static_cast<int>(sizeof buffer))
        return shortestDigits(value);
    return std::wstring(buffer, buffer + n);
}

int dateParts(double date, int* second, int* minute, int* hour, int* day, int* month, int* year) {
    SYSTEMTIME st{};
    // If the conversion fails, every part becomes -1 and the result is 1.
    const bool ok = VariantTimeToSystemTime(date, &st) != FALSE;
    *second = ok ? st.wSecond : -1;
    *minute = ok ? st.wMinute : -1;
    *hour = ok ? st.wHour : -1;
    *day = ok ? st.wDay : -1;
    *month = ok ? st.wMonth : -1;
    *year = ok ? st.wYear : -1;
    return ok ? 0 : 1;
}

} // namespace

// Every field starts from clearAll's values.
CUGCell::CUGCell() { clearAll(); }

CUGCell::CUGCell(const CUGCell& other) {
    // clearAll first gives defaults to the fields that the source's bits do not cover, and also to
    // the empty saved copy that the copy then replaces.
    clearAll();
    copyPropertiesFrom(&other);
}

CUGCell& CUGCell::operator=(const CUGCell& other) {
    // Self-assignment is skipped here; copyCellProperties would refuse it anyway, returning 1.
    if (this != &other)
        copyPropertiesFrom(&other);
    return *this;
}

CUGCell::~CUGCell() = default;

int CUGCell::clearProperty(unsigned bit) {
    // Only the bit goes; the field keeps its value, and setPropertyBits can make it visible again.
    m_propertyBits &= ~bit;
    return 0;
}

int CUGCell::setPropertyBits(unsigned bits) {
    // Replaces all bits at once and changes no field.
    m_propertyBits = bits;
    return 0;
}

// ---- text and value ---------------------------------------------------

int CUGCell::setCellText(const wchar_t* text) {
    m_text = text;
    m_dataType = CELLDATA_STRING;
    // Empty text drops the text bit but keeps the data-type bit, now set to string.
    if (m_text.IsEmpty())
        m_propertyBits &= ~CELLPROP_TEXT;
    else
        m_propertyBits |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

int CUGCell::appendText(const wchar_t* text) {
    // Appending cannot create text: a cell without the text bit returns 1 unchanged. On a number
    // cell it appends to the last formatted text, or to "" if none was formatted, and the cell
    // becomes a string.
    if (!hasProperty(CELLPROP_TEXT))
        return 1;
    m_text += text;
    m_dataType = CELLDATA_STRING;
    m_propertyBits |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

int CUGCell::getCellText(CString& text) {
    if (!hasProperty(CELLPROP_TEXT))
        return 1;
    // Goes through getDisplayText so that a number cell yields its formatted text.
    text = getDisplayText();
    return 0;
}

const wchar_t* CUGCell::getDisplayText() {
    if (!hasProperty(CELLPROP_TEXT))
        return nullptr;
    // Formats again on every call, so a locale change shows up; the returned pointer lives in
    // m_text and is valid only until the cell's text changes.
    if (m_dataType == CELLDATA_NUMBER)
        formatNumberText();
    return m_text.GetString();
}

// The number's display form: the shortest digits that read back as the
// number (or the set number of decimals), then the user's locale.
void CUGCell::formatNumberText() {
    const bool withDecimals = hasProperty(CELLPROP_DECIMALS) != 0;
    // With set decimals the digits are fixed, for example 1234.5 at 2 gives "1234.50", and the
    // stripping below is skipped.
    std::wstring work = withDecimals ? fixedDigits(m_number, m_decimals) : shortestDigits(m_number);
    const std::size_t dot = work.find(L'.');
    if (!withDecimals) {
        // Strips trailing zeros only after a point, so "1200" keeps its zeros.
        if (dot != std::wstring::npos)
            work.erase(work.find_last_not_of(L'0') + 1);
        const std::size_t sign = work.starts_with(L'-') ? 1 : 0;
        const std::size_t firstKept = work.find_first_not_of(L'0', sign);
        // Removes leading zeros after an optional sign: "0.5" becomes ".5" and "-0.5" becomes
        // "-.5"; an all-zero string such as "0" becomes empty.
        work.erase(sign, (firstKept == std::wstring::npos ? work.size() : firstKept) - sign);
    }
    while (!work.empty() && work.back() == L'.')
        work.pop_back();
    // Zero and negative zero end up here: "" and "-" both become "0".
    if (work.empty() || work == L"-")
        work = L"0";
    if (!hasProperty(CELLPROP_NOLOCALEFORMAT)) {
        const std::size_t point = work.rfind(L'.');
        std::wstring decimal = localeString(LOCALE_SDECIMAL, 4);
        std::wstring thousands = localeString(LOCALE_STHOUSAND, 4);
        NUMBERFMTW format{};
        // Without set decimals, the count is the digits after the point, for example "12.375"
        // gives 3, so GetNumberFormatW neither rounds nor pads.
        format.NumDigits = withDecimals ? static_cast<UINT>(m_decimals)
                                        : (point == std::wstring::npos ? 0u : static_cast<UINT>(work.size() - point - 1));
        // The locale's leading-zero setting decides whether ".5" is shown as "0.5".
        format.LeadingZero = static_cast<UINT>(localeInt(LOCALE_ILZERO));
        format.Grouping = 3;
        format.lpDecimalSep = decimal.data();
        format.lpThousandSep = thousands.data();
        format.NegativeOrder = static_cast<UINT>(localeInt(LOCALE_INEGNUMBER));
        wchar_t out[256];
        // GetNumberFormatW needs '.' as the point in its input; if it fails, only the point is
        // swapped for the locale separator, without grouping.
        if (GetNumberFormatW(LOCALE_USER_DEFAULT, 0, work.c_str(), &format, out, 256) > 0)
            work = out;
        else
            replaceAll(work, L".", decimal);
    }
    m_text = work;
}

// Counts m_text as it stands: for a number cell this is the text of the last getDisplayText call,
// or 0 if it has not been formatted since setNumericValue.
int CUGCell::getTextLength() const { return hasProperty(CELLPROP_TEXT) ? m_text.GetLength() : 0; }

int CUGCell::setNumericValue(double value) {
    // The old text is emptied so that it cannot be shown for the new number; getDisplayText
    // formats it when asked.
    m_text.Empty();
    m_number = value;
    m_dataType = CELLDATA_NUMBER;
    m_propertyBits |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

double CUGCell::getNumber() const {
    if (!hasProperty(CELLPROP_TEXT))
        return 0.0;
    // Number, date and currency cells hold their value in m_number; string and bool cells parse
    // their text, so a bool "1" gives 1.0.
    if (m_dataType == CELLDATA_NUMBER || m_dataType == CELLDATA_DATETIME || m_dataType == CELLDATA_CURRENCY)
        return m_number;
    double value = 0.0;
    parseNumber(m_text, &value);
    return value;
}

namespace {
// Truncation toward zero that stays defined outside the target's range.
template <typename T>
T truncated(double value) {
    // NaN gives 0; values past the limits clamp to them, for example 3e10 gives INT_MAX, and -2.7
    // truncates to -2.
    if (std::isnan(value))
        return 0;
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (value <= lo)
        return std::numeric_limits<T>::min();
    // For long the maximum rounds up to 2^63 as a double, so >= catches that value before a cast
    // that would overflow.
    if (value >= hi)
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}
} // namespace

int CUGCell::getNumericValue(int* value) const {
    if (!hasProperty(CELLPROP_TEXT))
        return 1;
    *value = truncated<int>(getNumber());
    return 0;
}

int CUGCell::getNumericValue(long* value) const {
    if (!hasProperty(CELLPROP_TEXT))
        return 1;
    *value = truncated<long>(getNumber());
    return 0;
}

int CUGCell::getNumericValue(float* value) const {
    if (!hasProperty(CELLPROP_TEXT))
        return 1;
    *value = static_cast<float>(getNumber());
    return 0;
}

int CUGCell::getNumericValue(double* value) const {
    if (!hasProperty(CELLPROP_TEXT))
        return 1;
    *value = getNumber();
    return 0;
}

int CUGCell::setBoolValue(int flag) {
    // Stored as "1" or "0" so that getNumber's text parse reads it as 1 or 0.
    m_text = flag ? L"1" : L"0";
    m_dataType = CELLDATA_BOOL;
    m_propertyBits |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

int CUGCell::getBoolValue() const {
    // A value above zero is true, so "-1" is false.
    if (getNumber() > 0)
        return 1;
    // Text starting with T or t is also true, for example "true", which parses to 0; this reads
    // m_text even when the text bit is clear.
    if (!m_text.IsEmpty() && (m_text[0] == L'T' || m_text[0] == L't'))
        return 1;
    return 0;
}

int CUGCell::setDateTimeValue(int second, int minute, int hour, int day, int month, int year) {
    // COleDateTime checks the parts; an impossible date such as month 13 has an invalid status and
    // gives the placeholder text.
    const COleDateTime date(year, month, day, hour, minute, second);
    BSTR text = nullptr;
    // The text comes from the user locale's date form; setCellText copies it before the BSTR is
    // freed.
    if (date.GetStatus() == COleDateTime::valid && VarBstrFromDate(date.m_dt, LOCALE_USER_DEFAULT, 0, &text) == S_OK) {
        setCellText(text);
        SysFreeString(text);
    } else {
        setCellText(L"Invalid DateTime");
    }
    // The date value is stored even when it is invalid.
    m_number = date.m_dt;
    // Must follow setCellText, which set the type to string.
    m_dataType = CELLDATA_DATETIME;
    m_propertyBits |= CELLPROP_TEXT | CELLPROP_DATATYPE;
    return 0;
}

int CUGCell::getDateTimeValue(int* second, int* minute, int* hour, int* day, int* month, int* year) const {
    // A date cell uses its stored value; any other cell parses its text. The result is 0 in both
    // cases, even when every part is -1.
    if (m_dataType == CELLDATA_DATETIME) {
        dateParts(m_number, second, minute, hour, day, month, year);
        return 0;
    }
    DATE date = 0;
    if (VarDateFromStr(m_text, LOCALE_USER_DEFAULT, 0, &date) != S_OK)
        date = -1e9;  // no date: every part -1
    dateParts(date, second, minute, hour, day, month, year);
    return 0;
}

int CUGCell::setValueKind(int kind) {
    // An unchanged kind is a no-op only if the data-type bit is already set.
    if (kind == m_dataType && hasProperty(CELLPROP_DATATYPE))
        return 0;
    if (hasProperty(CELLPROP_TEXT)) {
        if (kind == CELLDATA_NUMBER) {
            // The text is parsed first, then emptied; getDisplayText formats it again from the
            // number.
            parseNumber(getDisplayText(), &m_number);
            m_text.Empty();
        } else if (kind == CELLDATA_DATETIME) {
            DATE date = 0;
            const HRESULT hr = VarDateFromStr(getDisplayText(), LOCALE_USER_DEFAULT, 0, &date);
            // A text that is no date gives 0.0 on a type mismatch and -1.0 on other failures; the
            // text itself stays.
            m_number = hr == S_OK ? date : (hr == DISP_E_TYPEMISMATCH ? 0.0 : -1.0);
        } else if (kind == CELLDATA_CURRENCY) {
            if (m_dataType == CELLDATA_NUMBER) {
                // Example: 3.14159 becomes the text "3.14" while m_number keeps the full value.
                m_text = fixedDigits(m_number, 2).c_str();
            } else {
                // The amount keeps its fraction; a text that is no amount
                // leaves the value as it was.
                CY amount{};
                // CY is fixed-point with four decimals, so "12.5" gives int64 125000, which is
                // 12.5.
                if (VarCyFromStr(getDisplayText(), LOCALE_USER_DEFAULT, 0, &amount) == S_OK)
                    m_number = static_cast<double>(amount.int64) / 10000.0;
            }
        }
    }
    // String and bool targets only change the kind; text and number stay as they are.
    m_dataType = static_cast<short>(kind);
    m_propertyBits |= CELLPROP_DATATYPE;
    return 0;
}

// A cell without the data-type bit reads as string, whatever m_dataType holds.
int CUGCell::getValueKind() const { return hasProperty(CELLPROP_DATATYPE) ? m_dataType : CELLDATA_STRING; }

int CUGCell::parseNumber(const wchar_t* text, double* value) {
    std::wstring work = text ? text : L"";
    // Thousands separators go before the decimal separator becomes '.', so under a locale using
    // '.' for thousands and ',' for decimals, "1.234,5" becomes "1234,5" and then "1234.5".
    replaceAll(work, localeString(LOCALE_STHOUSAND, 4), L"");
    replaceAll(work, localeString(LOCALE_SCURRENCY, 6), L"");
    replaceAll(work, localeString(LOCALE_SDECIMAL, 4), L".");
    *value = std::wcstod(work.c_str(), nullptr);
    return 0;
}

int CUGCell::parseBool(const wchar_t* text, int* flag) {
    // Only the first character counts: 0, F or f is false, and anything else is true, including
    // null and empty text.
    const wchar_t c = text ? text[0] : L'\0';
    *flag = (c == L'0' || c == L'F' || c == L'f') ? 0 : 1;
    return 0;
}

int CUGCell::parseDateTime(const wchar_t* text, int* second, int* minute, int* hour, int* day, int* month,
                           int* year) {
    DATE date = 0;
    // On null or unparsable text it returns 1 and leaves every output untouched.
    if (!text || VarDateFromStr(text, LOCALE_USER_DEFAULT, 0, &date) != S_OK)
        return 1;
    dateParts(date, second, minute, hour, day, month, year);
    return 0;
}

// ---- mechanical accessors ----------------------------------------------

int CUGCell::setLabelString(const wchar_t* text) {
    m_label = text;
    m_propertyBits |= CELLPROP_LABEL;
    return 0;
}

const wchar_t* CUGCell::getLabelString() const { return hasProperty(CELLPROP_LABEL) ? m_label.GetString() : nullptr; }

int CUGCell::getLabelString(CString& text) const {
    if (!hasProperty(CELLPROP_LABEL))
        return 1;
    text = m_label;
    return 0;
}

int CUGCell::setMask(const wchar_t* text) {
    m_mask = text;
    m_propertyBits |= CELLPROP_MASK;
    return 0;
}

const wchar_t* CUGCell::getMask() const { return hasProperty(CELLPROP_MASK) ? m_mask.GetString() : nullptr; }

int CUGCell::getMask(CString& text) const {
    if (!hasProperty(CELLPROP_MASK))
        return 1;
    text = m_mask;
    return 0;
}

// Each line below defines a setter that stores the field and sets its bit, and a getter whose
// fallback is evaluated only while the bit is clear. For colours this happens only after
// clearProperty, because resetToDefaults sets their bits.
#define UG_ACCESSOR(Set, Get, Type, field, bit, fallback)                                                         \
    int CUGCell::Set(Type value) {                                                                                 \
        field = value;                                                                                             \
        m_propertyBits |= bit;                                                                                     \
        return 0;                                                                                                  \
    }                                                                                                              \
    Type CUGCell::Get() const { return hasProperty(bit) ? field : (fallback); }

UG_ACCESSOR(setCellTag, getCellTag, int, m_tag, CELLPROP_TAG, 0)
UG_ACCESSOR(setDecimalPlaces, getDecimalPlaces, int, m_decimals, CELLPROP_DECIMALS, 0)
UG_ACCESSOR(setTextColor, getTextColor, COLORREF, m_textColor, CELLPROP_TEXTCOLOR, GetSysColor(COLOR_WINDOWTEXT))
UG_ACCESSOR(setBackgroundColor, getBackgroundColor, COLORREF, m_backColor, CELLPROP_BACKCOLOR, GetSysColor(COLOR_WINDOW))
UG_ACCESSOR(setSelectedTextColor, getSelectedTextColor, COLORREF, m_hlTextColor, CELLPROP_HLTEXTCOLOR,
            GetSysColor(COLOR_HIGHLIGHTTEXT))
UG_ACCESSOR(setSelectedBackgroundColor, getSelectedBackgroundColor, COLORREF, m_hlBackColor, CELLPROP_HLBACKCOLOR,
            GetSysColor(COLOR_HIGHLIGHT))
UG_ACCESSOR(setTextAlignment, getTextAlignment, short, m_alignment, CELLPROP_ALIGNMENT, 0)
UG_ACCESSOR(setBorderStyle, getBorderStyle, short, m_borderStyle, CELLPROP_BORDERSTYLE, 0)
UG_ACCESSOR(setBorderPen, getBorderPen, CPen*, m_borderPen, CELLPROP_BORDERPEN, nullptr)
UG_ACCESSOR(setCellFont, getCellFont, CFont*, m_font, CELLPROP_FONT, nullptr)
UG_ACCESSOR(setCellTypeIndex, getCellTypeIndex, int, m_cellType, CELLPROP_CELLTYPE, 0)
UG_ACCESSOR(setCellTypeStyle, getCellTypeStyle, int, m_cellTypeStyle, CELLPROP_CELLTYPESTYLE, 0)

#undef UG_ACCESSOR

int CUGCell::setReadOnlyFlag(int flag) {
    // Any nonzero flag is stored as 1.
    m_readOnly = flag ? 1 : 0;
    m_propertyBits |= CELLPROP_READONLY;
    return 0;
}

int CUGCell::getReadOnlyFlag() const { return hasProperty(CELLPROP_READONLY) ? m_readOnly : 0; }

// A null pointer clears the bit, so the getter returns null either way; a non-null one sets it.
#define UG_POINTER(Set, Get, Type, field, bit)                                                                    \
    int CUGCell::Set(Type* value) {                                                                                \
        field = value;                                                                                             \
        if (value)                                                                                                 \
            m_propertyBits |= bit;                                                                                 \
        else                                                                                                       \
            m_propertyBits &= ~(bit);                                                                              \
        return 0;                                                                                                  \
    }                                                                                                              \
    Type* CUGCell::Get() const { return hasProperty(bit) ? field : nullptr; }

UG_POINTER(setCellBitmap, getCellBitmap, CBitmap, m_bitmap, CELLPROP_BITMAP)
UG_POINTER(setCellFormat, getCellFormat, CUGCellFormat, m_format, CELLPROP_FORMAT)
UG_POINTER(setStyleCell, getStyleCell, CUGCell, m_style, CELLPROP_STYLE)

#undef UG_POINTER

int CUGCell::setJoinOrigin(int origin, int columnOffset, int rowOffset) {
    m_joinOrigin = origin;
    m_joinColOffset = columnOffset;
    m_joinRowOffset = rowOffset;
    m_propertyBits |= CELLPROP_JOIN;
    return 0;
}

int CUGCell::getJoinOrigin(int* origin, int* columnOffset, int* rowOffset) const {
    // Returns 1 without touching the outputs when no join is set.
    if (!hasProperty(CELLPROP_JOIN))
        return 1;
    *origin = m_joinOrigin;
    *columnOffset = m_joinColOffset;
    *rowOffset = m_joinRowOffset;
    return 0;
}

int CUGCell::setUseThemes(bool use) {
    // Neither setter changes a property bit; the theme-kind bit comes from kClearedBits.
    m_useThemes = use;
    return 0;
}

int CUGCell::setThemeCellKind(int kind) {
    m_themeCellKind = kind;
    return 0;
}

void* CUGCell::getExtraMemory() {
    // Needs both the bit and the flag. After a zero-size allocation the vector is empty, so data()
    // may be null.
    return hasProperty(CELLPROP_EXTRAMEMORY) && m_hasExtraMemory ? m_extraMemory.data() : nullptr;
}

int CUGCell::getExtraMemorySize() const {
    return hasProperty(CELLPROP_EXTRAMEMORY) ? static_cast<int>(m_extraMemory.size()) : 0;
}

// ---- copying -----------------------------------------------------------

// Copies the source's set properties over the destination's. The saved
// copy and the extra memory are copied, never shared.
void CUGCell::transferProperties(const CUGCell& s, CUGCell& d) {
    if (&s == &d)
        return;
    d.m_useThemes = s.m_useThemes;
    // The bits are ORed, so the destination keeps properties that the source lacks.
    d.m_propertyBits |= s.m_propertyBits;
    const unsigned bits = s.m_propertyBits;
    // The number travels with the text bit, because number, date and currency values live in
    // m_number under CELLPROP_TEXT.
    if (bits & CELLPROP_TEXT) {
        d.m_text = s.m_text;
        d.m_number = s.m_number;
    }
    if (bits & CELLPROP_MASK)
        d.m_mask = s.m_mask;
    if (bits & CELLPROP_LABEL)
        d.m_label = s.m_label;
    if (bits & CELLPROP_FORMAT)
        d.m_format = s.m_format;
    if (bits & CELLPROP_STYLE)
        d.m_style = s.m_style;
    if (bits & CELLPROP_DATATYPE)
        d.m_dataType = s.m_dataType;
    if (bits & CELLPROP_TAG)
        d.m_tag = s.m_tag;
    if (bits & CELLPROP_CELLTYPE)
        d.m_cellType = s.m_cellType;
    if (bits & CELLPROP_CELLTYPESTYLE)
        d.m_cellTypeStyle = s.m_cellTypeStyle;
    if (bits & CELLPROP_TEXTCOLOR)
        d.m_textColor = s.m_textColor;
    if (bits & CELLPROP_BACKCOLOR)
        d.m_backColor = s.m_backColor;
    if (bits & CELLPROP_HLTEXTCOLOR)
        d.m_hlTextColor = s.m_hlTextColor;
    if (bits & CELLPROP_HLBACKCOLOR)
        d.m_hlBackColor = s.m_hlBackColor;
    if (bits & CELLPROP_BORDERSTYLE)
        d.m_borderStyle = s.m_borderStyle;
    if (bits & CELLPROP_BORDERPEN)
        d.m_borderPen = s.m_borderPen;
    if (bits & CELLPROP_FONT)
        d.m_font = s.m_font;
    if (bits & CELLPROP_BITMAP)
        d.m_bitmap = s.m_bitmap;
    if (bits & CELLPROP_ALIGNMENT)
        d.m_alignment = s.m_alignment;
    if (bits & CELLPROP_THEMEKIND)
        d.m_themeCellKind = s.m_themeCellKind;
    if (bits & CELLPROP_EXTRAMEMORY) {
        d.m_extraMemory = s.m_extraMemory;
        d.m_hasExtraMemory = s.m_hasExtraMemory;
    }
    if (bits & CELLPROP_JOIN) {
        d.m_joinOrigin = s.m_joinOrigin;
        d.m_joinColOffset = s.m_joinColOffset;
        d.m_joinRowOffset = s.m_joinRowOffset;
    }
    if (bits & CELLPROP_DECIMALS)
        d.m_decimals = s.m_decimals;
    if (bits & CELLPROP_READONLY)
        d.m_readOnly = s.m_readOnly;
    // Always replaced: a source without a saved copy removes the destination's. The copy
    // constructor copies nested saved copies too.
    d.m_savedCopy = s.m_savedCopy ? std::make_unique<CUGCell>(*s.m_savedCopy) : nullptr;
}

int CUGCell::copyPropertiesTo(CUGCell* dest) const { return copyCellProperties(this, dest); }

int CUGCell::copyPropertiesFrom(const CUGCell* source) { return copyCellProperties(source, this); }

int CUGCell::copyCellProperties(const CUGCell* source, CUGCell* dest) {
    if (!source || !dest || source == dest)
        return 1;
    // Replacing the bits first means the destination loses properties that the source lacks; their
    // fields keep old values behind cleared bits.
    dest->m_propertyBits = source->m_propertyBits;
    transferProperties(*source, *dest);
    return 0;
}

int CUGCell::mergePropertiesTo(CUGCell* dest) const {
    if (!dest)
        return 1;
    // Merging keeps the destination's own bits and adds the source's.
    transferProperties(*this, *dest);
    return 0;
}

int CUGCell::mergePropertiesFrom(const CUGCell* source) {
    if (!source)
        return 1;
    transferProperties(*source, *this);
    return 0;
}

int CUGCell::saveCopy() {
    // The old copy goes first, so the new copy does not contain it and the chain stays one level
    // deep.
    m_savedCopy.reset();
    auto copy = std::make_unique<CUGCell>(*this);
    m_savedCopy = std::move(copy);
    return 0;
}

// Restoring keeps the saved copy, so the cell can be restored again.
int CUGCell::restoreCopy() {
    if (!m_savedCopy)
        return 0;
    // Held locally because copyPropertiesFrom overwrites this cell's saved copy with the saved
    // copy's own (empty) one; it is put back afterwards.
    std::unique_ptr<CUGCell> saved = std::move(m_savedCopy);
    copyPropertiesFrom(saved.get());
    m_savedCopy = std::move(saved);
    return 0;
}

int CUGCell::releaseOwnedMemory() {
    m_savedCopy.reset();
    return freeExtraMemory();
}

void* CUGCell::allocExtraMemory(int size) {
    freeExtraMemory();
    // The old memory is already freed, so a negative size leaves the cell with none.
    if (size < 0)
        return nullptr;
    // An allocation failure returns null with the property clear.
    try {
        m_extraMemory.assign(static_cast<std::size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // A size of 0 still sets the flag and bit, with an empty buffer.
    m_hasExtraMemory = true;
    m_propertyBits |= CELLPROP_EXTRAMEMORY;
    return m_extraMemory.data();
}

int CUGCell::freeExtraMemory() {
    m_propertyBits &= ~CELLPROP_EXTRAMEMORY;
    m_extraMemory.clear();
    // Asks the vector to give its capacity back, not just its elements.
    m_extraMemory.shrink_to_fit();
    m_hasExtraMemory = false;
    return 0;
}

// ---- whole cell --------------------------------------------------------

int CUGCell::clearAll() {
    // resetToDefaults runs first; the fields below are ones it does not touch.
    resetToDefaults();
    m_borderStyle = 0;
    m_borderPen = nullptr;
    m_font = nullptr;
    m_bitmap = nullptr;
    // The bits for cell type, type style and join stay clear, so their getters return 0 (and
    // getJoinOrigin returns 1) instead of these -1 values.
    m_cellType = -1;
    m_cellTypeStyle = -1;
    m_joinOrigin = 0;
    m_joinRowOffset = -1;
    m_joinColOffset = -1;
    return 0;
}

// The saved copy goes (it is this cell's own); the extra memory stays
// until freeExtraMemory or releaseOwnedMemory, its property cleared.
int CUGCell::resetToDefaults() {
    m_savedCopy.reset();
    // Replaces every bit, clearing tag, font, label, join and the rest; the extra-memory bit goes
    // too, while its buffer stays.
    m_propertyBits = kClearedBits;
    m_text.Empty();
    m_mask.Empty();
    m_label.Empty();
    m_format = nullptr;
    m_style = nullptr;
    m_number = 0.0;
    m_decimals = 0;
    m_dataType = CELLDATA_STRING;
    // The tag bit is clear, so getCellTag returns 0, not -1.
    m_tag = -1;
    m_readOnly = 0;
    m_textColor = GetSysColor(COLOR_WINDOWTEXT);
    m_backColor = GetSysColor(COLOR_WINDOW);
    m_hlTextColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_hlBackColor = GetSysColor(COLOR_HIGHLIGHT);
    // Alignment and theme kind have their bits set by kClearedBits, so getTextAlignment returns 1
    // on a fresh cell.
    m_alignment = 1;
    m_themeCellKind = 16;
    return 0;
}
