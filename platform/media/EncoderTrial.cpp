// Trying an encoder before it is offered: a short AVI made and read back in
// memory. Opening an encoder is not enough: some open and then fail on the
// first frame (sizes they only warn about), and some make streams that the
// AVI demuxer or the decoder cannot read.

#include "FfmpegCodecs.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::media {

namespace {

// The number of frames encoded; the trial passes only if exactly this many decode back.
constexpr int kTrialFrames = 1;

struct FreeCodec {
    void operator()(AVCodecContext* c) const { ffmpeg().avcodec_free_context(&c); }
};
struct FreeFrame {
    void operator()(AVFrame* f) const { ffmpeg().av_frame_free(&f); }
};
struct FreePacket {
    void operator()(AVPacket* p) const { ffmpeg().av_packet_free(&p); }
};
struct FreeOutput {
    void operator()(AVFormatContext* f) const { ffmpeg().avformat_free_context(f); }
};
struct CloseInput {
    void operator()(AVFormatContext* f) const { ffmpeg().avformat_close_input(&f); }
};
// The buffer is freed through io->buffer, since the IO context may have replaced the one it was
// given.
struct FreeIo {
    void operator()(AVIOContext* io) const {
        ffmpeg().av_freep(&io->buffer);
        ffmpeg().avio_context_free(&io);
    }
};
using Codec = std::unique_ptr<AVCodecContext, FreeCodec>;
using Frame = std::unique_ptr<AVFrame, FreeFrame>;
using Packet = std::unique_ptr<AVPacket, FreePacket>;

AVRational frameTime(const EncoderSettings& s) {
    return AVRational{static_cast<int>(s.scale), static_cast<int>(s.rate)};
}

// A frame of one grey (its number's, should there be more than one: some
// codecs store a repeated frame as nothing).
bool fillFrame(AVFrame* frame, int number) {
    // Paletted formats get index number * 40 in plane 0. Other formats get 0x40 + number * 0x30 in
    // every plane, so frame 0 is 0x40 and frame 1 is 0x70. Chroma planes get the rounded-up
    // reduced height: height 481 at log2_chroma_h 1 gives 241 rows.
    if (ffmpeg().av_frame_make_writable(frame) < 0)
        return false;
    const AVPixFmtDescriptor* desc = ffmpeg().av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    if (desc->flags & AV_PIX_FMT_FLAG_PAL) {
        std::memset(frame->data[0], number * 40, static_cast<size_t>(frame->linesize[0]) * frame->height);
        return true;
    }
    for (int plane = 0; plane < 4 && frame->data[plane]; ++plane) {
        const int rows = plane == 0 || plane == 3 ? frame->height : AV_CEIL_RSHIFT(frame->height, desc->log2_chroma_h);
        std::memset(frame->data[plane], 0x40 + number * 0x30, static_cast<size_t>(frame->linesize[plane]) * rows);
    }
    return true;
}

// A file in memory, seekable like the real one, so that the muxer writes
// what it writes into a file (its index, the header's frame counts).
struct Memory {
    std::vector<uint8_t>* bytes;
    int64_t at = 0;
};

int readMemory(void* opaque, uint8_t* buffer, int size) {
    auto* m = static_cast<Memory*>(opaque);
    // At the end of the data a read returns AVERROR_EOF rather than 0.
    const auto left = static_cast<int64_t>(m->bytes->size()) - m->at;
    const int n = static_cast<int>(std::min<int64_t>(size, left));
    if (n <= 0)
        return AVERROR_EOF;
    std::memcpy(buffer, m->bytes->data() + m->at, static_cast<size_t>(n));
    m->at += n;
    return n;
}

int writeMemory(void* opaque, uint8_t* buffer, int size) {
    auto* m = static_cast<Memory*>(opaque);
    // The vector grows when a write passes its end; after a seek back, the write overwrites in
    // place.
    const auto end = static_cast<size_t>(m->at) + static_cast<size_t>(size);
    if (m->bytes->size() < end)
        m->bytes->resize(end);
    std::memcpy(m->bytes->data() + m->at, buffer, static_cast<size_t>(size));
    m->at += size;
    return size;
}

int64_t seekMemory(void* opaque, int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(opaque);
    const auto size = static_cast<int64_t>(m->bytes->size());
    // AVSEEK_SIZE reports the size. Seeks before 0 or past the end are refused, so writes only
    // ever extend the data from its end.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += m->at;
        break;
    case SEEK_END:
        offset += size;
        break;
    default:
        return -1;
    }
    if (offset < 0 || offset > size)
        return -1;
    m->at = offset;
    return offset;
}

constexpr int kIoBuffer = 4096;

// An IO context on memory; null when out of memory.
std::unique_ptr<AVIOContext, FreeIo> memoryIo(Memory& memory, bool writing) {
    // The IO context gets the read or the write callback according to writing, and seeking either
    // way.
    auto* buffer = static_cast<uint8_t*>(ffmpeg().av_malloc(kIoBuffer));
    if (!buffer)
        return nullptr;
    std::unique_ptr<AVIOContext, FreeIo> io(ffmpeg().avio_alloc_context(buffer, kIoBuffer, writing ? 1 : 0, &memory,
                                                               writing ? nullptr : readMemory,
                                                               writing ? writeMemory : nullptr, seekMemory));
    if (!io)
        ffmpeg().av_free(buffer);
    return io;
}

