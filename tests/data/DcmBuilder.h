#pragma once
// Builds DICOM files byte by byte for the parser's tests: the preamble and
// "DICM", the meta group (always explicit VR little-endian), then the data
// set in the chosen encoding. Nested data sets (sequence items) come from
// child builders of the same encoding.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace dravo::test {

enum class DcmSyntax { implicitLittle, explicitLittle, explicitBig, rleLossless, noMeta };

inline const char* transferSyntaxUid(DcmSyntax syntax) {
    switch (syntax) {
    case DcmSyntax::implicitLittle: return "1.2.840.10008.1.2";
    case DcmSyntax::explicitBig: return "1.2.840.10008.1.2.2";
    case DcmSyntax::rleLossless: return "1.2.840.10008.1.2.5";
    default: return "1.2.840.10008.1.2.1";
    }
}

class DcmBuilder {
public:
    static constexpr std::uint32_t undefined = 0xFFFFFFFF;

    explicit DcmBuilder(DcmSyntax syntax) : m_syntax(syntax) {}

    bool explicitVr() const { return m_syntax != DcmSyntax::implicitLittle && m_syntax != DcmSyntax::noMeta; }
    bool bigEndian() const { return m_syntax == DcmSyntax::explicitBig; }
    // A builder of the same encoding for the data set of an item.
    DcmBuilder child() const { return DcmBuilder(m_syntax); }

    // The whole file. A "DICM" file names the builder's transfer syntax
    // unless another UID (or "" for none) is given.
    std::string file(const char* syntaxUid = nullptr) const {
        if (m_syntax == DcmSyntax::noMeta)
            return m_bytes;
        std::string meta;
        appendMeta(meta, 0x0001, "OB", std::string("\0\1", 2));
        const std::string uid = syntaxUid ? syntaxUid : transferSyntaxUid(m_syntax);
        if (!uid.empty())
            appendMeta(meta, 0x0010, "UI", padded(uid, '\0'));
        std::string out(128, '\0');
        out += "DICM";
        std::string lengthElement;
        appendMeta(lengthElement, 0x0000, "UL", le32(static_cast<std::uint32_t>(meta.size())));
        return out + lengthElement + meta + m_bytes;
    }
    const std::string& dataSet() const { return m_bytes; }

    // An element with the value as given; length overrides the length field.
    DcmBuilder& element(std::uint16_t group, std::uint16_t element, const char* vr, const std::string& value,
                        std::uint32_t length) {
        m_bytes += u16(group) + u16(element);
        if (!explicitVr() || group == 0xFFFE) {
            m_bytes += u32(length);
        } else {
            m_bytes.append(vr, 2);
            const std::string v(vr, 2);
            if (v == "OB" || v == "OW" || v == "SQ" || v == "UN" || v == "UT" || v == "OF")
                m_bytes += std::string(2, '\0') + u32(length);
            else
                m_bytes += u16(static_cast<std::uint16_t>(length));
        }
        m_bytes += value;
        return *this;
    }
    DcmBuilder& element(std::uint16_t group, std::uint16_t elem, const char* vr, const std::string& value) {
        return element(group, elem, vr, value, static_cast<std::uint32_t>(value.size()));
    }
    // A text padded to even length with a space.
    DcmBuilder& text(std::uint16_t group, std::uint16_t elem, const char* vr, const std::string& value) {
        return element(group, elem, vr, padded(value, ' '));
    }
    DcmBuilder& us(std::uint16_t group, std::uint16_t elem, std::uint16_t value) {
        return element(group, elem, "US", u16(value));
    }
    // A sequence of items, each the data set of a child builder.
    DcmBuilder& sequence(std::uint16_t group, std::uint16_t elem, const std::vector<DcmBuilder>& items,
                         bool undefinedLength, bool undefinedItems = false) {
        std::string body;
        for (const DcmBuilder& item : items) {
            body += u16(0xFFFE) + u16(0xE000) + u32(undefinedItems ? undefined : size32(item.m_bytes));
            body += item.m_bytes;
            if (undefinedItems)
                body += u16(0xFFFE) + u16(0xE00D) + u32(0);
        }
        if (undefinedLength)
            body += u16(0xFFFE) + u16(0xE0DD) + u32(0);
        return element(group, elem, "SQ", body, undefinedLength ? undefined : size32(body));
    }

