#pragma once
// FFmpeg's libraries, which write the AVI files, are loaded when a movie or
// the codec list first needs them. Without them the program runs but
// writes no AVI file; this says why, so that the user can be told what to
// install.

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The library files loaded, in the order they are loaded
// ("libavutil.so.57", ...).
std::vector<std::string> aviLibraryFiles();

struct AviLibraryFailure {
    std::string library; // the first of aviLibraryFiles() that could not be loaded
    std::string reason;  // the loader's own words
};
// Why AVI files cannot be written here; nothing when the libraries load
// (they are loaded by the call if need be).
std::optional<AviLibraryFailure> aviLibraryFailure();

// The Debian package that installs a library file: "libavcodec59" for
// "libavcodec.so.59".
std::string debianPackageOf(const std::string& library);

} // namespace platform
