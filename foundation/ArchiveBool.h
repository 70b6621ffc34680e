#pragma once
// Loading a bool from an archive that may be damaged. A binary archive
// stores a bool as one byte and the library reads that byte straight into
// the bool, which is undefined for any byte but 0 and 1; here any nonzero
// byte reads as true. Other archives read their text form as usual.

#include <boost/serialization/nvp.hpp>

#include <type_traits>

namespace boost::archive {
class binary_iarchive;
}

template <class Archive>
void loadBool(Archive& archive, const char* name, bool& value)
{
    if constexpr (std::is_same_v<Archive, boost::archive::binary_iarchive>) {
        unsigned char byte = 0;
        archive.load_binary(&byte, sizeof byte);
        value = byte != 0;
    } else {
        archive& boost::serialization::make_nvp(name, value);
    }
}
