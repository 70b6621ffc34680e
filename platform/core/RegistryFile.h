#pragma once
// The text form of the registry store's file.
//
//   dravo-registry 1
//   K "Software" "Veldran" "Dravo"
//   V "Width" 4 x40010000
//   V "Folder" 1 "C:/data\u{0}"
//   end
//
// After the header line, each K line names a key by the names on its path
// from the root (a K line without names is the root itself); the V lines
// that follow it are that key's values: name, type in decimal, then the data
// in hex after an "x" for byte types, or as a quoted text for text types.
// Quoted texts are UTF-8; a backslash escapes '\' and '"', and \u{hex}
// gives any character that is a control character or no Unicode scalar
// value (the terminator of a stored text among them). The closing "end"
// line tells a complete file from a truncated one.

#include "RegistryKey.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Files larger than this are taken as damaged rather than read into memory.
constexpr std::uint64_t kMaxRegistryFileSize = std::uint64_t{1} << 30;

std::string formatRegistryFile(const RegistryKey& root);

// The tree held by the text, or null with a short reason in error when the
// text is not a complete, well-formed registry file.
std::shared_ptr<RegistryKey> parseRegistryFile(std::string_view text, std::string& error);

} // namespace platform
