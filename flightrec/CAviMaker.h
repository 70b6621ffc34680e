#pragma once
// Writes a movie's frames into an AVI file with the codec the user picks
// in the compression options dialog. One writer writes one file.

#include "Vfw.h"
#include "WinGdiTypes.h"

#include <span>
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
    // Frames of 1, 4 or 8 bits index the palette (missing entries are black).
    // Without FFmpeg's libraries it says which one is missing and what to
    // install, and gives openFileFailed before any codec is chosen.
    int Open(const std::wstring& path, const BITMAPINFOHEADER& header, int fps,
             std::span<const RGBQUAD> palette = {});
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
    // The frame format as streams take it: the palette follows the header.
    struct Format {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    };
    static_assert(sizeof(Format) == sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    Format m_format{};
    LONG m_formatSize = 0;
    int m_frameIndex = 0;
    int m_frameSize = 0;

    int openRunLength();
    int openCodec(const BITMAPINFOHEADER& header, int rowSize);
    int refuseCompressor();
};
