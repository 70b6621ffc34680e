#include "IllumMode.h"

#include <boost/archive/binary_iarchive.hpp>

#include <stdexcept>

namespace boost::serialization {

void load(boost::archive::binary_iarchive& archive, IllumMode& mode, const unsigned int /*version*/)
{
    // The library's string form: the length as a std::size_t, then the characters.
    std::size_t length = 0;
    archive.load_binary(&length, sizeof length);
    if (length > IllumMode().size())
        throw std::invalid_argument("illumination mode: text too long");
    std::string text(length, '0');
    if (length > 0)
        archive.load_binary(text.data(), length);
    mode = IllumMode(text);
}

} // namespace boost::serialization
