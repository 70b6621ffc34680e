// The first slice of a 16-bit TIFF series as the 8-bit conversion reads it:
// what is accepted is a whole picture, as large as its size says.
#include "FuzzTarget.h"
#include "SliceFuzzing.h"
#include "Tiff16Reader.h"

DRAVO_FUZZ_TARGET(tiff16) {
    const auto previous = platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return IDOK; });
    const std::wstring path = dravo::fuzz::scratchSliceFile(data, size, ".tif");
    const std::optional<Tiff16Slice> slice = readTiff16Bit(path);
    platform::setMessageBoxHandler(previous);
    if (!slice)
        return;
    dravo::fuzz::require(slice->width > 0 && slice->height > 0, "an accepted slice has a size");
    dravo::fuzz::require(slice->pixels.size() == std::size_t(slice->width) * std::size_t(slice->height),
                         "an accepted slice holds every pixel");
    dravo::fuzz::require(slice->pixels.size() * 2 <= size, "the pixels came from the file");
}
