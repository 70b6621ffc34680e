// The movie's AVI writer: one video stream at 1000000 / fps microseconds a
// frame, uncompressed or through the codec the user picks.

#include "CAviMaker.h"

#include "AviCompressors.h"
#include "AviLibraries.h"

#include "CWinApp.h"
#include "CWnd.h"
#include "MessageBox.h"
#include "Paths.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// With dwRate fixed at this value, dwScale = kRate / fps makes each frame last 1000000 / fps
// microseconds. For example, fps 25 gives 40000; integer division truncates, so fps 30 gives
// 33333.
constexpr DWORD kRate = 1000000;

AVISTREAMINFOW streamHeader(const BITMAPINFOHEADER& h, int fps) {
    AVISTREAMINFOW info{};
    info.fccType = streamtypeVIDEO;
    info.dwRate = kRate;
    info.dwScale = kRate / static_cast<DWORD>(fps);
    // -1 asks for the codec's default quality.
    info.dwQuality = static_cast<DWORD>(-1);
    info.rcFrame = RECT{0, 0, h.biWidth, h.biHeight};
    return info;
}

HWND mainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

// FFmpeg writes the AVI files. Without its libraries no codec can be chosen
// and nothing is written: the user learns which library could not be loaded
// and which packages bring them.
void reportMissingLibrary(const platform::AviLibraryFailure& failure) {
    const std::vector<std::string> libraries = platform::aviLibraryFiles();
    std::wstring packages;
    // Joins the package names as "a, b and c": ", " goes before each later name, " and " before
    // the last; two libraries give "a and b".
    for (size_t i = 0; i < libraries.size(); ++i) {
        if (i > 0)
            packages += i + 1 == libraries.size() ? L" and " : L", ";
        packages += platform::fromNativePath(platform::debianPackageOf(libraries[i]));
    }
    std::wstring text = L"An AVI movie cannot be written: FFmpeg's library " +
                        platform::fromNativePath(failure.library) + L" could not be loaded";
    if (!failure.reason.empty())
        text += L" (" + platform::fromNativePath(failure.reason) + L")";
    text += L".\n\nInstall the packages " + packages +
            L" to write AVI movies. Movies of numbered BMP, JPEG or PNG images need no FFmpeg.";
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
}

} // namespace

CAviMaker::CAviMaker() {
    // Paired with the AVIFileExit in the destructor, so the library stays initialised for the
    // writer's whole life.
    AVIFileInit();
}

CAviMaker::~CAviMaker() {
    Close();
    AVIFileExit();
}

