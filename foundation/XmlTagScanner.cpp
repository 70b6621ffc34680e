/*
 * Scans forward from a saved position for each '<', finds the closer that fits what follows, and
 * splits the text between them into kind, name and rest. After an unclosed tag, every later call
 * returns false.
 */
#include "XmlTagScanner.h"

#include <algorithm>

bool XmlTagScanner::next(Tag& tag)
{
    while (!m_unterminated && (m_pos = m_xml.find('<', m_pos)) != std::string_view::npos) {
        // A comment or processing instruction may hold a '>' of its own.
        const std::string_view rest = m_xml.substr(m_pos);
        std::string_view closer = ">";
        if (rest.starts_with("<?"))
            closer = "?>";
        else if (rest.starts_with("<!--"))
            closer = "-->";
        const std::size_t end = m_xml.find(closer, m_pos);
        if (end == std::string_view::npos) {
            m_unterminated = true;
            break;
        }
        // Example: "<a x='1'/>" gives text "a x='1'/", so the kind is Empty, the name "a" and the
        // rest " x='1'".
        const std::string_view text = m_xml.substr(m_pos + 1, end - m_pos - 1);
        m_pos = end + closer.size();
        if (text.empty() || text[0] == '?' || text[0] == '!')
            continue;
        std::string_view body = text;
        if (text[0] == '/') {
            tag.kind = End;
            body.remove_prefix(1);
        } else if (text.back() == '/') {
            tag.kind = Empty;
            body.remove_suffix(1);
        } else {
            tag.kind = Start;
        }
        // find_first_of gives npos for a bare name, which min turns into the whole body.
        const std::size_t nameEnd = std::min(body.find_first_of(" \t\r\n/"), body.size());
        tag.name = body.substr(0, nameEnd);
        tag.rest = body.substr(nameEnd);
        return true;
    }
    return false;
}
