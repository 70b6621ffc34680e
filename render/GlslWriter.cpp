/*
 * Builds GLSL source in one string: each line gets four spaces per open block, and close steps out
 * before writing, so a closing brace lines up with its opener.
 */
#include "GlslWriter.h"

#include <stdexcept>

GlslWriter::GlslWriter()
{
    line("#version 150 compatibility");
    empty();
}

void GlslWriter::line(std::string_view content)
{
    text.append(4 * depth, ' ');
    text.append(content);
    text.push_back('\n');
}

void GlslWriter::empty()
{
    text.push_back('\n');
}

void GlslWriter::open(std::string_view content)
{
    line(content);
    ++depth;
}

void GlslWriter::close(std::string_view content)
{
    if (depth == 0)
        throw std::logic_error("GlslWriter::close() : no open block.");
    --depth;
    line(content);
}
