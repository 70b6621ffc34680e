// The AVIFile functions on FFmpeg: the file is an AVI muxer writing into a
// temporary file beside the path; a stream of the file writes DIB frames as
// they are, a compressed stream encodes them first and writes the packets
// into the stream it was made from.

#include "Vfw.h"

#include "AtomicFile.h"
#include "AviCompressors.h"
#include "FfmpegCodecs.h"
#include "Paths.h"
#include "RunLength.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

using platform::media::ffmpeg;

// One AVI file being written. refs starts at 1 for the caller, and the stream made in it adds one,
// so the file is finished only when both have released it.
struct AviFileObject {
    ULONG refs = 1;
    // The native path the finished movie replaces; temp is the file beside it that the muxer
    // actually writes into.
    std::string target;
    std::string temp;
    AVFormatContext* format = nullptr;
    // A file takes one stream: a second AVIFileCreateStreamW returns AVIERR_UNSUPPORTED.
    bool streamMade = false;
    // Set once avformat_write_header succeeds. From then on no format can be set and no compressed
    // stream can be made from the file's stream, because the muxer's stream parameters are fixed.
    bool headerWritten = false;
    // Set by any failed write or close; finishFile then removes the temporary file instead of
    // moving it over the target.
    bool failed = false;
};

// Serves two roles: a stream of the file (file set) writes packets to the muxer; a compressed
// stream (target set, with codec or runLength) encodes each frame and writes it through its
// target. Each role holds a reference on what it points to.
struct AviStreamObject {
    ULONG refs = 1;
    AviFileObject* file = nullptr;    // a stream of the file
    AviStreamObject* target = nullptr; // a compressed stream: where it writes
    AVStream* stream = nullptr;
    // The creation info. A compressed stream copies its source's, so both count frames in the same
    // scale / rate.
    AVISTREAMINFOW info{};
    // The frame number the next write must carry: writes run 0, 1, 2, … with no gaps. It is also
    // reported as dwLength.
    LONG next = 0;
    // Set with the format. rowBytes * height is the size of one input frame, and a write with a
    // smaller buffer is refused.
    int rowBytes = 0;
    int height = 0;
    // The codec of a compressed stream: FFmpeg's, or the run-length one.
    AVCodecContext* codec = nullptr;
    std::unique_ptr<platform::media::RunLengthEncoder> runLength;
    // Set only after setRunLengthFormat succeeds; writes to a run-length stream wait for it.
    bool runLengthReady = false;
    // Reused for each encoded run-length frame before it is written as one packet.
    std::vector<uint8_t> packetBytes;
    // Converts the bottom-up BGR24 input into the pixel format the encoder was configured for.
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    // Taken from AVICOMPRESSOPTIONS in AVIMakeCompressedStream and handed to configureEncoder when
    // the format is set.
    DWORD keyFrameEvery = 0;
    DWORD quality = static_cast<DWORD>(-1);
    // Set when the encoder has been given its final null frame; after that, writes fail and
    // further AVIStreamEndStreaming calls do nothing.
    bool flushed = false;
};

