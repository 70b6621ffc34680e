#pragma once
// The slice readers read files: a target writes its input to a scratch file
// of this process and reads it back through CDib, with message boxes
// answered at once.

#include "CDib.h"
#include "FuzzTarget.h"
#include "MessageBox.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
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
    const auto readAndTouch = [&](const std::wstring& file) {
        if (dib.read(file, fileType, frameIndex) != 0) {
            const BITMAPINFOHEADER* header = dib.getHeader();
            require(header != nullptr, "a slice that was read has a header");
            if (!header)
                return;
            const std::uint64_t width = std::uint64_t(std::max<LONG>(header->biWidth, 0));
            const std::uint64_t rowBytes = (width * header->biBitCount + 31) / 32 * 4;
            require(rowBytes * std::uint64_t(std::abs(std::int64_t{header->biHeight})) <= dib.getImageSize(),
                    "a slice that was read has the bits of its header's size");
            // Touch every pixel byte so that the sanitizers see a short buffer.
            volatile BYTE sum = 0;
            for (DWORD i = 0; i < dib.getImageSize(); ++i)
                sum = static_cast<BYTE>(sum + dib.getBits()[i]);
        }
    };
    readAndTouch(path);
    // A stack reads its slices through one image, which takes a shortcut
    // for a file laid out like the one before: the same file again, then
    // one of the same length whose second half differs.
    readAndTouch(path);
    std::string changed(reinterpret_cast<const char*>(data), size);
    for (std::size_t i = size / 2; i < size; ++i)
        changed[i] = static_cast<char>(changed[i] ^ 0x5A);
    readAndTouch(scratchSliceFile(reinterpret_cast<const std::uint8_t*>(changed.data()), size, extension));
    platform::setMessageBoxHandler(previous);
}

} // namespace dravo::fuzz
