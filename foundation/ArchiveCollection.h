#pragma once
// A list or vector in the archive library's standard collection form: a
// "count", an "item_version" (the element class's version) and one "item"
// per element. Loading differs from the library's own: the stored count
// is checked against a bound before anything is allocated, and the
// elements are read one at a time straight into their place, so a damaged
// count costs nothing and a tracked element never moves after it was read.
// Elements of arithmetic type go without class information, as the
// library writes its collections of primitives.

#include "ArchiveOwnership.h"

#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <type_traits>

template <class Container>
class ArchivedCollection {
public:
    using value_type = typename Container::value_type;

    ArchivedCollection(Container& items, std::size_t maxCount = std::numeric_limits<std::size_t>::max())
        : items(items), maxCount(maxCount)
    {
    }

    template <class Archive>
    void save(Archive& archive, const unsigned int /*version*/) const
    {
        const boost::serialization::collection_size_type count(items.size());
        archive << boost::serialization::make_nvp("count", count);
        const boost::serialization::item_version_type itemVersion(boost::serialization::version<value_type>::value);
        archive << boost::serialization::make_nvp("item_version", itemVersion);
        for (const value_type& item : items)
            archive << boost::serialization::make_nvp("item", item);
    }

    // The container changes only when every element was read.
    template <class Archive>
    void load(Archive& archive, const unsigned int /*version*/)
    {
        if constexpr (std::is_arithmetic_v<value_type>) {
            if (ArchiveReadGuard* guard = archiveReadGuard(archive))
                guard->noteUnmarkedClass(typeid(ArchivedCollection));
        }
        boost::serialization::collection_size_type count(0);
        archive >> boost::serialization::make_nvp("count", count);
        if (static_cast<std::size_t>(count) > maxCount)
            throw std::runtime_error("ArchivedCollection::load() : too many items.");
        boost::serialization::item_version_type itemVersion(0);
        if (archive.get_library_version() > boost::serialization::library_version_type(3))
            archive >> boost::serialization::make_nvp("item_version", itemVersion);
        Container loaded;
        if constexpr (requires { loaded.reserve(std::size_t{}); })
            loaded.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            loaded.emplace_back();
            archive >> boost::serialization::make_nvp("item", loaded.back());
        }
        items.swap(loaded);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    Container& items;
    std::size_t maxCount;
};

namespace boost::serialization {

template <class Container>
struct implementation_level<ArchivedCollection<Container>> {
    using tag = mpl::integral_c_tag;
    static constexpr int value = std::is_arithmetic_v<typename Container::value_type> ? object_serializable
                                                                                       : object_class_info;
    using type = mpl::int_<value>;
};

} // namespace boost::serialization