namespace {

// Counts AVIFileInit calls not yet matched by AVIFileExit; only the first AVIFileInit call acts on
// it.
int refCount = 0;

// Seconds per frame: scale 1, rate 25 gives 1/25, so a frame number is a timestamp in this base.
// AVIFileCreateStreamW refuses values above INT32_MAX, so the casts keep their value.
AVRational timeBase(const AVISTREAMINFOW& info) {
    return AVRational{static_cast<int>(info.dwScale), static_cast<int>(info.dwRate)};
}

// Bytes of one DIB row: whole 32-bit words.
int dibRowBytes(LONG width, int bits) {
    // For width 3 at 24 bits: 72 bits + 31 = 103, / 32 = 3 words, * 4 = 12 bytes, i.e. 9 bytes of
    // pixels and 3 of padding. The product is taken in 64 bits.
    return static_cast<int>((static_cast<int64_t>(width) * bits + 31) / 32 * 4);
}

// Called by whichever format setter finishes first. Because a file has only its one stream, that
// stream's parameters are complete by then.
bool writeHeader(AviFileObject* file) {
    if (file->headerWritten)
        return true;
    AVDictionary* options = nullptr;
    // Uncompressed frames are DIBs: their rows run bottom-up.
    ffmpeg().av_dict_set(&options, "flipped_raw_rgb", "1", 0);
    const int result = ffmpeg().avformat_write_header(file->format, &options);
    ffmpeg().av_dict_free(&options);
    if (result < 0)
        return false;
    file->headerWritten = true;
    return true;
}

// Writes a packet stamped in the stream's own time base.
HRESULT writePacket(AviStreamObject* s, AVPacket* packet) {
    // Packets carry frame numbers in the stream's own scale / rate. They are rescaled into the
    // muxer stream's time base, which may differ once the header is written. The pb->error check
    // also catches write errors that the muxer call itself did not report.
    AviFileObject* file = s->file;
    packet->stream_index = s->stream->index;
    ffmpeg().av_packet_rescale_ts(packet, timeBase(s->info), s->stream->time_base);
    if (ffmpeg().av_write_frame(file->format, packet) < 0 || file->format->pb->error < 0) {
        file->failed = true;
        return AVIERR_FILEWRITE;
    }
    return AVIERR_OK;
}

// Hands on what the codec has ready.
HRESULT drainCodec(AviStreamObject* c) {
    // Receives until the encoder wants more input (EAGAIN) or has been flushed (EOF). The packets'
    // timestamps are the frame numbers set in writeCompressed, which writePacket reads in the
    // target's frame time.
    AVPacket* packet = ffmpeg().av_packet_alloc();
    HRESULT hr = AVIERR_OK;
    for (;;) {
        const int r = ffmpeg().avcodec_receive_packet(c->codec, packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            break;
        if (r < 0) {
            hr = AVIERR_FILEWRITE;
            break;
        }
        hr = writePacket(c->target, packet);
        ffmpeg().av_packet_unref(packet);
        if (hr != AVIERR_OK)
            break;
    }
    ffmpeg().av_packet_free(&packet);
    return hr;
}

// The trailer, which writes the index and the header's counts, is written only if a header was.
// The temporary file replaces the target only when the header was written and nothing failed;
// otherwise it is unlinked, so the target keeps its old contents.
void finishFile(AviFileObject* file) {
    if (file->headerWritten && ffmpeg().av_write_trailer(file->format) < 0)
        file->failed = true;
    if (file->format->pb && ffmpeg().avio_closep(&file->format->pb) < 0)
        file->failed = true;
    ffmpeg().avformat_free_context(file->format);
    if (file->headerWritten && !file->failed)
        platform::moveTemporaryFile(file->temp, file->target);
    else
        ::unlink(file->temp.c_str());
    delete file;
}

// Copies the header out of the caller's block. Accepts only uncompressed bottom-up DIBs (positive
// height) up to 16384 pixels on each side; top-down frames, with a negative height, are refused.
bool validHeader(const void* format, LONG size, BITMAPINFOHEADER& header) {
    if (!format || size < static_cast<LONG>(sizeof(BITMAPINFOHEADER)))
        return false;
    std::memcpy(&header, format, sizeof header);
    return header.biCompression == BI_RGB && header.biWidth > 0 && header.biHeight > 0 &&
           header.biWidth <= 16384 && header.biHeight <= 16384;
}

// Uncompressed 24- or 32-bit frames are written as they come. The header is written right away, so
// the format must be set before the first write, and the caller refuses a second try.
HRESULT setRawFormat(AviStreamObject* s, const BITMAPINFOHEADER& h) {
    if (h.biBitCount != 24 && h.biBitCount != 32)
        return AVIERR_BADFORMAT;
    AVCodecParameters* par = s->stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_RAWVIDEO;
    par->codec_tag = 0;
    par->width = h.biWidth;
    par->height = h.biHeight;
    par->format = h.biBitCount == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
    par->bits_per_coded_sample = h.biBitCount;
    s->rowBytes = dibRowBytes(h.biWidth, h.biBitCount);
    s->height = h.biHeight;
    return writeHeader(s->file) ? AVIERR_OK : AVIERR_BADFORMAT;
}

// A non-null frame means the format was already set, so a second call is refused. The order
// matters: configure, open the encoder, copy its parameters to the target stream, write the file
// header, then build the scaler and the frame that writes use.
HRESULT setCompressedFormat(AviStreamObject* c, const BITMAPINFOHEADER& h) {
    if (h.biBitCount != 24 || c->frame)
        return AVIERR_BADFORMAT;
    platform::media::EncoderSettings settings;
    settings.width = h.biWidth;
    settings.height = h.biHeight;
    settings.scale = c->target->info.dwScale;
    settings.rate = c->target->info.dwRate;
    settings.keyFrameEvery = c->keyFrameEvery;
    settings.quality = c->quality;
    platform::media::configureEncoder(c->codec, settings);
    // The pixel format configureEncoder chose, which the scaler converts to and the frame is
    // allocated in.
    const AVPixelFormat pixels = c->codec->pix_fmt;
    if (ffmpeg().avcodec_open2(c->codec, c->codec->codec, nullptr) < 0)
        return AVIERR_UNSUPPORTED;
    AviStreamObject* target = c->target;
    if (!platform::media::setStreamParameters(target->stream, c->codec))
        return AVIERR_UNSUPPORTED;
    if (!writeHeader(target->file))
        return AVIERR_UNSUPPORTED;
    c->scaler = ffmpeg().sws_getContext(h.biWidth, h.biHeight, AV_PIX_FMT_BGR24, h.biWidth, h.biHeight, pixels,
                               SWS_BICUBIC, nullptr, nullptr, nullptr);
    c->frame = ffmpeg().av_frame_alloc();
    if (!c->scaler || !c->frame)
        return AVIERR_MEMORY;
    c->frame->format = pixels;
    c->frame->width = h.biWidth;
    c->frame->height = h.biHeight;
    if (ffmpeg().av_frame_get_buffer(c->frame, 0) < 0)
        return AVIERR_MEMORY;
    c->rowBytes = dibRowBytes(h.biWidth, 24);
    c->height = h.biHeight;
    return AVIERR_OK;
}

// The run-length stream's format: its frames' DIB format, with the palette
// after the header for 1, 4 and 8 bits. The file's stream gets 8-bit RLE
// frames and the palette the frames are indexed in.
HRESULT setRunLengthFormat(AviStreamObject* c, const BITMAPINFOHEADER& h, const void* format, LONG size) {
    AviStreamObject* target = c->target;
    // The palette and the stream parameters go into the header, so they cannot change once the
    // header is written.
    if (c->runLengthReady || target->file->headerWritten)
        return AVIERR_BADFORMAT;
    const RGBQUAD* palette = nullptr;
    int entries = 0;
    // The palette follows the header in the format block. For 4 bits with biClrUsed 0 that is 16
    // entries, needing 64 bytes after the header; biClrUsed 20 at 4 bits is more than 16 and is
    // refused.
    if (h.biBitCount <= 8) {
        const LONG paletteBytes = size - static_cast<LONG>(sizeof(BITMAPINFOHEADER));
        entries = static_cast<int>(h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount);
        if (entries > (1 << h.biBitCount) || paletteBytes < static_cast<LONG>(entries * sizeof(RGBQUAD)))
            return AVIERR_BADFORMAT;
        palette = reinterpret_cast<const RGBQUAD*>(static_cast<const BYTE*>(format) + sizeof(BITMAPINFOHEADER));
    }
    // The encoder may reject the format; the palette it keeps, not the input's, is what goes into
    // the stream.
    if (!c->runLength->setFormat(h, palette, entries))
        return AVIERR_UNSUPPORTED;
    AVCodecParameters* par = target->stream->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_MSRLE;
    par->codec_tag = comptypeRLE;
    par->width = h.biWidth;
    par->height = h.biHeight;
    par->format = AV_PIX_FMT_PAL8;
    par->bits_per_coded_sample = 8;
    // The palette follows the stream's header as RGBQUADs.
    const auto& colours = c->runLength->palette();
    const int paletteBytes = static_cast<int>(colours.size() * sizeof(RGBQUAD));
    // Any earlier extradata is freed. The new block is zeroed with the padding FFmpeg requires
    // past the end of extradata.
    ffmpeg().av_freep(&par->extradata);
    par->extradata =
        static_cast<uint8_t*>(ffmpeg().av_mallocz(static_cast<size_t>(paletteBytes) + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!par->extradata)
        return AVIERR_MEMORY;
    par->extradata_size = paletteBytes;
    std::memcpy(par->extradata, colours.data(), static_cast<size_t>(paletteBytes));
    if (!writeHeader(target->file))
        return AVIERR_UNSUPPORTED;
    // Sized from the input DIB's bits, so AVIStreamWrite checks the caller's buffer against the
    // uncompressed frame, not the encoded one.
    c->rowBytes = dibRowBytes(h.biWidth, h.biBitCount);
    c->height = h.biHeight;
    c->runLengthReady = true;
    return AVIERR_OK;
}

// One frame per packet: pts and dts are the frame number, the duration is one frame, and every
// packet is flagged as a key frame. Run-length streams also use this, passing their target.
HRESULT writeRaw(AviStreamObject* s, LONG start, const void* buffer, LONG size) {
    AVPacket* packet = ffmpeg().av_packet_alloc();
    if (!packet || ffmpeg().av_new_packet(packet, size) < 0) {
        ffmpeg().av_packet_free(&packet);
        return AVIERR_MEMORY;
    }
    std::memcpy(packet->data, buffer, static_cast<size_t>(size));
    packet->pts = packet->dts = start;
    packet->duration = 1;
    packet->flags |= AV_PKT_FLAG_KEY;
    const HRESULT hr = writePacket(s, packet);
    ffmpeg().av_packet_free(&packet);
    return hr;
}

HRESULT writeRunLength(AviStreamObject* c, LONG start, const void* buffer) {
    // Encodes into the reused buffer, then writes the result into the file's stream at the same
    // frame number.
    c->runLength->encode(static_cast<const uint8_t*>(buffer), c->packetBytes);
    return writeRaw(c->target, start, c->packetBytes.data(), static_cast<LONG>(c->packetBytes.size()));
}

HRESULT writeCompressed(AviStreamObject* c, LONG start, const void* buffer) {
    // make_writable gives the frame a fresh buffer if the encoder still holds a reference to the
    // previous one.
    if (c->flushed || ffmpeg().av_frame_make_writable(c->frame) < 0)
        return AVIERR_FILEWRITE;
    // The DIB's last row is the picture's top one: read it upwards.
    const auto* bottom = static_cast<const uint8_t*>(buffer);
    // The negative stride walks upward from the last row. With height 4 and rowBytes 12, rows are
    // read at offsets 36, 24, 12 and 0.
    const uint8_t* source[4] = {bottom + static_cast<ptrdiff_t>(c->height - 1) * c->rowBytes, nullptr, nullptr,
                                nullptr};
    const int strides[4] = {-c->rowBytes, 0, 0, 0};
    ffmpeg().sws_scale(c->scaler, source, strides, 0, c->height, c->frame->data, c->frame->linesize);
    c->frame->pts = start;
    if (ffmpeg().avcodec_send_frame(c->codec, c->frame) < 0)
        return AVIERR_FILEWRITE;
    return drainCodec(c);
}

// A compressed stream flushes its encoder before releasing its target, so buffered packets reach
// the file before the last release of the target can finish it. Releasing the target may in turn
// release the file.
void freeStream(AviStreamObject* s) {
    if (s->codec) {
        AVIStreamEndStreaming(s);
        ffmpeg().avcodec_free_context(&s->codec);
        ffmpeg().sws_freeContext(s->scaler);
        ffmpeg().av_frame_free(&s->frame);
    }
    if (s->target)
        AVIStreamRelease(s->target);
    if (s->file)
        AVIFileRelease(s->file);
    delete s;
}

} // namespace

// Counts nested calls; on the first, if the libraries load, lowers FFmpeg's logging to errors
// only.
void AVIFileInit() {
    // The libraries' notes go to standard error; only their errors matter.
    if (refCount++ == 0 && platform::media::ffmpegLoads())
        ffmpeg().av_log_set_level(AV_LOG_ERROR);
}

void AVIFileExit() {
    if (refCount > 0)
        --refCount;
}

// Only creating a file (OF_CREATE) with no handler CLSID is accepted. Any failure after the
// temporary file exists unlinks it and frees what was allocated.
HRESULT AVIFileOpenW(PAVIFILE* file, LPCWSTR path, UINT mode, const CLSID* handler) {
    if (!file || !path || handler || !(mode & OF_CREATE))
        return AVIERR_BADPARAM;
    *file = nullptr;
    // Without FFmpeg's libraries there is no muxer to write the file.
    if (!platform::media::ffmpegLoads())
        return AVIERR_FILEOPEN;
    auto* f = new AviFileObject;
    f->target = platform::toNativePath(path);
    // The movie goes to a temporary file beside the target, which it
    // replaces when the file is released whole.
    f->temp = platform::createTemporaryFile(f->target);
    if (f->temp.empty()) {
        delete f;
        return AVIERR_FILEOPEN;
    }
    const auto& av = ffmpeg();
    if (av.avformat_alloc_output_context2(&f->format, platform::media::aviFormat(), nullptr, f->temp.c_str()) < 0 ||
        av.avio_open(&f->format->pb, f->temp.c_str(), AVIO_FLAG_WRITE) < 0) {
        if (f->format)
            av.avformat_free_context(f->format);
        ::unlink(f->temp.c_str());
        delete f;
        return AVIERR_FILEOPEN;
    }
    *file = f;
    return AVIERR_OK;
}

// One video stream per file, with scale and rate from 1 to INT32_MAX so they fit an AVRational of
// ints. The stream adds a reference to the file, and its time base is set before the header is
// written.
HRESULT AVIFileCreateStreamW(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFOW* info) {
    if (!file || !stream || !info)
        return AVIERR_BADPARAM;
    *stream = nullptr;
    if (file->streamMade || info->fccType != streamtypeVIDEO || info->dwScale == 0 || info->dwRate == 0 ||
        info->dwScale > INT32_MAX || info->dwRate > INT32_MAX)
        return AVIERR_UNSUPPORTED;
    AVStream* st = ffmpeg().avformat_new_stream(file->format, nullptr);
    if (!st)
        return AVIERR_MEMORY;
    auto* s = new AviStreamObject;
    s->file = file;
    ++file->refs;
    s->stream = st;
    s->info = *info;
    st->time_base = timeBase(*info);
    file->streamMade = true;
    *stream = s;
    return AVIERR_OK;
}

// A compressed stream reports its target's info, but dwLength is always this stream's own count of
// frames written.
HRESULT AVIStreamInfoW(PAVISTREAM stream, AVISTREAMINFOW* info, LONG size) {
    if (!stream || !info || size < static_cast<LONG>(sizeof(AVISTREAMINFOW)))
        return AVIERR_BADPARAM;
    *info = stream->target ? stream->target->info : stream->info;
    info->dwLength = static_cast<DWORD>(stream->next);
    return AVIERR_OK;
}

// Only position 0. A compressed stream configures its encoder or run-length encoder. The file's
// stream is refused once a header exists, whether it was written for this stream or for a
// compressed stream made from it.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG formatSize) {
    BITMAPINFOHEADER header;
    if (!stream || position != 0 || !validHeader(format, formatSize, header))
        return AVIERR_BADFORMAT;
    if (stream->codec)
        return setCompressedFormat(stream, header);
    if (stream->runLength)
        return setRunLengthFormat(stream, header, format, formatSize);
    if (stream->file->headerWritten)
        return AVIERR_UNSUPPORTED;
    return setRawFormat(stream, header);
}

// The source must be a stream of a file, not a compressed one, and its file must have no header
// yet. comptypeRLE uses the built-in run-length encoder; any other handler needs an FFmpeg encoder
// from encoderForHandler. The new stream holds a reference on the source.
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS* options,
                                const CLSID* handler) {
    if (!compressed || !source || !options || handler || source->target)
        return AVIERR_BADPARAM;
    *compressed = nullptr;
    const bool runLength = options->fccHandler == comptypeRLE;
    const AVCodec* encoder = platform::media::encoderForHandler(options->fccHandler);
    if ((!encoder && !runLength) || source->file->headerWritten)
        return AVIERR_NOCOMPRESSOR;
    auto* c = new AviStreamObject;
    if (runLength) {
        c->runLength = std::make_unique<platform::media::RunLengthEncoder>();
    } else if (!(c->codec = ffmpeg().avcodec_alloc_context3(encoder))) {
        delete c;
        return AVIERR_MEMORY;
    }
    c->target = source;
    AVIStreamAddRef(source);
    c->info = source->info;
    c->keyFrameEvery = options->dwKeyFrameEvery;
    c->quality = options->dwQuality;
    *compressed = c;
    return AVIERR_OK;
}

