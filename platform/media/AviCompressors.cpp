// The codecs an AVI file can hold, found among FFmpeg's video encoders, and
// the chooser that picks one.

#include "AviCompressors.h"

#include "FfmpegCodecs.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <mutex>
#include <optional>

namespace platform::media {

const AVOutputFormat* aviFormat() {
    static const AVOutputFormat* format = av_guess_format("avi", nullptr, nullptr);
    return format;
}

AVPixelFormat encoderPixelFormat(const AVCodec* codec) {
    if (!codec || !codec->pix_fmts)
        return AV_PIX_FMT_NONE;
    // Only formats the scaler writes, in the encoder's order of preference.
    std::vector<AVPixelFormat> usable;
    for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(*f);
        if (desc && !(desc->flags & AV_PIX_FMT_FLAG_HWACCEL) && sws_isSupportedOutput(*f))
            usable.push_back(*f);
    }
    if (usable.empty())
        return AV_PIX_FMT_NONE;
    usable.push_back(AV_PIX_FMT_NONE);
    return avcodec_find_best_pix_fmt_of_list(usable.data(), AV_PIX_FMT_BGR24, 0, nullptr);
}

const AVCodec* encoderForHandler(unsigned handler) {
    const AviCompressor* compressor = findAviCompressor(handler);
    if (!compressor || handler == comptypeDIB)
        return nullptr;
    const std::string name(compressor->name.begin(), compressor->name.end());
    return avcodec_find_encoder_by_name(name.c_str());
}

} // namespace platform::media

namespace platform {

namespace {

std::wstring widen(const char* text) {
    std::wstring out;
    for (const char* c = text; c && *c; ++c)
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    return out;
}

// One entry per codec: its default encoder, when it runs in software on
// frames the scaler can make and the AVI muxer has a tag for it.
std::optional<AviCompressor> compressorOf(const AVCodec* codec) {
    if (!av_codec_is_encoder(codec) || codec->type != AVMEDIA_TYPE_VIDEO || codec->id == AV_CODEC_ID_RAWVIDEO)
        return std::nullopt;
    if (codec->capabilities & (AV_CODEC_CAP_EXPERIMENTAL | AV_CODEC_CAP_HARDWARE))
        return std::nullopt;
    if (avcodec_find_encoder(codec->id) != codec)
        return std::nullopt;
    const AVOutputFormat* avi = media::aviFormat();
    const unsigned tag = av_codec_get_tag(avi->codec_tag, codec->id);
    if (!tag || avformat_query_codec(avi, codec->id, FF_COMPLIANCE_NORMAL) != 1)
        return std::nullopt;
    const AVPixelFormat format = media::encoderPixelFormat(codec);
    if (format == AV_PIX_FMT_NONE)
        return std::nullopt;
    AviCompressor c;
    c.handler = tag;
    c.name = widen(codec->name);
    c.description = widen(codec->long_name ? codec->long_name : codec->name);
    c.heightMultiple = 1 << av_pix_fmt_desc_get(format)->log2_chroma_h;
    return c;
}

std::vector<AviCompressor> findCompressors() {
    std::vector<AviCompressor> found;
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        auto c = compressorOf(codec);
        if (c && std::none_of(found.begin(), found.end(), [&](const AviCompressor& f) { return f.handler == c->handler; }))
            found.push_back(*c);
    }
    std::sort(found.begin(), found.end(),
              [](const AviCompressor& a, const AviCompressor& b) { return a.description < b.description; });
    AviCompressor dib;
    dib.handler = comptypeDIB;
    dib.name = L"rawvideo";
    dib.description = L"Full Frames (Uncompressed)";
    found.insert(found.begin(), dib);
    return found;
}

std::mutex chooserMutex;

AviCompressorChooser& chooser() {
    static AviCompressorChooser instance;
    return instance;
}

} // namespace

const std::vector<AviCompressor>& aviCompressors() {
    static const std::vector<AviCompressor> compressors = findCompressors();
    return compressors;
}

const AviCompressor* findAviCompressor(DWORD handler) {
    for (const AviCompressor& c : aviCompressors())
        if (c.handler == handler)
            return &c;
    return nullptr;
}

AviCompressorChooser setAviCompressorChooser(AviCompressorChooser next) {
    std::lock_guard lock(chooserMutex);
    AviCompressorChooser previous = std::move(chooser());
    chooser() = std::move(next);
    return previous;
}

AviCompressorAnswer::AviCompressorAnswer(DWORD handler) {
    m_previous = setAviCompressorChooser([this, handler](HWND, const std::vector<AviCompressor>&,
                                                          AVICOMPRESSOPTIONS& options) {
        ++m_asked;
        options.fccHandler = handler;
        return handler != 0;
    });
}

AviCompressorAnswer::~AviCompressorAnswer() {
    setAviCompressorChooser(std::move(m_previous));
}

} // namespace platform

BOOL AVISaveOptions(HWND owner, UINT, int streams, PAVISTREAM*, LPAVICOMPRESSOPTIONS* options) {
    if (streams < 1 || !options || !options[0])
        return FALSE;
    platform::AviCompressorChooser choose;
    {
        std::lock_guard lock(platform::chooserMutex);
        choose = platform::chooser();
    }
    AVICOMPRESSOPTIONS& o = *options[0];
    o.fccType = streamtypeVIDEO;
    const auto& offered = platform::aviCompressors();
    const bool chosen = choose ? choose(owner, offered, o) : platform::runCompressionDialog(owner, offered, o);
    return chosen ? TRUE : FALSE;
}

LONG AVISaveOptionsFree(int streams, LPAVICOMPRESSOPTIONS* options) {
    // The options own no memory of their own here.
    for (int i = 0; options && i < streams; ++i)
        if (options[i]) {
            options[i]->lpFormat = nullptr;
            options[i]->cbFormat = 0;
            options[i]->lpParms = nullptr;
            options[i]->cbParms = 0;
        }
    return 0;
}
