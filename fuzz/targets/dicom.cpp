// DICOM files: the data set walk, every kind of frame and the palette. The
// parser reads files only, so the bytes go through one temporary file per
// process.
#include "CDcmFile.h"
#include "CodePage.h"
#include "Files.h"
#include "FuzzTarget.h"
#include "TempFiles.h"

#include <fstream>

namespace {

class InputFile {
public:
    InputFile() {
        wchar_t name[MAX_PATH] = {};
        GetTempFileNameW(platform::systemTempFolder().c_str(), L"dcm", 0, name);
        m_path = name;
    }
    ~InputFile() { DeleteFileW(m_path.c_str()); }

    const std::wstring& write(const std::uint8_t* data, std::size_t size) {
        std::ofstream out(platform::wideToUtf8(m_path), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return m_path;
    }

private:
    std::wstring m_path;
};

} // namespace

DRAVO_FUZZ_TARGET(dicom) {
    static InputFile file;
    CDcmFile dcm;
    if (!dcm.open(file.write(data, size)))
        return;
    dcm.checkSupported();
    CImg<unsigned char, unsigned short> grey;
    CImg<unsigned short, DWORD> deep;
    CRgbImg colour;
    for (int index : {0, 1, dcm.numberOfFrames - 1}) {
        dcm.readFrame(grey, index);
        dcm.readFrame(deep, index);
        dcm.readFrame(colour, index);
    }
    RGBQUAD table[256];
    dcm.readPalette(table, 256);
}
