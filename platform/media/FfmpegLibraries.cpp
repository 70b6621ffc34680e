#include "FfmpegLibraries.h"

#include "AviLibraries.h"

#include <dlfcn.h>

#include <string>
#include <utility>
#include <vector>

namespace platform::media {

namespace {

// The libraries of the major versions the module was built against: their
// interfaces, structure layouts included, are the ones it was compiled for.
// Each is opened after those it depends on, so that the first one that
// cannot be loaded is the one named.
const std::vector<std::string>& libraryFiles()
{
    static const std::vector<std::string> files{
        "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
        "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
        "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
        "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    };
    return files;
}

constexpr std::size_t kFormatLibrary = 2;

struct Loaded {
    FfmpegFunctions functions;
    std::vector<void*> handles;
};

Loaded load()
{
    Loaded loaded;
    // The libraries loaded before a failure stay: unloaded, the memory
    // their initialisers took would be lost, and the next try takes them
    // as they are.
    for (const std::string& name : libraryFiles()) {
        void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            throw FfmpegLoadError(name, why ? why : "");
        }
        loaded.handles.push_back(handle);
    }
    const auto find = [&](const char* name) -> void* {
        for (void* library : loaded.handles)
            if (void* address = ::dlsym(library, name))
                return address;
        // A build of the libraries other than the one of these major
        // versions: named after the format library, which the others serve.
        throw FfmpegLoadError(libraryFiles()[kFormatLibrary], std::string("it has no function ") + name);
    };
#define DRAVO_FFMPEG_FIND(name) loaded.functions.name = reinterpret_cast<decltype(loaded.functions.name)>(find(#name));
    DRAVO_FFMPEG_FUNCTIONS(DRAVO_FFMPEG_FIND)
#undef DRAVO_FFMPEG_FIND
    return loaded;
}

} // namespace

FfmpegLoadError::FfmpegLoadError(std::string library, std::string reason)
    : std::runtime_error("cannot load " + library + (reason.empty() ? std::string() : ": " + reason)),
      m_library(std::move(library)), m_reason(std::move(reason))
{
}

const FfmpegFunctions& ffmpeg()
{
    // A failed load throws out of the initialisation, which the next call
    // tries again.
    static const Loaded loaded = load();
    return loaded.functions;
}

bool ffmpegLoads()
{
    return !aviLibraryFailure();
}

} // namespace platform::media

namespace platform {

std::vector<std::string> aviLibraryFiles()
{
    return media::libraryFiles();
}

std::optional<AviLibraryFailure> aviLibraryFailure()
{
    try {
        media::ffmpeg();
        return std::nullopt;
    } catch (const media::FfmpegLoadError& error) {
        return AviLibraryFailure{error.library(), error.reason()};
    }
}

std::string debianPackageOf(const std::string& library)
{
    // Debian names a library's package after its name and major version:
    // libavcodec.so.59 is in libavcodec59 (with a dash between them when
    // the name ends in a digit).
    const auto so = library.find(".so.");
    if (so == std::string::npos || so == 0)
        return library;
    const std::string name = library.substr(0, so);
    std::string major = library.substr(so + 4);
    major = major.substr(0, major.find('.'));
    const bool digit = name.back() >= '0' && name.back() <= '9';
    return name + (digit ? "-" : "") + major;
}

} // namespace platform