// Exactly one frame per call, at the next frame number, after the format is set. A 640 x 480
// 24-bit frame needs 1920 * 480 = 921600 bytes; bytes beyond one frame are ignored. The flags
// argument is not used.
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG bufferSize, DWORD,
                       LONG* samplesWritten, LONG* bytesWritten) {
    if (samplesWritten)
        *samplesWritten = 0;
    if (bytesWritten)
        *bytesWritten = 0;
    if (!stream || !buffer || samples != 1 || start != stream->next)
        return AVIERR_BADPARAM;
    // Ready means the encoder's frame exists, the run-length format is set, or, for the file's
    // stream, the header is written.
    const bool ready = stream->codec       ? stream->frame != nullptr
                       : stream->runLength ? stream->runLengthReady
                                           : stream->file->headerWritten;
    const int64_t frameBytes = static_cast<int64_t>(stream->rowBytes) * stream->height;
    if (!ready)
        return AVIERR_BADFORMAT;
    if (bufferSize < frameBytes)
        return AVIERR_BADSIZE;
    const HRESULT hr = stream->codec       ? writeCompressed(stream, start, buffer)
                       : stream->runLength ? writeRunLength(stream, start, buffer)
                                           : writeRaw(stream, start, buffer, static_cast<LONG>(frameBytes));
    if (hr != AVIERR_OK)
        return hr;
    // The count advances only on success, and only then are the written counts filled in.
    ++stream->next;
    if (samplesWritten)
        *samplesWritten = 1;
    if (bytesWritten)
        *bytesWritten = static_cast<LONG>(frameBytes);
    return AVIERR_OK;
}

