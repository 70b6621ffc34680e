// DICOM slices through CDib::read and readImgInfo, as colour and as grey. A
// file the header reader accepts is read; one it refuses is refused with the
// reason shown, and by the slice reader too.
#include "FuzzTarget.h"
#include "SliceFuzzing.h"
#include "VolChannelTypes.h"

using dravo::fuzz::require;

DRAVO_FUZZ_TARGET(slice_dicom) {
    dravo::fuzz::readSlice(data, size, ".dcm", imgFileDcm);
    setColorToGrayMode(5);
    dravo::fuzz::readSlice(data, size, ".dcm", imgFileDcm, 1);
    setColorToGrayMode(0);

    const std::wstring path = dravo::fuzz::scratchSliceFile(data, size, ".dcm");
    ReaderMessages messages;
    BITMAPINFOHEADER info{};
    const int frames = readImgInfo(path, &info, imgFileDcm);
    require(frames > 0 || messages.texts.size() == 1, "a refused DICOM file says why");
    CDib dib;
    const int read = dib.read(path, imgFileDcm, 0);
    require((read > 0) == (frames > 0), "the first slice of an accepted DICOM file is read, of no other");
    require(read > 0 || messages.texts.size() == 2, "a refused DICOM slice says why");
    require(read == 0 || (dib.getSize().cx == info.biWidth && dib.getSize().cy == info.biHeight),
            "the slice has the size its header reader gave");
}
