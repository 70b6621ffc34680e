#pragma once
// Inside the media module: which FFmpeg encoders an AVI file can hold, the
// pixel format each one gets from 24-bit frames, and how a compressed
// stream sets one up.

#include "FfmpegLibraries.h"

namespace platform::media {

const AVOutputFormat* aviFormat();
// The encoder's pixel format closest to 24-bit BGR that the scaler can
// produce; AV_PIX_FMT_NONE when there is none.
AVPixelFormat encoderPixelFormat(const AVCodec* codec);
// The encoder behind a handler of the compression options, or null (also
// for uncompressed frames and the run-length codec, which are not FFmpeg's).
const AVCodec* encoderForHandler(unsigned handler);

struct EncoderSettings {
    int width = 0;
    int height = 0;
    // One frame lasts scale / rate seconds.
    unsigned scale = 1;
    unsigned rate = 25;
    unsigned keyFrameEvery = 0; // 0: every 12th frame
    unsigned quality = static_cast<unsigned>(-1); // 0..10000; above: a fine default
};
// Sets ctx up for frames of these settings in the encoder's pixel format,
// counting time in frames, as a compressed stream opens it.
void configureEncoder(AVCodecContext* ctx, const EncoderSettings& settings);
// Gives an AVI stream the opened encoder's parameters. The encoder's own
// tag stays where the AVI muxer pairs it with the codec: it names the
// encoder's variant (its pixel format, say) to the decoder.
bool setStreamParameters(AVStream* stream, const AVCodecContext* ctx);
// Whether the encoder, set up by configureEncoder, makes an AVI that the
// AVI demuxer and the codec's decoder read back frame for frame: a few
// frames are encoded and read back in memory.
bool encoderMakesAvi(const AVCodec* encoder, const EncoderSettings& settings);

} // namespace platform::media
