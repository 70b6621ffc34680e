#pragma once
// The codecs the compression options dialog offers, and the replaceable
// chooser behind AVISaveOptions, so that tests pick a codec without the
// dialog (as MessageBoxCapture answers message boxes).

#include "Vfw.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct AviCompressor {
    DWORD handler = 0;        // comptypeDIB, or the codec's tag in an AVI
    std::wstring name;        // short name, e.g. "mjpeg"
    std::wstring description; // what the dialog lists
    // Frames of this codec have a height that is a multiple of this (2 for
    // codecs that store colour at half the vertical resolution).
    int heightMultiple = 1;
};

// The codecs offered for 24-bit frames of width x height, each lasting
// scale / rate seconds: uncompressed first, then, by description, the
// run-length codec and every FFmpeg encoder that opens for such frames and
// whose stream the AVI muxer takes. Each encoder is tried once per size and
// frame time.
const std::vector<AviCompressor>& aviCompressors(int width, int height, DWORD scale, DWORD rate);
// The codec with this handler, whatever frames it takes; null when there is
// none.
const AviCompressor* findAviCompressor(DWORD handler);

// Picks a codec: fills options (fccHandler at least) and returns true, or
// returns false for Cancel.
using AviCompressorChooser =
    std::function<bool(HWND owner, const std::vector<AviCompressor>& offered, AVICOMPRESSOPTIONS& options)>;
// Installs the chooser AVISaveOptions asks from now on (an empty one
// restores the dialog) and returns the previous one.
AviCompressorChooser setAviCompressorChooser(AviCompressorChooser chooser);

// For tests: answers every choice with one handler (0: Cancel) while it
// lives, counting the questions.
class AviCompressorAnswer {
public:
    explicit AviCompressorAnswer(DWORD handler);
    ~AviCompressorAnswer();
    AviCompressorAnswer(const AviCompressorAnswer&) = delete;
    AviCompressorAnswer& operator=(const AviCompressorAnswer&) = delete;
    int asked() const { return m_asked; }

private:
    int m_asked = 0;
    AviCompressorChooser m_previous;
};

// The dialog: a list of the offered codecs with OK and Cancel, modal over
// owner. False on Cancel, and at once without a widget application.
bool runCompressionDialog(HWND owner, const std::vector<AviCompressor>& offered, AVICOMPRESSOPTIONS& options);

} // namespace platform
