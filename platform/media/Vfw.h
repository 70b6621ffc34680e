#pragma once
// Writing AVI files through the AVIFile functions: a file, a video stream
// with its rate and scale, an optional compressed stream made by the codec
// the user picks in the compression options dialog, and frame writes. The
// codecs are the video encoders of the FFmpeg libraries that an AVI file can
// hold; "DIB " stands for uncompressed frames.
//
// Frames are DIBs: rows bottom-up, each padded to 4 bytes. A file is
// written under a temporary name beside its path and renamed over the path
// when it is released with its stream format set; a file that never got a
// format leaves nothing behind.

#include "Guid.h"
#include "WinGdiTypes.h"
#include "WinKernelConstants.h"
#include "WinTypes.h"

struct AviFileObject;
struct AviStreamObject;
using PAVIFILE = AviFileObject*;
using PAVISTREAM = AviStreamObject*;

constexpr DWORD mmioFOURCC(char a, char b, char c, char d) {
    return static_cast<DWORD>(static_cast<BYTE>(a)) | static_cast<DWORD>(static_cast<BYTE>(b)) << 8 |
           static_cast<DWORD>(static_cast<BYTE>(c)) << 16 | static_cast<DWORD>(static_cast<BYTE>(d)) << 24;
}

#define streamtypeVIDEO mmioFOURCC('v', 'i', 'd', 's')
// The handler of uncompressed frames.
#define comptypeDIB mmioFOURCC('D', 'I', 'B', ' ')
// The handler of the run-length codec: 8-bit palette frames stored as RLE8.
#define comptypeRLE mmioFOURCC('m', 'r', 'l', 'e')

#define AVIERR_OK 0
#define AVIERR_UNSUPPORTED (static_cast<HRESULT>(0x80044065u))
#define AVIERR_BADFORMAT (static_cast<HRESULT>(0x80044066u))
#define AVIERR_MEMORY (static_cast<HRESULT>(0x80044067u))
#define AVIERR_BADSIZE (static_cast<HRESULT>(0x8004406Au))
#define AVIERR_FILEWRITE (static_cast<HRESULT>(0x8004406Du))
#define AVIERR_FILEOPEN (static_cast<HRESULT>(0x8004406Eu))
#define AVIERR_NOCOMPRESSOR (static_cast<HRESULT>(0x80044071u))
#define AVIERR_BADPARAM (static_cast<HRESULT>(0x8004406Cu))

struct AVISTREAMINFOW {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;  // seconds per frame = dwScale / dwRate
    DWORD dwRate;
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;  // (DWORD)-1: the codec's default
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    WCHAR szName[64];
};

struct AVICOMPRESSOPTIONS {
    DWORD fccType;
    DWORD fccHandler;  // the codec: comptypeDIB or the codec's AVI tag
    DWORD dwKeyFrameEvery;
    DWORD dwQuality;
    DWORD dwBytesPerSecond;
    DWORD dwFlags;
    LPVOID lpFormat;
    DWORD cbFormat;
    LPVOID lpParms;
    DWORD cbParms;
    DWORD dwInterleaveEvery;
};
using LPAVICOMPRESSOPTIONS = AVICOMPRESSOPTIONS*;

// The library's reference count of its users; nothing else depends on it.
void AVIFileInit();
void AVIFileExit();

// Creates the file for writing (mode OF_WRITE | OF_CREATE; the handler must
// be null). AVIERR_FILEOPEN when it cannot be created.
HRESULT AVIFileOpenW(PAVIFILE* file, LPCWSTR path, UINT mode, const CLSID* handler);
// A video stream ("vids") of the given rate and scale; one per file.
HRESULT AVIFileCreateStreamW(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFOW* info);
HRESULT AVIStreamInfoW(PAVISTREAM stream, AVISTREAMINFOW* info, LONG size);
// The frame format (a BITMAPINFOHEADER): on a stream of the file, 24 or 32
// bits uncompressed; on a compressed stream, 24 bits, which the codec
// encodes (AVIERR_UNSUPPORTED when it refuses the size or format).
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG formatSize);
// A stream that encodes what is written to it with the options' codec and
// writes the result into source.
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS* options,
                                const CLSID* handler);
// Writes one frame (samples 1) of at least the format's image size at
// position start, which must be the next one.
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG bufferSize, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten);
// A compressed stream hands on the frames its codec still holds.
HRESULT AVIStreamEndStreaming(PAVISTREAM stream);
ULONG AVIStreamAddRef(PAVISTREAM stream);
ULONG AVIStreamRelease(PAVISTREAM stream);
HRESULT AVIFileEndRecord(PAVIFILE file);
// The last release of a file (its streams hold it too) finishes it: the
// index is written and the file renamed over its path.
ULONG AVIFileRelease(PAVIFILE file);

// The compression options dialog for the streams: lists the codecs and
// fills *options[0] with the one picked. FALSE when cancelled.
BOOL AVISaveOptions(HWND owner, UINT flags, int streams, PAVISTREAM* stream, LPAVICOMPRESSOPTIONS* options);
LONG AVISaveOptionsFree(int streams, LPAVICOMPRESSOPTIONS* options);