// Only an FFmpeg-compressed stream with its format set does anything, and only once: a null frame
// flushes the encoder, and its remaining packets are written.
HRESULT AVIStreamEndStreaming(PAVISTREAM stream) {
    if (!stream)
        return AVIERR_BADPARAM;
    if (!stream->codec || !stream->frame || stream->flushed)
        return AVIERR_OK;
    stream->flushed = true;
    if (ffmpeg().avcodec_send_frame(stream->codec, nullptr) < 0)
        return AVIERR_FILEWRITE;
    return drainCodec(stream);
}

ULONG AVIStreamAddRef(PAVISTREAM stream) {
    return stream ? ++stream->refs : 0;
}

// The last release frees the stream, which in turn releases its target or file.
ULONG AVIStreamRelease(PAVISTREAM stream) {
    if (!stream)
        return 0;
    if (--stream->refs > 0)
        return stream->refs;
    freeStream(stream);
    return 0;
}

HRESULT AVIFileEndRecord(PAVIFILE file) {
    // Records are not kept; this only checks its argument.
    return file ? AVIERR_OK : AVIERR_BADPARAM;
}

// The last release finishes the file: trailer, close, then move the temporary file over the target
// or remove it.
ULONG AVIFileRelease(PAVIFILE file) {
    if (!file)
        return 0;
    if (--file->refs > 0)
        return file->refs;
    finishFile(file);
    return 0;
}