    // The usual description of a grey or colour image.
    DcmBuilder& image(std::uint16_t rows, std::uint16_t columns, std::uint16_t bitsAllocated,
                      std::uint16_t samples = 1, const char* photometric = "MONOCHROME2") {
        us(0x0028, 0x0002, samples);
        text(0x0028, 0x0004, "CS", photometric);
        us(0x0028, 0x0010, rows);
        us(0x0028, 0x0011, columns);
        us(0x0028, 0x0100, bitsAllocated);
        us(0x0028, 0x0101, bitsAllocated == 16 ? 12 : bitsAllocated);
        return us(0x0028, 0x0102, bitsAllocated == 16 ? 11 : bitsAllocated - 1);
    }
    DcmBuilder& pixelData(const std::string& bytes) { return element(0x7FE0, 0x0010, "OW", bytes); }
    // Encapsulated pixel data: the offset table, one item per fragment and
    // the sequence delimiter.
    DcmBuilder& encapsulated(const std::vector<std::uint32_t>& offsets, const std::vector<std::string>& fragments) {
        std::string table;
        for (std::uint32_t offset : offsets)
            table += u32(offset);
        std::string body = u16(0xFFFE) + u16(0xE000) + u32(size32(table)) + table;
        for (const std::string& fragment : fragments)
            body += u16(0xFFFE) + u16(0xE000) + u32(size32(fragment)) + fragment;
        body += u16(0xFFFE) + u16(0xE0DD) + u32(0);
        return element(0x7FE0, 0x0010, "OB", body, undefined);
    }
    DcmBuilder& raw(const std::string& bytes) {
        m_bytes += bytes;
        return *this;
    }

    // Values in the data set's byte order.
    std::string u16(std::uint16_t v) const { return bigEndian() ? be16(v) : le16(v); }
    std::string u32(std::uint32_t v) const { return bigEndian() ? be32(v) : le32(v); }
    std::string samples16(std::initializer_list<std::uint16_t> values) const {
        std::string out;
        for (std::uint16_t v : values)
            out += u16(v);
        return out;
    }

    static std::string le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
    static std::string be16(std::uint16_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
    static std::string le32(std::uint32_t v) {
        return le16(static_cast<std::uint16_t>(v & 0xFFFF)) + le16(static_cast<std::uint16_t>(v >> 16));
    }
    static std::string be32(std::uint32_t v) {
        return be16(static_cast<std::uint16_t>(v >> 16)) + be16(static_cast<std::uint16_t>(v & 0xFFFF));
    }
    static std::string padded(std::string value, char pad) {
        if (value.size() % 2)
            value += pad;
        return value;
    }

private:
    static std::uint32_t size32(const std::string& s) { return static_cast<std::uint32_t>(s.size()); }

    static void appendMeta(std::string& out, std::uint16_t elem, const char* vr, const std::string& value) {
        out += le16(0x0002) + le16(elem);
        out.append(vr, 2);
        const std::string v(vr, 2);
        if (v == "OB")
            out += std::string(2, '\0') + le32(static_cast<std::uint32_t>(value.size()));
        else
            out += le16(static_cast<std::uint16_t>(value.size()));
        out += value;
    }

    DcmSyntax m_syntax;
    std::string m_bytes;
};

// An RLE Lossless fragment: the 64-byte header with the segments' offsets,
// then the segments as given (already PackBits-encoded).
inline std::string rleFragment(const std::vector<std::string>& segments, std::uint32_t count) {
    std::string header = DcmBuilder::le32(count);
    std::uint32_t offset = 64;
    for (std::size_t i = 0; i < 15; ++i) {
        header += DcmBuilder::le32(i < segments.size() ? offset : 0);
        if (i < segments.size())
            offset += static_cast<std::uint32_t>(segments[i].size());
    }
    for (const std::string& segment : segments)
        header += segment;
    return header;
}

} // namespace dravo::test
