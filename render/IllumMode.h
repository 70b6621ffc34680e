#pragma once
// The illumination options of the volume: a set of three bits.

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>

#include <bitset>
#include <cstddef>
#include <string>

using IllumMode = std::bitset<3>;

// Bit positions in IllumMode.
inline constexpr std::size_t illumSurface = 0; // local (gradient) lighting
inline constexpr std::size_t illumShadows = 1; // direct illumination, shadows

namespace boost::archive {
class binary_iarchive;
}

// Archived as its text form, bit 2 first ("011": surface lighting and
// shadows). Loading a text with a character other than '0' or '1' throws
// std::invalid_argument and leaves the mode as it was.
namespace boost::serialization {

// A binary archive stores the text's length before it; the library would
// allocate whatever length a damaged archive claims, so this load refuses a
// length that no mode text has.
void load(boost::archive::binary_iarchive& archive, IllumMode& mode, const unsigned int version);

template <class Archive>
void save(Archive& archive, const IllumMode& mode, const unsigned int /*version*/)
{
    const std::string text = mode.to_string();
    archive& make_nvp("string", text);
}

template <class Archive>
void load(Archive& archive, IllumMode& mode, const unsigned int /*version*/)
{
    std::string text;
    archive& make_nvp("string", text);
    mode = IllumMode(text);
}

template <class Archive>
void serialize(Archive& archive, IllumMode& mode, const unsigned int version)
{
    split_free(archive, mode, version);
}

} // namespace boost::serialization
