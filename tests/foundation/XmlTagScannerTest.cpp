#include "XmlTagScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tags as "+name|rest", "-name|rest" and "=name|rest" (empty element),
// with "!" appended when the scan stopped at an unclosed tag.
std::vector<std::string> scan(std::string_view xml)
{
    std::vector<std::string> tags;
    XmlTagScanner scanner(xml);
    XmlTagScanner::Tag tag;
    while (scanner.next(tag)) {
        const char mark = tag.kind == XmlTagScanner::Start ? '+' : tag.kind == XmlTagScanner::End ? '-' : '=';
        tags.push_back(mark + std::string(tag.name) + "|" + std::string(tag.rest));
    }
    if (scanner.unterminated())
        tags.push_back("!");
    return tags;
}

} // namespace

TEST(XmlTagScanner, GivesElementTagsAndPassesOverTheRest)
{
    const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE x>\n"
                            "<a class_id=\"0\" version=\"1\"><!-- a <b> or c > d -->text<?pi x > y?>"
                            "<b/><c\tx=\"1\" /></a >";
    EXPECT_EQ(scan(xml), (std::vector<std::string>{"+a| class_id=\"0\" version=\"1\"", "=b|", "=c|\tx=\"1\" ", "-a| "}));
}

TEST(XmlTagScanner, StopsAtATagThatIsNeverClosed)
{
    struct Case {
        const char* xml;
        std::vector<std::string> tags;
    };
    const Case cases[] = {
        {"", {}},
        {"plain text > no tag", {}},
        {"<a><b", {"+a|", "!"}},
        {"<a><!-- open", {"+a|", "!"}},
        {"<?xml version=\"1.0\">", {"!"}},
        // A name ends at a slash: what follows is no part of it.
        {"<a/b></a/b>", {"+a|/b", "-a|/b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(c.xml), c.tags) << c.xml;
}
