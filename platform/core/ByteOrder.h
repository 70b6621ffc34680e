#pragma once
// Reading and writing little- and big-endian integers in byte buffers, as the
// file formats store them. Readers use these on bytes they have already
// bounds-checked; nothing here checks lengths.

#include <cstdint>
#include <cstring>

namespace platform {

inline std::uint16_t readLE16(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t readLE32(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

inline std::uint64_t readLE64(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return readLE32(b) | (static_cast<std::uint64_t>(readLE32(b + 4)) << 32);
}

inline std::uint16_t readBE16(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

inline std::uint32_t readBE32(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return (static_cast<std::uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

inline float readLEFloat(const void* p) {
    const std::uint32_t bits = readLE32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Appends to any byte container (std::string, std::vector of a byte type).
template <class Bytes>
void appendLE16(Bytes& out, std::uint32_t v) {
    using Byte = typename Bytes::value_type;
    out.push_back(static_cast<Byte>(v & 0xFF));
    out.push_back(static_cast<Byte>((v >> 8) & 0xFF));
}

template <class Bytes>
void appendLE32(Bytes& out, std::uint32_t v) {
    appendLE16(out, v & 0xFFFF);
    appendLE16(out, v >> 16);
}

} // namespace platform
