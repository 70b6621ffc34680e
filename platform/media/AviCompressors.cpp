// The codecs an AVI file can hold, found among FFmpeg's video encoders, and
// the chooser that picks one.

#include "AviCompressors.h"

#include "FfmpegCodecs.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/rational.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

namespace platform::media {

const AVOutputFormat* aviFormat() {
    static const AVOutputFormat* format = ffmpeg().av_guess_format("avi", nullptr, nullptr);
    return format;
}

AVPixelFormat encoderPixelFormat(const AVCodec* codec) {
    if (!codec || !codec->pix_fmts)
        return AV_PIX_FMT_NONE;
    // Only formats the scaler writes, in the encoder's order of preference.
    std::vector<AVPixelFormat> usable;
    for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
        const AVPixFmtDescriptor* desc = ffmpeg().av_pix_fmt_desc_get(*f);
        if (desc && !(desc->flags & AV_PIX_FMT_FLAG_HWACCEL) && ffmpeg().sws_isSupportedOutput(*f))
            usable.push_back(*f);
    }
    if (usable.empty())
        return AV_PIX_FMT_NONE;
    usable.push_back(AV_PIX_FMT_NONE);
    return ffmpeg().avcodec_find_best_pix_fmt_of_list(usable.data(), AV_PIX_FMT_BGR24, 0, nullptr);
}

const AVCodec* encoderForHandler(unsigned handler) {
    const AviCompressor* compressor = findAviCompressor(handler);
    if (!compressor || handler == comptypeDIB || handler == comptypeRLE)
        return nullptr;
    const std::string name(compressor->name.begin(), compressor->name.end());
    return ffmpeg().avcodec_find_encoder_by_name(name.c_str());
}

void configureEncoder(AVCodecContext* ctx, const EncoderSettings& settings) {
    ctx->width = settings.width;
    ctx->height = settings.height;
    ctx->pix_fmt = encoderPixelFormat(ctx->codec);
    // Frames are counted one by one; several codecs take no time base
    // denominator above 16 bits, so the frame time is the nearest such
    // fraction (1000000 / 83333 s is 1/12 s).
    ffmpeg().av_reduce(&ctx->time_base.num, &ctx->time_base.den, settings.scale, settings.rate, 65535);
    ctx->framerate = av_inv_q(ctx->time_base);
    ctx->gop_size = settings.keyFrameEvery ? static_cast<int>(settings.keyFrameEvery) : 12;
    // Quality 0..10000 maps onto the quantiser 31..1; the default is a
    // fine one.
    const int q = settings.quality > 10000 ? 3 : 31 - static_cast<int>(settings.quality) * 30 / 10000;
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    ctx->global_quality = FF_QP2LAMBDA * q;
    if (aviFormat()->flags & AVFMT_GLOBALHEADER)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The AV1 encoder takes many seconds a frame in its default mode; its
    // real-time mode is as quick as the others.
    if (ffmpeg().av_opt_find(ctx->priv_data, "usage", nullptr, 0, 0))
        ffmpeg().av_opt_set(ctx->priv_data, "usage", "realtime", 0);
}

bool setStreamParameters(AVStream* stream, const AVCodecContext* ctx) {
    if (ffmpeg().avcodec_parameters_from_context(stream->codecpar, ctx) < 0)
        return false;
    AVCodecParameters* par = stream->codecpar;
    if (par->codec_tag && ffmpeg().av_codec_get_id(aviFormat()->codec_tag, par->codec_tag) != par->codec_id)
        par->codec_tag = 0;
    return true;
}

} // namespace platform::media

namespace platform {

using media::ffmpeg;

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
    if (!ffmpeg().av_codec_is_encoder(codec) || codec->type != AVMEDIA_TYPE_VIDEO || codec->id == AV_CODEC_ID_RAWVIDEO)
        return std::nullopt;
    if (codec->capabilities & (AV_CODEC_CAP_EXPERIMENTAL | AV_CODEC_CAP_HARDWARE))
        return std::nullopt;
    if (ffmpeg().avcodec_find_encoder(codec->id) != codec)
        return std::nullopt;
    const AVOutputFormat* avi = media::aviFormat();
    const unsigned tag = ffmpeg().av_codec_get_tag(avi->codec_tag, codec->id);
    if (!tag || ffmpeg().avformat_query_codec(avi, codec->id, FF_COMPLIANCE_NORMAL) != 1)
        return std::nullopt;
    const AVPixelFormat format = media::encoderPixelFormat(codec);
    if (format == AV_PIX_FMT_NONE)
        return std::nullopt;
    AviCompressor c;
    c.handler = tag;
    c.name = widen(codec->name);
    c.description = widen(codec->long_name ? codec->long_name : codec->name);
    c.heightMultiple = 1 << ffmpeg().av_pix_fmt_desc_get(format)->log2_chroma_h;
    return c;
}

bool byDescription(const AviCompressor& a, const AviCompressor& b) {
    return a.description < b.description;
}

