// EXIF metadata through libexif. The loader runs without libexif's repairs
// (its standard-conformance fix-ups would rewrite a UserComment stored as ASCII
// into UNDEFINED with a prefix), so every entry keeps the type and bytes the
// file holds. Multi-byte values are handed out little-endian, whatever the
// byte order of the file.

#include "ImageCodecs.h"

#include <algorithm>
#include <cstring>

#include <libexif/exif-data.h>
#include <libexif/exif-mem.h>

namespace platform::imaging {

using namespace Gdiplus;

namespace {

// Reverses each unit in place, turning big-endian numbers little-endian. Rationals are reversed as
// two 4-byte halves because exif_format_get_size gives 8 for them. E.g. RATIONAL bytes 00 00 00 01
// 00 00 00 02 become 01 00 00 00 02 00 00 00. Byte-sized and unknown formats (size below 2) are
// left alone, and trailing bytes shorter than one unit are not touched.
void makeLittleEndian(std::vector<BYTE>& value, ExifFormat format)
{
    unsigned unit = exif_format_get_size(format);
    if (format == EXIF_FORMAT_RATIONAL || format == EXIF_FORMAT_SRATIONAL)
        unit = 4;
    if (unit < 2)
        return;
    for (std::size_t i = 0; i + unit <= value.size(); i += unit)
        std::reverse(value.begin() + static_cast<std::ptrdiff_t>(i),
                     value.begin() + static_cast<std::ptrdiff_t>(i + unit));
}

// Clearing IGNORE_UNKNOWN_TAGS keeps tags libexif does not know, and clearing FOLLOW_SPECIFICATION
// stops its fix-ups. Both parseExif and buildExif call this before loading or saving.
void makeQuiet(ExifData* data)
{
    exif_data_unset_option(data, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
}

} // namespace

// Returns the entries of IFD 0 and the EXIF IFD in the order libexif holds them; entries of other
// IFDs are not returned. The load result is not checked, so whatever libexif read is returned. On
// std::bad_alloc the list is emptied, so callers get all entries or none, and the ExifData is
// still released.
std::vector<Property> parseExif(std::span<const BYTE> block)
{
    std::vector<Property> properties;
    ExifData* data = exif_data_new();
    if (data == nullptr)
        return properties;
    makeQuiet(data);
    exif_data_load_data(data, block.data(), static_cast<unsigned int>(block.size()));
    // entry->data holds raw bytes in the file's byte order, so that order decides whether values
    // are swapped.
    const bool bigEndian = exif_data_get_byte_order(data) == EXIF_BYTE_ORDER_MOTOROLA;
    try {
        for (const ExifIfd ifd : {EXIF_IFD_0, EXIF_IFD_EXIF}) {
            const ExifContent* content = data->ifd[ifd];
            // content is null for an IFD the block lacks.
            for (unsigned i = 0; content != nullptr && i < content->count; ++i) {
                const ExifEntry* entry = content->entries[i];
                if (entry == nullptr || entry->data == nullptr)
                    continue;
                Property property{static_cast<PROPID>(entry->tag), static_cast<WORD>(entry->format),
                                  std::vector<BYTE>(entry->data, entry->data + entry->size)};
                if (bigEndian)
                    makeLittleEndian(property.value, entry->format);
                properties.push_back(std::move(property));
            }
        }
    } catch (const std::bad_alloc&) {
        properties.clear();
    }
    exif_data_unref(data);
    return properties;
}

// Builds an Intel (little-endian) block, matching the byte order parseExif hands out, so values
// pass through unchanged. Empty input gives an empty block.
std::vector<BYTE> buildExif(const std::vector<Property>& properties)
{
    std::vector<BYTE> block;
    if (properties.empty())
        return block;
    ExifMem* mem = exif_mem_new_default();
    ExifData* data = mem != nullptr ? exif_data_new_mem(mem) : nullptr;
    if (data == nullptr) {
        exif_mem_unref(mem);
        return block;
    }
    makeQuiet(data);
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    for (const Property& property : properties) {
        const auto format = static_cast<ExifFormat>(property.type);
        const unsigned unit = exif_format_get_size(format);
        // Entries whose type has no known size, that are empty, or whose length is not a whole
        // number of components are skipped. E.g. a 3-byte SHORT value (unit 2) is skipped.
        if (unit == 0 || property.value.empty() || property.value.size() % unit != 0)
            continue;
        ExifEntry* entry = exif_entry_new_mem(mem);
        if (entry == nullptr)
            continue;
        // Allocated through mem, so libexif frees it together with the entry.
        entry->data = static_cast<unsigned char*>(exif_mem_alloc(mem, static_cast<ExifLong>(property.value.size())));
        if (entry->data != nullptr) {
            std::memcpy(entry->data, property.value.data(), property.value.size());
            entry->tag = static_cast<ExifTag>(property.id);
            entry->format = format;
            entry->size = static_cast<unsigned int>(property.value.size());
            // E.g. 6 bytes of SHORT make 3 components.
            entry->components = property.value.size() / unit;
            // Tags libexif names for IFD 0 go there; all others, unknown tags included, go to the
            // EXIF IFD.
            const bool primary = exif_tag_get_name_in_ifd(entry->tag, EXIF_IFD_0) != nullptr;
            exif_content_add_entry(data->ifd[primary ? EXIF_IFD_0 : EXIF_IFD_EXIF], entry);
        }
        // The IFD holds its own reference, so dropping ours leaves the entry owned by data. If the
        // data allocation failed, this frees the bare entry.
        exif_entry_unref(entry);
    }
    unsigned char* saved = nullptr;
    unsigned int size = 0;
    // If saving fails, saved stays null and an empty block is returned.
    exif_data_save_data(data, &saved, &size);
    if (saved != nullptr) {
        try {
            block.assign(saved, saved + size);
        } catch (const std::bad_alloc&) {
            block.clear();
        }
        exif_mem_free(mem, saved);
    }
    exif_data_unref(data);
    exif_mem_unref(mem);
    return block;
}

} // namespace platform::imaging
