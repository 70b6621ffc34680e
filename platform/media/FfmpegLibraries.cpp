#include "FfmpegLibraries.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace platform::media {

namespace {

// The libraries of the major versions the module was built against: their
// interfaces, structure layouts included, are the ones it was compiled for.
void* openLibrary(const std::string& name)
{
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        throw std::runtime_error("cannot load " + name + (why ? std::string(": ") + why : std::string()));
    }
    return handle;
}

FfmpegFunctions load()
{
    // The format library depends on the codec and utility libraries: a
    // look-up in its handle finds their functions too.
    void* const libraries[] = {
        openLibrary("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)),
        openLibrary("libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)),
    };
    FfmpegFunctions functions;
    const auto find = [&](const char* name) {
        for (void* library : libraries)
            if (void* address = ::dlsym(library, name))
                return address;
        throw std::runtime_error(std::string("FFmpeg has no function ") + name);
    };
#define DRAVO_FFMPEG_FIND(name) functions.name = reinterpret_cast<decltype(functions.name)>(find(#name));
    DRAVO_FFMPEG_FUNCTIONS(DRAVO_FFMPEG_FIND)
#undef DRAVO_FFMPEG_FIND
    return functions;
}

} // namespace

const FfmpegFunctions& ffmpeg()
{
    // A failed load throws out of the initialisation, which the next call
    // tries again.
    static const FfmpegFunctions functions = load();
    return functions;
}

bool ffmpegLoads()
{
    try {
        ffmpeg();
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace platform::media