// Hands the encoder's packets to the muxer, stamped as a compressed stream
// stamps them (frame numbers in the stream's frame time).
bool drain(AVCodecContext* codec, AVFormatContext* out, const EncoderSettings& s) {
    // The one stream has index 0. Timestamps are frame numbers rescaled from frame time into the
    // muxer's time base, which is set after the header is written.
    Packet packet(ffmpeg().av_packet_alloc());
    for (;;) {
        const int r = ffmpeg().avcodec_receive_packet(codec, packet.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return false;
        packet->stream_index = 0;
        ffmpeg().av_packet_rescale_ts(packet.get(), frameTime(s), out->streams[0]->time_base);
        if (ffmpeg().av_write_frame(out, packet.get()) < 0)
            return false;
        ffmpeg().av_packet_unref(packet.get());
    }
}

// The AVI of kTrialFrames frames the encoder makes; empty when it fails.
std::vector<uint8_t> encodeTrial(const AVCodec* encoder, const EncoderSettings& s) {
    // The steps follow AVIFileOpenW, AVIStreamSetFormat and AVIStreamWrite: configure and open the
    // encoder, copy its parameters, write the header, encode the frames, flush, then write the
    // trailer. Every failure returns an empty vector.
    Codec codec(ffmpeg().avcodec_alloc_context3(encoder));
    if (!codec)
        return {};
    configureEncoder(codec.get(), s);
    if (ffmpeg().avcodec_open2(codec.get(), encoder, nullptr) < 0)
        return {};
    AVFormatContext* raw = nullptr;
    if (ffmpeg().avformat_alloc_output_context2(&raw, aviFormat(), nullptr, nullptr) < 0)
        return {};
    std::unique_ptr<AVFormatContext, FreeOutput> out(raw);
    std::vector<uint8_t> file;
    Memory memory{&file};
    auto io = memoryIo(memory, true);
    AVStream* stream = ffmpeg().avformat_new_stream(out.get(), nullptr);
    if (!io || !stream)
        return {};
    out->pb = io.get();
    stream->time_base = frameTime(s);
    if (!setStreamParameters(stream, codec.get()) || ffmpeg().avformat_write_header(out.get(), nullptr) < 0)
        return {};
    Frame frame(ffmpeg().av_frame_alloc());
    frame->format = codec->pix_fmt;
    frame->width = s.width;
    frame->height = s.height;
    if (ffmpeg().av_frame_get_buffer(frame.get(), 0) < 0)
        return {};
    for (int i = 0; i < kTrialFrames; ++i) {
        if (!fillFrame(frame.get(), i))
            return {};
        frame->pts = i;
        if (ffmpeg().avcodec_send_frame(codec.get(), frame.get()) < 0 || !drain(codec.get(), out.get(), s))
            return {};
    }
    // A null frame flushes the encoder. The trailer then seeks back to fill in the index and the
    // counts.
    if (ffmpeg().avcodec_send_frame(codec.get(), nullptr) < 0 || !drain(codec.get(), out.get(), s) ||
        ffmpeg().av_write_trailer(out.get()) < 0)
        return {};
    // Pushes the IO buffer into the vector before it is returned.
    ffmpeg().avio_flush(io.get());
    if (io->error < 0)
        return {};
    return file;
}

// Counts each decoded frame. A frame of another size than the one encoded fails the trial.
bool receiveFrames(AVCodecContext* codec, AVFrame* frame, const EncoderSettings& s, int& frames) {
    for (;;) {
        const int r = ffmpeg().avcodec_receive_frame(codec, frame);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0 || frame->width != s.width || frame->height != s.height)
            return false;
        ++frames;
    }
}

// Frames of the file that the AVI demuxer and the codec's decoder give.
int decodedFrames(std::vector<uint8_t>& file, const EncoderSettings& s) {
    // The file is read back through the AVI demuxer and the decoder its stream names, as a player
    // would read it; any failure returns -1, which never equals kTrialFrames.
    Memory memory{&file};
    auto io = memoryIo(memory, false);
    if (!io)
        return -1;
    AVFormatContext* raw = ffmpeg().avformat_alloc_context();
    if (!raw)
        return -1;
    raw->pb = io.get();
    if (ffmpeg().avformat_open_input(&raw, nullptr, ffmpeg().av_find_input_format("avi"), nullptr) < 0)
        return -1; // the context was freed
    std::unique_ptr<AVFormatContext, CloseInput> in(raw);
    if (in->nb_streams != 1)
        return -1;
    const AVCodecParameters* par = in->streams[0]->codecpar;
    const AVCodec* decoder = ffmpeg().avcodec_find_decoder(par->codec_id);
    Codec codec(ffmpeg().avcodec_alloc_context3(decoder));
    if (!decoder || !codec || ffmpeg().avcodec_parameters_to_context(codec.get(), par) < 0 ||
        ffmpeg().avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return -1;
    Packet packet(ffmpeg().av_packet_alloc());
    Frame frame(ffmpeg().av_frame_alloc());
    int frames = 0;
    while (ffmpeg().av_read_frame(in.get(), packet.get()) >= 0) {
        const int sent = ffmpeg().avcodec_send_packet(codec.get(), packet.get());
        ffmpeg().av_packet_unref(packet.get());
        if (sent < 0 || !receiveFrames(codec.get(), frame.get(), s, frames))
            return -1;
    }
    if (ffmpeg().avcodec_send_packet(codec.get(), nullptr) < 0 || !receiveFrames(codec.get(), frame.get(), s, frames))
        return -1;
    return frames;
}

} // namespace

// True only when the encoder made a non-empty AVI whose one stream decodes to exactly kTrialFrames
// frames of the requested size.
bool encoderMakesAvi(const AVCodec* encoder, const EncoderSettings& settings) {
    std::vector<uint8_t> file = encodeTrial(encoder, settings);
    return !file.empty() && decodedFrames(file, settings) == kTrialFrames;
}

} // namespace platform::media
