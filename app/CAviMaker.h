#pragma once
// Writes a movie's frames into an AVI file with the codec the user picks
// in the compression options dialog. One writer writes one file.

#include "Vfw.h"
#include "WinGdiTypes.h"

#include <string>

class CAviMaker {
public:
    // Results of Open.
    enum OpenResult {
        openOk = 0,
        openFileFailed = 1,
        openStreamFailed = 2,
        openCancelled = 3,
        openCodecFailed = 4,
    };

    CAviMaker();
    ~CAviMaker();
    CAviMaker(const CAviMaker&) = delete;
    CAviMaker& operator=(const CAviMaker&) = delete;

    // Frames of the given format (rows bottom-up) at fps frames a second.
    int Open(const std::wstring& path, const BITMAPINFOHEADER& header, int fps);
    // One frame of the frame size given by Open; true when written.
    bool AddFrame(const void* pixels);
    // Releases everything; safe when nothing is open.
    void Close();

private:
    PAVIFILE m_file = nullptr;
    PAVISTREAM m_rawStream = nullptr;
    PAVISTREAM m_compressedStream = nullptr;
    AVICOMPRESSOPTIONS m_options{};
    LPAVICOMPRESSOPTIONS m_optionsPointer = &m_options;
    BITMAPINFOHEADER m_format{};
    LONG m_formatSize = 0;
    int m_frameIndex = 0;
    int m_frameSize = 0;

    int openCodec(const BITMAPINFOHEADER& header, int rowSize);
};
