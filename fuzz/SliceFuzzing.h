#pragma once
// The slice readers read files: a target writes its input to a scratch file
// of this process and reads it back through CDib, with message boxes
// answered at once.

#include "CDib.h"
#include "MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace dravo::fuzz {

inline std::wstring scratchSliceFile(const std::uint8_t* data, std::size_t size, const char* extension) {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("dravo-fuzz-" + std::to_string(getpid()) + extension);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.wstring();
}

// Reads the bytes as a slice of the given type, and its header; prepare
// may set the image's conversion settings first.
inline void readSlice(const std::uint8_t* data, std::size_t size, const char* extension, int fileType,
                      int frameIndex = 0, const std::function<void(CDib&)>& prepare = {}) {
    const auto previous = platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return IDOK; });
    const std::wstring path = scratchSliceFile(data, size, extension);
    BITMAPINFOHEADER info{};
    readImgInfo(path, &info, fileType);
    CDib dib;
    if (prepare)
        prepare(dib);
    if (dib.read(path, fileType, frameIndex) != 0 && dib.getHeader()) {
        // Touch every pixel byte so that the sanitizers see a short buffer.
        volatile BYTE sum = 0;
        for (DWORD i = 0; i < dib.getImageSize(); ++i)
            sum = static_cast<BYTE>(sum + dib.getBits()[i]);
    }
    platform::setMessageBoxHandler(previous);
}

} // namespace dravo::fuzz