int CAviMaker::Open(const std::wstring& path, const BITMAPINFOHEADER& header, int fps,
                    std::span<const RGBQUAD> palette) {
    // Per-file state is cleared first, so a failed Open leaves AddFrame refusing frames.
    m_format = {};
    m_frameIndex = 0;
    m_frameSize = 0;
    if (m_file)
        Close();
    if (AVIFileOpenW(&m_file, path.c_str(), OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK) {
        // The user is told only when the library query reports a failure; otherwise the caller
        // just gets openFileFailed.
        if (const auto missing = platform::aviLibraryFailure())
            reportMissingLibrary(*missing);
        return openFileFailed;
    }
    // Checked before streamHeader, which divides by fps. The file already opened stays open until
    // Close or the destructor releases it.
    if (fps < 1)
        return openStreamFailed;
    const AVISTREAMINFOW info = streamHeader(header, fps);
    if (AVIFileCreateStreamW(m_file, &m_rawStream, &info) != AVIERR_OK)
        return openStreamFailed;

    m_format.header = header;
    // biSize is set to the plain header's size, since only that header is written, followed by the
    // palette.
    m_format.header.biSize = sizeof(BITMAPINFOHEADER);
    m_formatSize = sizeof(BITMAPINFOHEADER);
    // For palettised frames biClrUsed is the full table: 2, 16 or 256 entries. For example, 8 bits
    // gives 256 entries, so 1024 bytes follow the 40-byte header. Entries the caller does not give
    // stay zero from the reset above, which is black.
    if (header.biBitCount == 1 || header.biBitCount == 4 || header.biBitCount == 8) {
        const DWORD entries = 1u << header.biBitCount;
        m_format.header.biClrUsed = entries;
        std::copy_n(palette.begin(), std::min<size_t>(palette.size(), entries), m_format.colors);
        m_formatSize += static_cast<LONG>(entries * sizeof(RGBQUAD));
    }
    // DIB rows are padded to whole 4-byte words. For example, width 101 at 24 bits is 2424 bits;
    // adding 31 and dividing by 32 gives 76 words, so 304 bytes. The 64-bit product keeps wide
    // frames from overflowing.
    const int rowSize = static_cast<int>((static_cast<int64_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4);

    m_options = {};
    // AVISaveOptions writes the user's choice through this pointer into m_options; Close later
    // passes the same pointer to AVISaveOptionsFree.
    m_optionsPointer = &m_options;
    // When the user cancels the codec dialog, the file and raw stream stay open for Close to
    // release.
    if (!AVISaveOptions(mainWindow(), 0, 1, &m_rawStream, &m_optionsPointer))
        return openCancelled;
    // Until here m_frameSize is 0, so AddFrame refuses frames after any failure or cancel above.
    m_frameSize = header.biHeight * rowSize;
    // Uncompressed: frames go straight into the raw stream, in the format with its palette, and no
    // compressed stream is made.
    if (m_options.fccHandler == comptypeDIB)
        return AVIStreamSetFormat(m_rawStream, 0, &m_format, m_formatSize) == AVIERR_OK ? openOk : openCodecFailed;
    if (m_options.fccHandler == comptypeRLE)
        return openRunLength();
    return openCodec(header, rowSize);
}

// The run-length codec takes the frames as they are, palette and all.
int CAviMaker::openRunLength() {
    if (AVIMakeCompressedStream(&m_compressedStream, m_rawStream, &m_options, nullptr) != AVIERR_OK)
        return openCodecFailed;
    if (AVIStreamSetFormat(m_compressedStream, 0, &m_format, m_formatSize) == AVIERR_OK)
        return openOk;
    return refuseCompressor();
}

// Every codec gets 24-bit frames. A codec that keeps colour at a coarser
// vertical resolution needs a height that is a multiple of it: the height is
// rounded down, and each frame loses its top rows.
int CAviMaker::openCodec(const BITMAPINFOHEADER& header, int rowSize) {
    BITMAPINFOHEADER format{};
    format.biSize = sizeof(BITMAPINFOHEADER);
    format.biWidth = header.biWidth;
    format.biHeight = header.biHeight;
    format.biPlanes = 1;
    format.biBitCount = 24;
    format.biCompression = BI_RGB;
    const platform::AviCompressor* codec = platform::findAviCompressor(m_options.fccHandler);
    // For example, a height of 481 with a multiple of 2 becomes 480. Rows are bottom-up, so the
    // dropped row is the top one.
    if (codec && codec->heightMultiple > 1)
        format.biHeight -= format.biHeight % codec->heightMultiple;
    // The frame size shrinks to match, so AddFrame hands over only the kept rows, which start at
    // the buffer's beginning.
    m_frameSize = format.biHeight * rowSize;

    if (AVIMakeCompressedStream(&m_compressedStream, m_rawStream, &m_options, nullptr) != AVIERR_OK)
        return openCodecFailed;
    if (AVIStreamSetFormat(m_compressedStream, 0, &format, sizeof format) == AVIERR_OK)
        return openOk;
    return refuseCompressor();
}

int CAviMaker::refuseCompressor() {
    AfxMessageBox(L"Not supported compressor");
    // Cleared after release, so Close does not release the compressed stream a second time; the
    // raw stream stays for Close.
    AVIStreamRelease(m_compressedStream);
    m_compressedStream = nullptr;
    return openCodecFailed;
}

bool CAviMaker::AddFrame(const void* pixels) {
    if (!m_rawStream || m_frameSize == 0)
        return false;
    // With a codec chosen, frames go through the compressed stream, which writes into the raw one.
    PAVISTREAM stream = m_compressedStream ? m_compressedStream : m_rawStream;
    const HRESULT hr = AVIStreamWrite(stream, m_frameIndex, 1, const_cast<void*>(pixels), m_frameSize, 0, nullptr,
                                      nullptr);
    // The index advances even when a write fails, so later frames keep their places in time.
    ++m_frameIndex;
    return hr == AVIERR_OK;
}

void CAviMaker::Close() {
    m_frameIndex = 0;
    m_frameSize = 0;
    // The frame counters are reset even with no file open, so a later AddFrame is refused.
    if (!m_file)
        return;
    // Frees what AVISaveOptions allocated inside m_options; m_optionsPointer keeps pointing at
    // m_options.
    AVISaveOptionsFree(1, &m_optionsPointer);
    if (m_rawStream) {
        // The compressed stream was made from the raw one, so it is ended and released first.
        if (m_compressedStream) {
            AVIStreamEndStreaming(m_compressedStream);
            AVIStreamRelease(m_compressedStream);
            m_compressedStream = nullptr;
        }
        AVIStreamEndStreaming(m_rawStream);
        AVIStreamRelease(m_rawStream);
        m_rawStream = nullptr;
    }
    AVIFileEndRecord(m_file);
    AVIFileRelease(m_file);
    m_file = nullptr;
}
