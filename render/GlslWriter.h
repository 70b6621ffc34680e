#pragma once
// Writes a GLSL program line by line: every line ends with a newline and is
// indented by four spaces per open block. A new writer has written the
// version line and the empty line after it.

#include <cstddef>
#include <string>
#include <string_view>

class GlslWriter {
public:
    GlslWriter();

    void line(std::string_view text);
    void empty();
    // Writes the line, then indents the lines after it one level deeper.
    void open(std::string_view text);
    // Ends a block: one level less, then the line.
    void close(std::string_view text = "}");

    const std::string& str() const { return text; }

private:
    std::string text;
    std::size_t depth = 0;
};
