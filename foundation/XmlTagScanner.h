#pragma once
// Walks the tags of an XML text in document order: start, end and
// empty-element tags. The XML declaration, processing instructions,
// comments and document-type declarations are passed over. It checks no
// nesting and reads no attribute values: the readers of our XML files
// build their stricter checks on the tags it gives, before a file reaches
// the archive library, which trusts what it reads.

#include <cstddef>
#include <string_view>

class XmlTagScanner {
public:
    enum Kind { Start, End, Empty };

    struct Tag {
        Kind kind = Start;
        // Up to the first blank or '/'.
        std::string_view name;
        // What follows the name up to the tag's end, without the '/' that
        // ends an empty-element tag: the attributes, with their blanks.
        std::string_view rest;
    };

    explicit XmlTagScanner(std::string_view xml) : m_xml(xml) {}

    // The next tag; false at the end of the text, and at a tag that is
    // never closed (unterminated() tells which).
    bool next(Tag& tag);
    bool unterminated() const { return m_unterminated; }

private:
    std::string_view m_xml;
    std::size_t m_pos = 0;
    bool m_unterminated = false;
};
