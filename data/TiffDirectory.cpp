/*
 * Reads the header and raw entries of the first image directory of a little-endian TIFF file, and
 * turns an entry's 4-byte value field into a number of the entry's type. Entries are copied
 * straight from the file as packed 12-byte records.
 */
#include "TiffDirectory.h"

#include <array>
#include <cstring>

namespace dravo::data::tiff {

std::int64_t scalar(const Entry& entry) {
    switch (entry.type) {
    // Small types sit in the low bytes of the little-endian field. Signed ones are sign-extended:
    // an SSHORT field holding 0xFC18 gives -1000.
    case typeByte: return entry.value & 0xFFu;
    case typeSByte: return static_cast<std::int8_t>(entry.value & 0xFFu);
    case typeShort: return entry.value & 0xFFFFu;
    case typeSShort: return static_cast<std::int16_t>(entry.value & 0xFFFFu);
    case typeSLong: return static_cast<std::int32_t>(entry.value);
    // LONG and every other type give the whole field unsigned, up to 4294967295.
    default: return entry.value;
    }
}

DirectoryRead readFirstDirectory(slice::SliceFile& file, std::vector<Entry>& entries) {
    std::array<BYTE, 8> head{};
    if (!file.readAt(0, head.data(), head.size()))
        return DirectoryRead::notTiff;
    std::uint16_t byteOrder = 0;
    std::uint16_t version = 0;
    std::uint32_t directory = 0;
    std::memcpy(&byteOrder, head.data(), 2);
    std::memcpy(&version, head.data() + 2, 2);
    std::memcpy(&directory, head.data() + 4, 4);
    // Only the byte-order mark 0x4949 with version 42 passes; a big-endian file is refused here.
    if (byteOrder != 0x4949 || version != 42)
        return DirectoryRead::notTiff;
    std::uint16_t count = 0;
    if (!file.readAt(directory, &count, sizeof count))
        return DirectoryRead::readError;
    // The entries must lie in the file before they are given memory.
    if (std::uint64_t{directory} + 2 + std::uint64_t{count} * sizeof(Entry) > file.length())
        return DirectoryRead::readError;
    entries.resize(count);
    if (!file.readAt(std::uint64_t{directory} + 2, entries.data(), entries.size() * sizeof(Entry)))
        return DirectoryRead::readError;
    return DirectoryRead::ok;
}

} // namespace dravo::data::tiff