// Every codec that may be chosen: uncompressed, the run-length codec and
// FFmpeg's, whatever frames they take.
std::vector<AviCompressor> findCompressors() {
    std::vector<AviCompressor> found;
    void* it = nullptr;
    while (const AVCodec* codec = media::ffmpegLoads() ? ffmpeg().av_codec_iterate(&it) : nullptr) {
        auto c = compressorOf(codec);
        if (c && c->handler != comptypeRLE &&
            std::none_of(found.begin(), found.end(), [&](const AviCompressor& f) { return f.handler == c->handler; }))
            found.push_back(*c);
    }
    AviCompressor rle;
    rle.handler = comptypeRLE;
    rle.name = L"msrle";
    rle.description = L"Run-Length Encoding (256 colours)";
    found.push_back(rle);
    std::sort(found.begin(), found.end(), byDescription);
    AviCompressor dib;
    dib.handler = comptypeDIB;
    dib.name = L"rawvideo";
    dib.description = L"Full Frames (Uncompressed)";
    found.insert(found.begin(), dib);
    return found;
}

const std::vector<AviCompressor>& allCompressors() {
    static const std::vector<AviCompressor> compressors = findCompressors();
    return compressors;
}

// Some of FFmpeg's encoders abort the program on frames a pixel wide; the
// movie's frames are at least 4 wide (a whole number of 32-bit words).
constexpr int kMinEncoderWidth = 4;

bool offeredFor(const AviCompressor& c, media::EncoderSettings settings) {
    if (c.handler == comptypeDIB || c.handler == comptypeRLE)
        return true;
    if (settings.width < kMinEncoderWidth)
        return false;
    // The height a compressed stream gives the encoder.
    settings.height -= settings.height % c.heightMultiple;
    const std::string name(c.name.begin(), c.name.end());
    const AVCodec* codec = ffmpeg().avcodec_find_encoder_by_name(name.c_str());
    return codec && settings.height > 0 && media::encoderMakesAvi(codec, settings);
}

// The encoders are tried side by side: each trial waits mostly on one
// encoder's start-up.
std::vector<AviCompressor> compressorsFor(const media::EncoderSettings& settings) {
    const auto& all = allCompressors();
    // Without FFmpeg there is nothing to try: the list holds only the
    // layer's own codecs, which take any frames.
    if (!media::ffmpegLoads())
        return all;
    std::vector<char> offered(all.size(), 0);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < all.size(); i = next++)
            offered[i] = offeredFor(all[i], settings);
    };
    // A refusal is an answer here, not an error to print.
    const int logLevel = ffmpeg().av_log_get_level();
    ffmpeg().av_log_set_level(AV_LOG_QUIET);
    std::vector<std::thread> workers(std::clamp(std::thread::hardware_concurrency(), 1u, 8u) - 1);
    for (auto& w : workers)
        w = std::thread(work);
    work();
    for (auto& w : workers)
        w.join();
    ffmpeg().av_log_set_level(logLevel);
    std::vector<AviCompressor> list;
    for (size_t i = 0; i < all.size(); ++i)
        if (offered[i])
            list.push_back(all[i]);
    return list;
}

std::mutex chooserMutex;

AviCompressorChooser& chooser() {
    static AviCompressorChooser instance;
    return instance;
}

} // namespace

const std::vector<AviCompressor>& aviCompressors(int width, int height, DWORD scale, DWORD rate) {
    static std::mutex mutex;
    static std::map<std::tuple<int, int, DWORD, DWORD>, std::vector<AviCompressor>> lists;
    std::lock_guard lock(mutex);
    const auto key = std::make_tuple(width, height, scale, rate);
    auto found = lists.find(key);
    if (found == lists.end()) {
        std::vector<AviCompressor> offered;
        if (width > 0 && height > 0 && scale > 0 && rate > 0 && scale <= INT32_MAX && rate <= INT32_MAX)
            offered = compressorsFor(media::EncoderSettings{width, height, scale, rate});
        found = lists.emplace(key, std::move(offered)).first;
    }
    return found->second;
}

const AviCompressor* findAviCompressor(DWORD handler) {
    for (const AviCompressor& c : allCompressors())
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

BOOL AVISaveOptions(HWND owner, UINT, int streams, PAVISTREAM* stream, LPAVICOMPRESSOPTIONS* options) {
    AVISTREAMINFOW info{};
    if (streams < 1 || !stream || !options || !options[0] || AVIStreamInfoW(stream[0], &info, sizeof info) != AVIERR_OK)
        return FALSE;
    platform::AviCompressorChooser choose;
    {
        std::lock_guard lock(platform::chooserMutex);
        choose = platform::chooser();
    }
    AVICOMPRESSOPTIONS& o = *options[0];
    o.fccType = streamtypeVIDEO;
    const auto& offered = platform::aviCompressors(info.rcFrame.right - info.rcFrame.left,
                                                   info.rcFrame.bottom - info.rcFrame.top, info.dwScale, info.dwRate);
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
